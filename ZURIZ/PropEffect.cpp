// The flying item effect: launch, flight, hit and delivery, and its shared skin.
#include "PropEffect.h"

#include <cmath>
#include <cstdio>

#include "ClassLib.h"
#include "GameImages.h"
#include "GameLog.h"
#include "SkinImages.h"
#include "SkinValues.h"
#include "Zuriz.h"

namespace {

// Carries one thrown item through launch, flight and hit. The constructor copies its start and
// target from the shared send points, so the skin must be loaded before an effect is made. Start
// picks the red or blue animation, Step advances the state by the elapsed time, and Draw paints
// whatever state Step left. The last hit step calls Arrive, which delivers the item at the local
// seat and sets the finished flag.
constexpr char kSource[] = "PropEffect";
constexpr int kSoundPropHit = 6;
constexpr int kSoundSetProp = 21;
constexpr int kHitReaction = 4;  // the main dialog's own-status animation "hit by an item"
constexpr uint8_t kAdd1 = 1;

struct SharedData {
    CKOMemBitmap icons[CPropEffect::kItemIcons];
    POINT sendPoints[CPropEffect::kPositions] = {};
    CFrameList red, redMask, blue, blueMask;
};

// Built on the first call, so use from another file's static initialisation still finds it
// constructed.
SharedData& Shared()
{
    static SharedData data;
    return data;
}

// An out-of-range position falls back to entry 0, for writing as well as for reading.
int ClampPosition(int position) { return position >= 0 && position < CPropEffect::kPositions ? position : 0; }

}  // namespace

// The positions only choose the two points copied here, so a later SetSendPoint does not divert an
// effect already made. The seats are kept for Arrive.
CPropEffect::CPropEffect(CWnd* owner, uint8_t fromSeat, uint8_t toSeat, int fromPosition, int toPosition, uint8_t kind)
    : m_owner(owner), m_fromSeat(fromSeat), m_toSeat(toSeat), m_kind(kind)
{
    const POINT from = SendPoint(fromPosition), to = SendPoint(toPosition);
    m_x = from.x;
    m_y = from.y;
    m_targetX = to.x;
    m_targetY = to.y;
}

bool CPropEffect::FliesBlue(uint8_t kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 12:
    case 14: return true;
    default: return false;
    }
}

POINT CPropEffect::SendPoint(int position) { return Shared().sendPoints[ClampPosition(position)]; }
void CPropEffect::SetSendPoint(int position, POINT point) { Shared().sendPoints[ClampPosition(position)] = point; }
CFrameList& CPropEffect::Animation(bool blue) { return blue ? Shared().blue : Shared().red; }
CFrameList& CPropEffect::AnimationMask(bool blue) { return blue ? Shared().blueMask : Shared().redMask; }
CKOMemBitmap& CPropEffect::Icon(int kind) { return Shared().icons[kind >= 0 && kind < kItemIcons ? kind : 0]; }

void CPropEffect::Start()
{
    const bool blue = FliesBlue(m_kind);
    m_animation.Attach(&Animation(blue));
    m_mask.Attach(&AnimationMask(blue));
    m_state = kLaunch;
}

// Only the animation cursor keeps time. The mask follows it frame for frame and its own delays are
// not consulted, so image and mask stay paired.
void CPropEffect::StepCursors(int ms)
{
    if (m_animation.Advance(ms)) {
        m_animation.Next();
        m_mask.Next();
    }
}

void CPropEffect::Step(int ms)
{
    switch (m_state) {
    case kLaunch:
        // The end is tested before the cursors advance: the call that finds it only rewinds and
        // changes state, and the item starts moving on the next call.
        if (m_animation.IsEnded()) {
            m_animation.Reset();
            m_mask.Reset();
            m_state = kFlight;
            theApp.PlaySoundEvent(kSoundSetProp, FALSE);
            return;
        }
        StepCursors(ms);
        return;
    case kFlight: {
        if (m_animation.IsEnded()) {
            m_animation.Reset();
            m_mask.Reset();
        } else {
            StepCursors(ms);
        }
        const int dx = m_x - m_targetX, dy = m_y - m_targetY;
        const int distance = int(std::sqrt(double(dx) * dx + double(dy) * dy));
        // Landing exactly on the target when the rest is no longer than this step prevents
        // overshooting, and also catches a distance of 0 before the divisions below.
        if (distance <= ms) {
            m_x = m_targetX;
            m_y = m_targetY;
            m_state = kHit;
            theApp.PlaySoundEvent(kSoundPropHit, FALSE);
            m_hitCounter = 0;
            return;
        }
        // dx and dy point from the target to the item, so subtracting moves it closer. With dx
        // -300, dy -400 and ms 20 the distance is 500, and the item moves 12 right and 16 down, 20
        // pixels in all. The wide product cannot overflow before the division.
        m_x -= int(static_cast<long long>(dx) * ms / distance);
        m_y -= int(static_cast<long long>(dy) * ms / distance);
        return;
    }
    case kHit:
        // This state counts calls, not milliseconds: the counter runs 2, 4 up to 20, and the
        // eleventh call makes it 22, which exceeds 20 and delivers. The state stays kHit, so the
        // caller must stop stepping once IsFinished is set.
        m_hitCounter += 2;
        if (m_hitCounter > 2 * (kHitSteps - 1))
            Arrive();
        return;
    }
}

