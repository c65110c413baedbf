// The item animation panel: its operations, the frame steps that walk the figures, drawing
// into the back buffer, the name image and the skin.
#include "ZurizPropWnd.h"

#include <cstdio>

#include "ClassLib.h"
#include "GameImages.h"
#include "GameLog.h"
#include "GdiHandles.h"
#include "MessageFunctions.h"
#include "SkinImages.h"
#include "SkinValues.h"
#include "Zuriz.h"

namespace {

// Animates a row of carried items as a small state machine. An operation first settles what is
// running, then edits the positions and marks the figures that move, while m_state records whether
// the front or all of them are leaving. OnFrame advances the figures, passes an item's record
// forward when its walk ends and settles again once nothing moves; Draw only reads the result.
// Item id 0 means an empty position, and after Settle the occupied ones are packed from the front,
// which the operations rely on when they test a single position.
constexpr char kSource[] = "ZurizPropWnd";
constexpr int kSoundPropMove = 19;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kNameColour = RGB(255, 255, 0);
constexpr int kNameHeight = -14;
constexpr int kBack = CZurizPropWnd::kPositions - 1;
// The panel is full when the position before the back one is taken: the back one is where a
// new item comes in.
constexpr int kLastResting = kBack - 1;

}  // namespace

CZurizPropWnd::Position& CZurizPropWnd::At(int position)
{
    // An index outside 0 to 8 yields position 0, so the reference is always valid; ItemAt treats
    // the same index as empty.
    return m_positions[position >= 0 && position < kPositions ? position : 0];
}

const CZurizPropWnd::Position& CZurizPropWnd::At(int position) const
{
    return m_positions[position >= 0 && position < kPositions ? position : 0];
}

uint32_t CZurizPropWnd::ItemAt(int position) const
{
    return position >= 0 && position < kPositions ? m_positions[position].item.id : 0;
}

std::optional<PropItemRecord> CZurizPropWnd::RecordAt(int position) const
{
    if (!Occupied(position))
        return std::nullopt;
    return m_positions[position].item;
}

bool CZurizPropWnd::IsMoving(int position) const { return Occupied(position) && m_positions[position].moving; }

bool CZurizPropWnd::IsWalking(int position) const
{
    // The cursor decides, not the moving flag: a front that leaves after UseFront is moving but
    // still on its standing figure.
    return Occupied(position) && m_positions[position].cursor == &m_positions[position].walkCursor;
}

// The id is unsigned, so one comparison covers the whole range.
CKOMemBitmap& CZurizPropWnd::Icon(uint32_t id) { return id < kItemIcons ? m_icons[id] : m_noIcon; }

void CZurizPropWnd::SetPlaces(int position, const RECT& walkRect, POINT standPoint, POINT carry)
{
    Position& p = At(position);
    p.walkRect = walkRect;
    p.standPoint = standPoint;
    p.carry = carry;
}

void CZurizPropWnd::Attach(CWnd* owner, int value, CKOMemBitmap* backBuffer)
{
    m_owner = owner;
    m_value = value;
    m_backBuffer = backBuffer;
}

int CZurizPropWnd::LoadSkin(CPackFile* package, CIniFile* ini)
{
    ParseIntList(SkinValue(ini, "Position", "PropNameRect").c_str(), &m_nameRect, ',');
    for (int i = 0; i < kPositions; ++i) {
        Position& p = m_positions[i];
        char key[16], file[MAX_PATH];
        std::snprintf(key, sizeof key, "AntMove%d", i);
        // Both specs of a position share this buffer; emptying it before each keeps an earlier
        // name from remaining if none is written.
        file[0] = 0;
        SplitImageSpec(SkinValue(ini, "Common", key).c_str(), file, sizeof file, &p.walkRect, ',');
        std::vector<BYTE> bytes = ReadSkinBytes(package, file, kSource, __LINE__);
        p.walk.LoadGif(bytes.data(), int(bytes.size()));

        std::snprintf(key, sizeof key, "AntStop%d", i);
        file[0] = 0;
        RECT stop = {};
        SplitImageSpec(SkinValue(ini, "Common", key).c_str(), file, sizeof file, &stop, ',');
        // The four numbers are two points, which the rectangle form gives as its corner and size.
        p.standPoint = {stop.left, stop.top};
        // With left 10 and right 15 the offset is 5, and CarryPoint adds it to standPoint to put
        // the icon at x 15.
        p.carry = {stop.right - stop.left, stop.bottom - stop.top};
        bytes = ReadSkinBytes(package, file, kSource, __LINE__);
        p.stand.LoadGif(bytes.data(), int(bytes.size()));
    }
    for (int id = 2; id < kItemIcons; ++id) {
        char key[16];
        std::snprintf(key, sizeof key, "prop%02d", id);
        LoadSkinImage(package, SkinValue(ini, "Common", key).c_str(), &m_icons[id], kSource, __LINE__, __LINE__);
    }
    return 1;
}