// Seats are compared modulo 4. An item thrown at oneself is delivered without the hit reaction,
// and kAdd1 gives the reaction but no message. The effect finishes whichever seat it was aimed at.
void CPropEffect::Arrive()
{
    const uint8_t mySeat = uint8_t(theApp.m_mySeat % 4);
    if (m_toSeat % 4 == mySeat) {
        if (m_fromSeat % 4 != mySeat)
            theApp.NotifyResult(kHitReaction);
        if (m_kind != kAdd1 && m_owner && m_owner->GetSafeHwnd()) {
            PropArrivedRecord record = {{MSG_REPLY_FLAG | GM_USE_ITEM, sizeof(GmUseItem), 1},
                                        {m_fromSeat, m_toSeat, m_kind, 0}};
            // The record lives on this stack frame, so the message must be sent and not posted;
            // the receiver may use the pointer only while handling it.
            m_owner->SendMessage(WM_PROP_ARRIVED, 0, LPARAM(&record));
        }
    }
    m_finished = 1;
}

void CPropEffect::Draw(CKOMemBitmap* backBuffer)
{
    if (!backBuffer)
        return;
    if (m_state != kHit) {
        CKOMemBitmap* image = m_animation.CurrentImage();
        CKOMemBitmap* mask = m_mask.CurrentImage();
        if (!image || !mask)
            return;
        backBuffer->AlphaBltMasked(mask, image, nullptr, m_x - image->GetWidth() / 2, m_y - image->GetHeight() / 2);
        return;
    }
    // Only the items 1 to 14 have an icon; any other kind shows nothing at its target.
    if (m_kind < 1 || m_kind >= kItemIcons)
        return;
    CKOMemBitmap& icon = Icon(m_kind);
    const RECT source = {0, 0, icon.GetWidth(), icon.GetHeight()};
    // The counter is added to both sides: a 32 by 32 icon at counter 10 is drawn 42 by 42. Half
    // the stretched size is taken off below, so it grows around the target point.
    const RECT target = {0, 0, icon.GetWidth() + m_hitCounter, icon.GetHeight() + m_hitCounter};
    CKOMemBitmap stretched;
    if (!icon.GetBits() || !StretchImageToBitmap(&icon, &stretched, &source, &target)) {
        WriteErrorLog("DG_ERROR", kSource, __LINE__, "VC.Net?");
        return;
    }
    // The stretched copy is a new bitmap, so its colour key is set here, after its pixels exist.
    stretched.SetColorKeyFromFirstPixel();
    backBuffer->AlphaBltKeyed(&stretched, nullptr, m_targetX - stretched.GetWidth() / 2,
                              m_targetY - stretched.GetHeight() / 2, 128);
}

int CPropEffect::LoadSkin(CPackFile* package, CIniFile* ini)
{
    FreeAnimations();
    SharedData& shared = Shared();
    for (int kind = 1; kind < kItemIcons; ++kind) {
        char key[16];
        std::snprintf(key, sizeof key, "prop%02d", kind);
        LoadSkinImage(package, SkinValue(ini, kSource, key).c_str(), &shared.icons[kind], kSource, __LINE__, __LINE__);
    }
    for (int position = 0; position < kPositions; ++position) {
        char key[16];
        std::snprintf(key, sizeof key, "SendPos%d", position + 1);
        RECT r = {};
        ParseIntList(SkinValue(ini, kSource, key).c_str(), &r, ',');
        shared.sendPoints[position] = {r.left, r.top};
    }
    // StepCursors moves image and mask together, so the two files of a colour need matching
    // frames.
    const struct {
        const char* key;
        CFrameList* list;
    } animations[] = {{"EggSendRed", &shared.red},
                      {"EggSendRedM", &shared.redMask},
                      {"EggSendBlue", &shared.blue},
                      {"EggSendBlueM", &shared.blueMask}};
    for (const auto& animation : animations) {
        const std::vector<BYTE> bytes =
            ReadSkinBytes(package, SkinValue(ini, kSource, animation.key).c_str(), kSource, __LINE__);
        animation.list->LoadGif(bytes.data(), int(bytes.size()));
    }
    return 1;
}

// Icons and send points stay loaded. Started effects have their cursors attached to these lists,
// so free them only when none is still being drawn.
void CPropEffect::FreeAnimations()
{
    SharedData& shared = Shared();
    for (CFrameList* list : {&shared.red, &shared.redMask, &shared.blue, &shared.blueMask}) list->Free();
}