// --- Positions ------------------------------------------------------------------------------

bool CZurizPropWnd::AnyMoving() const
{
    for (int i = 0; i < kPositions; ++i)
        if (IsMoving(i))
            return true;
    return false;
}

void CZurizPropWnd::StartWalking(int position)
{
    Position& p = m_positions[position];
    p.moving = true;
    p.cursor = &p.walkCursor;
    p.walkCursor.Attach(&p.walk);
}

void CZurizPropWnd::Stand(int position)
{
    Position& p = m_positions[position];
    p.moving = false;
    p.cursor = &p.standCursor;
    p.standCursor.Attach(&p.stand);
}

void CZurizPropWnd::Empty(int position)
{
    Position& p = m_positions[position];
    p.item = PropItemRecord();
    p.moving = false;
    // A null cursor belongs to an empty position. The animations and places stay, as they belong
    // to the position and serve the next item there.
    p.cursor = nullptr;
}

void CZurizPropWnd::MoveInto(int from, int to)
{
    // Only the record moves, because cursor points into its own Position and would be wrong in
    // another. The caller must then call Stand or StartWalking on the target, which has no cursor
    // yet, and must not pass the same position twice, since Empty would erase the item.
    m_positions[to].item = m_positions[from].item;
    Empty(from);
}

void CZurizPropWnd::WalkAllForwardBehindFront()
{
    // Position 0 is left out: UseFront gives it its own way of leaving, and RemoveFront has
    // already emptied it.
    for (int i = 1; i < kPositions; ++i)
        if (Occupied(i))
            StartWalking(i);
}

// --- Operations -----------------------------------------------------------------------------

int CZurizPropWnd::AddItem(const PropItemRecord& item)
{
    if (item.id == 0)
        return 0;
    // Must come before the item is stored, so that the packing leaves the back position free and a
    // taken position 7 really means eight items in 0 to 7.
    Settle();
    theApp.PlaySoundEvent(kSoundPropMove, TRUE);
    m_positions[kBack].item = item;
    if (Occupied(kLastResting)) {
        // Full: the front leaves and everything, the new item too, moves up by one.
        m_positions[kBack].moving = true;
        // This settles once more, but the state is idle and nine taken positions have no gap, so
        // the new item is still at 8 when the walk starts.
        UseFront();
        return 1;
    }
    StartWalking(kBack);
    m_state = kWalkingIn;
    // A new item is named at once only when the panel was empty; otherwise the front's name stays.
    ShowName(Occupied(0) ? 0 : kBack);
    return 1;
}

void CZurizPropWnd::UseFront()
{
    Settle();
    // The next item's name shows while the old front is still leaving. If the panel is empty,
    // position 1 is too, and the name image becomes blank.
    ShowName(1);
    if (!Occupied(0))
        return;
    theApp.PlaySoundEvent(kSoundPropMove, TRUE);
    m_state = kFrontLeaving;
    // The front keeps its standing figure, which now plays out once as it leaves.
    m_positions[0].moving = true;
    WalkAllForwardBehindFront();
}

int CZurizPropWnd::RemoveFront()
{
    Settle();
    if (!Occupied(0))
        return 0;
    m_state = kFrontRemoved;
    // The item vanishes without playing out. If it was the only one, nothing moves and the state
    // stays kFrontRemoved until the next Settle.
    Empty(0);
    WalkAllForwardBehindFront();
    ShowName(1);
    return 1;
}

void CZurizPropWnd::ClearAll()
{
    Settle();
    MakeNameImage(0);
    // After the packing, an empty front means an empty panel.
    if (!Occupied(0))
        return;
    theApp.PlaySoundEvent(kSoundPropMove, TRUE);
    for (int i = 0; i < kPositions; ++i)
        if (Occupied(i))
            StartWalking(i);
    m_state = kAllLeaving;
}

void CZurizPropWnd::RotateFront()
{
    Settle();
    // A single item has nothing to change places with.
    if (!Occupied(1))
        return;
    ShowName(1);
    // The whole record goes round, so the words kept with the item stay with it.
    m_positions[kBack].item = m_positions[0].item;
    m_positions[kBack].moving = true;
    // With items in 0 to 2, the settling inside UseFront packs the copy from 8 to 3. The old front
    // then leaves, 1 to 3 move up, and the copy ends at 2, behind the others.
    UseFront();
}

std::optional<PropItemRecord> CZurizPropWnd::GetFront()
{
    // Asking for the front therefore ends a running movement: a used item still leaving is dropped
    // and the one behind it is returned.
    Settle();
    return RecordAt(0);
}

void CZurizPropWnd::Settle()
{
    if (m_state != kIdle) {
        theApp.StopSoundEvent(kSoundPropMove);
        // What the movement would still have done. An item that has already walked into the
        // front stands there; only one still leaving goes.
        if (m_state == kAllLeaving) {
            for (int i = 0; i < kPositions; ++i) Empty(i);
        } else if (m_state == kFrontLeaving && IsMoving(0)) {
            Empty(0);
        }
    }
    // Closes gaps in order: items in 0, 1 and 8 end in 0, 1 and 2. Since to never passes from, no
    // item still to be moved is overwritten.
    int to = 0;
    for (int from = 0; from < kPositions; ++from) {
        if (!Occupied(from))
            continue;
        if (from != to)
            MoveInto(from, to);
        ++to;
    }
    m_state = kIdle;
    // Every movement leaves from where the figures stand.
    m_leaveOffset = 0;
    for (int i = 0; i < kPositions; ++i)
        if (Occupied(i))
            Stand(i);
    ShowName(0);
}

// --- Frames ---------------------------------------------------------------------------------

void CZurizPropWnd::OnFrame(int ms)
{
    bool ended = false;
    for (int i = 0; i < kPositions; ++i) {
        Position& p = m_positions[i];
        if (!Occupied(i) || !p.cursor)
            continue;
        if (!p.cursor->IsEnded() && p.cursor->Advance(ms)) {
            p.cursor->Next();
            // Each frame step of the leaving front lowers the drawing by 10, so three steps give
            // 30. The moving test matters because a successor already standing at 0 also steps its
            // frames in the same state.
            if (i == 0 && p.moving && (m_state == kFrontLeaving || m_state == kAllLeaving))
                m_leaveOffset += kLeaveStep;
        }
        if (!p.cursor->IsEnded())
            continue;
        // Standing figures repeat their animation and never count as an ended movement.
        if (!p.moving) {
            p.cursor->Reset();
            continue;
        }
        ended = true;
        if (m_state == kAllLeaving || i == 0) {
            Empty(i);
        } else if (!Occupied(i - 1)) {
            // The loop runs from the front, so a place freed earlier in this frame can be taken at
            // once, and the moved item is not stepped a second time.
            MoveInto(i, i - 1);
            // A new item passes through the empty positions one walk at a time: with items in 0
            // and 1 it goes from 8 to 7 and on to 2, where it stands because 1 is taken.
            if (i - 1 == 0 || Occupied(i - 2))
                Stand(i - 1);
            else
                StartWalking(i - 1);
        } else {
            // The figure ahead has not gone yet, so this one waits where it is; the final Settle
            // closes any gap that results.
            Stand(i);
        }
    }
    // The ended test limits this to frames in which a movement finished; otherwise an idle panel
    // would rebuild its name image on every frame.
    if (ended && !AnyMoving())
        Settle();
    Draw();
}

POINT CZurizPropWnd::CarryPoint(int position) const
{
    const Position& p = At(position);
    return {p.standPoint.x + p.carry.x, p.standPoint.y + p.carry.y};
}

POINT CZurizPropWnd::WalkingIconPoint(int position) const
{
    const POINT from = CarryPoint(position);
    if (position < 1 || position >= kPositions)
        return from;
    const POINT to = CarryPoint(position - 1);
    const CFrameCursor& cursor = m_positions[position].walkCursor;
    // A walk of one frame (or none) has no way to go: the icon stays where it starts.
    const int steps = cursor.FrameCount() - 1;
    if (steps < 1)
        return from;
    const int index = cursor.GetIndex();
    // From x 100 to 60 with 5 frames, steps is 4: index 0 gives 100, index 1 gives 90 and index 4
    // gives 60. Multiplying first matters, as index / steps alone would be 0 until the last frame.
    return {from.x + (to.x - from.x) * index / steps, from.y + (to.y - from.y) * index / steps};
}

void CZurizPropWnd::DrawFigure(CKOMemBitmap* image, int x, int y)
{
    if (image && image->GetBits())
        m_backBuffer->BltKeyed(image, nullptr, x, y);
}

void CZurizPropWnd::Draw()
{
    if (!m_backBuffer) {
        WriteErrorLog("DG_ERROR", kSource, __LINE__, "VC.Net?");
        return;
    }
    for (int i = 0; i < kPositions; ++i) {
        if (!Occupied(i))
            continue;
        Position& p = m_positions[i];
        CKOMemBitmap* icon = &Icon(p.item.id);
        const bool leaving = p.moving && (i == 0 || m_state == kAllLeaving);
        if (leaving) {
            const POINT carry = CarryPoint(i);
            // The icon goes in before the figure, which covers it where the two overlap.
            DrawFigure(icon, carry.x, carry.y + m_leaveOffset);
            // When all leave, OnFrame times them by their walking cursors, yet the standing image
            // is drawn; the shared offset from the front's steps moves them all down.
            DrawFigure(p.standCursor.CurrentImage(), p.standPoint.x, p.standPoint.y + m_leaveOffset);
        } else if (p.moving) {
            const POINT carry = WalkingIconPoint(i);
            DrawFigure(icon, carry.x, carry.y);
            DrawFigure(p.walkCursor.CurrentImage(), p.walkRect.left, p.walkRect.top);
        } else {
            const POINT carry = CarryPoint(i);
            DrawFigure(icon, carry.x, carry.y);
            DrawFigure(p.standCursor.CurrentImage(), p.standPoint.x, p.standPoint.y);
        }
    }
    DrawFigure(&m_nameImage, m_nameRect.left, m_nameRect.top);
}

// --- Name image -----------------------------------------------------------------------------

void CZurizPropWnd::MakeNameImage(uint32_t id)
{
    const int w = m_nameRect.right - m_nameRect.left, h = m_nameRect.bottom - m_nameRect.top;
    if (!m_nameImage.Create(w, h))
        return;
    // Pixels the text leaves untouched keep the key colour and are not drawn, so id 0 gives a
    // wholly invisible image.
    m_nameImage.FillRect(0, 0, w, h, CKOMemBitmap::RGBTo565(kMagenta));
    m_nameImage.SetColorKey(kMagenta);
    if (id == 0)
        return;
    const HDC dc = m_nameImage.GetDC();
    if (!dc)
        return;
    const HWND owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
    LOGFONTA look = FontLook(owner ? HFONT(::SendMessageA(owner, WM_GETFONT, 0, 0)) : nullptr);
    look.lfHeight = kNameHeight;
    look.lfWidth = 0;
    look.lfWeight = FW_BOLD;
    // Smoothed edges would mix the text with the key colour.
    look.lfQuality = NONANTIALIASED_QUALITY;
    const GdiObject<HFONT> font(::CreateFontIndirectA(&look));
    {
        // The inner block ends this selection before ReleaseDC, while the dc is still valid.
        const SelectedObject fontIn(dc, font.Get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, kNameColour);
        RECT area = {0, 0, w, h};
        ::DrawTextA(dc, ResourceText(UINT(kNameTextBase + id)), -1, &area,
                    DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    }
    m_nameImage.ReleaseDC(dc);
}
