// The main dialog's side of the seats' views: making and seating them, the frame loop of the
// game timer (game steps, then one composed frame), the overlays drawn over the boards, the
// own-status animation, the flying items, the countdown picture, and the per-second and
// burning timers. The dialog is the views' owner: their sends and sounds go to the application.
#include "ZurizDlg.h"

#include <cstdlib>

#include "FrameClock.h"
#include "GameImages.h"
#include "LocalZuriz.h"
#include "PropEffect.h"
#include "RemoteZuriz.h"
#include "Zuriz.h"

namespace {

constexpr int kStartTextId = 57807;
// The countdown picture grows by this much a frame up to its largest zoom, and fades by the
// alpha step while it can.
constexpr int kZoomStep = 8;
constexpr int kZoomLargest = 16;
constexpr int kFadeStep = 15;

// The timers that change the views, in the order in which deferred ones run.
constexpr UINT_PTR kViewTimers[] = {CZurizDlg::kTimerSecond, CZurizDlg::kTimerBurning, CZurizDlg::kTimerCountdown};

// The order in which the buttons are drawn.
constexpr CZurizDlg::Button kDrawOrder[] = {
    CZurizDlg::kQuitGame, CZurizDlg::kGameSetting, CZurizDlg::kGameStart,  CZurizDlg::kSysExit,
    CZurizDlg::kSysMin,   CZurizDlg::kSysMax,      CZurizDlg::kSysRestore, CZurizDlg::kGameHelp,
    CZurizDlg::kSalvage,  CZurizDlg::kGroupA,      CZurizDlg::kGroupB,     CZurizDlg::kGroupF,
};

}  // namespace

// View work from the scope's start to End, or to the exception that leaves the scope (out of a
// step, say, which the window procedure reports): then only LeaveViewWork runs, since the
// deferred timers and the released hold's messages could throw again inside the unwinding.
// A work whose End got past its deferred timers is over, whatever its release throws.
class CZurizDlg::ViewWork {
public:
    explicit ViewWork(CZurizDlg& dialog) : m_dialog(dialog) { m_dialog.BeginViewWork(); }
    ~ViewWork()
    {
        if (m_dialog.m_viewWorkRunning)
            m_dialog.LeaveViewWork();
    }
    ViewWork(const ViewWork&) = delete;
    ViewWork& operator=(const ViewWork&) = delete;
    void End() { m_dialog.EndViewWork(); }

private:
    CZurizDlg& m_dialog;
};

// --- The owner of the views ----------------------------------------------------------------

BOOL CZurizDlg::SendGameMsg(MsgHeader* message) { return theApp.SendGameMsg(message); }
void CZurizDlg::PlaySoundEvent(int event, BOOL looped) { theApp.PlaySoundEvent(event, looped); }
void CZurizDlg::StopSoundEvent(int event) { theApp.StopSoundEvent(event); }
BOOL CZurizDlg::IsLookerOn() { return theApp.IsWatching(); }

// --- Making and seating ---------------------------------------------------------------------

void CZurizDlg::MakeViews()
{
    DeleteViews();
    for (int i = 0; i < kSeatCount; ++i) {
        const SeatInfo& seat = theApp.m_seats[i];
        CZurizWnd* view = i == m_mySeat ? static_cast<CZurizWnd*>(new CLocalZuriz) : new CRemoteZuriz;
        m_snakes[i] = view;
        // The user's own seat is driven by the keyboard, unless the user only looks on.
        if (i == m_mySeat && !theApp.IsWatching())
            view->SetNetworkDriven(0);
        view->SetDisplayPos(seat.displayPos);
        view->SetTeam(BYTE('C' + i));
        if (!seat.occupied)
            view->SetState(ZS_EMPTY);
        else if (view->GetState() == ZS_EMPTY)
            view->SetState(ZS_SEATED);
        view->SetSeat(BYTE(i));
        view->SetNames(seat.name, seat.nickname);
        view->SetOwner(this);
    }
}

void CZurizDlg::DeleteViews()
{
    for (CZurizWnd*& view : m_snakes) {
        delete view;
        view = nullptr;
    }
}

void CZurizDlg::ShowHelpOnFirstStart()
{
    if (theApp.m_keys[kKeyShowHelp] == 0)
        SetHelpOverlay(TRUE);
}

void CZurizDlg::StartViewTimers()
{
    SetTimer(kTimerSecond, kSecondMs);
    SetTimer(kTimerBurning, kBurningMs);
}

void CZurizDlg::SetHelpOverlay(BOOL on)
{
    if (CZurizWnd* big = m_snakes[m_mySeat])
        big->SetShowHelp(on ? 1 : 0);
}

void CZurizDlg::ApplyPropType()
{
    const int byPosition = theApp.m_keys[kKeyPropType] != 0;
    for (CZurizWnd* view : m_snakes) {
        if (!view)
            continue;
        view->SetBadgeByPosition(byPosition);
        view->DrawPanel();
    }
}

// --- Timers ---------------------------------------------------------------------------------

void CZurizDlg::OnSecondTimer()
{
    if (!m_startTextShown) {
        m_startTextShown = 1;
        CString text;
        text.LoadString(kStartTextId);
        theApp.ShowChatText(text);
    }
    for (CZurizWnd* view : m_snakes)
        if (view)
            view->OnSecond(0);
}

void CZurizDlg::OnBurningTimer()
{
    for (CZurizWnd* view : m_snakes)
        if (view)
            view->BurningGrowth();
}

void CZurizDlg::GameTick()
{
    // A tick inside view work would step the views in the middle of it. The next tick takes
    // the time this one skips.
    if (m_viewWorkRunning)
        return;
    // View work that an exception left ends here, outside the exception, also when no step is
    // due: its deferred timers run, then the held messages.
    if (m_viewWorkLeft) {
        ViewWork left(*this);
        left.End();
    }
    RunGameTick();
}

void CZurizDlg::RunGameTick()
{
    const DWORD now = ::GetTickCount();
    m_clock.Tick(now);
    const int sinceBlink = std::abs(int(now - m_blinkStamp));
    if (sinceBlink >= kBlinkMs) {
        m_buttons[kGameStart].Blink();
        m_blinkStamp = now - DWORD(sinceBlink % kBlinkMs);
    }
    const FrameDue due = TakeFrameTime(now, m_frameStamp, m_tickPeriod);
    if (due.steps == 0)
        return;
    m_frameStamp = due.stamp;
    ViewWork work(*this);
    StepViews(due.steps);
    ComposeFrame(due.elapsedMs, true);
    ShowOnWindow();
    work.End();
}

void CZurizDlg::OnViewTimer(UINT_PTR id)
{
    if (m_viewWorkRunning) {
        m_deferredViewTimers |= 1u << id;
        return;
    }
    ViewWork work(*this);
    RunViewTimer(id);
    work.End();
}

void CZurizDlg::RunViewTimer(UINT_PTR id)
{
    if (id == kTimerSecond) {
        CopySeatAvatars();
        OnSecondTimer();
    }
    if (id == kTimerBurning)
        OnBurningTimer();
    if (id == kTimerCountdown)
        CountdownTick();
}

void CZurizDlg::BeginViewWork()
{
    m_viewWorkRunning = TRUE;
    // The hold of work that an exception left is still on: this work's end releases it.
    if (m_viewWorkLeft)
        m_viewWorkLeft = FALSE;
    else
        theApp.m_socket.SuspendReceive();
}

void CZurizDlg::EndViewWork()
{
    // Each timer that came meanwhile runs once, still as view work: one that comes while it
    // runs is taken by this loop too.
    while (m_deferredViewTimers) {
        for (const UINT_PTR id : kViewTimers) {
            if (!(m_deferredViewTimers & (1u << id)))
                continue;
            m_deferredViewTimers &= ~(1u << id);
            RunViewTimer(id);
        }
    }
    m_viewWorkRunning = FALSE;
    theApp.m_socket.ResumeReceive();
}

void CZurizDlg::LeaveViewWork()
{
    m_viewWorkRunning = FALSE;
    m_viewWorkLeft = TRUE;
}

void CZurizDlg::StepViews(int steps)
{
    const int period = m_tickPeriod >= 1 ? m_tickPeriod : 1;
    for (int n = 0; n < steps; ++n)
        for (CZurizWnd* view : m_snakes)
            if (view)
                view->OnFrame(period);
}

// --- The frame ------------------------------------------------------------------------------

void CZurizDlg::ComposeFrame(int elapsedMs, bool withClock)
{
    if (!m_backBuffer.GetBits())
        return;
    m_backBuffer.Blt(&m_background, nullptr, 0, 0);
    DrawTagAnimation(elapsedMs);
    for (CZurizWnd* view : m_snakes)
        if (view)
            view->Animate(elapsedMs);
    DrawOverlays(&m_backBuffer);
    if (withClock)
        m_clock.Draw(&m_backBuffer);
    UpdateFlyingEffects(elapsedMs);
}

void CZurizDlg::ShowOnWindow()
{
    if (!m_hWnd || !m_backBuffer.GetBits())
        return;
    CClientDC dc(this);
    m_backBuffer.Draw(dc.m_hDC, nullptr, 0, 0);
}

void CZurizDlg::Redraw()
{
    ComposeFrame(0, false);
    ShowOnWindow();
}

void CZurizDlg::DrawOverlays(CKOMemBitmap* surface)
{
    for (CZurizWnd* view : m_snakes)
        if (view)
            view->BlitTo(surface);
    for (const Button b : kDrawOrder) m_buttons[b].DrawTo(surface);
    DrawCountdown(surface);
}

void CZurizDlg::ShowCountdownPicture(int index)
{
    m_countdownIndex = index >= 0 && index < kCountdownPictures ? index : -1;
    m_countdownAlpha = 255;
    m_countdownZoom = 0;
}

void CZurizDlg::DrawCountdown(CKOMemBitmap* surface)
{
    const int i = m_countdownIndex;
    if (i < 0 || i >= kCountdownPictures)
        return;
    CKOMemBitmap& picture = m_countdown[i];
    if (picture.GetBits()) {
        const RECT from = {0, 0, picture.GetWidth(), picture.GetHeight()};
        const RECT to = {0, 0, picture.GetWidth() + m_countdownZoom, picture.GetHeight() + m_countdownZoom};
        if (StretchImageToBitmap(&picture, &m_countdownFrame, &from, &to)) {
            m_countdownFrame.SetColorKeyFromFirstPixel();
            const RECT& box = m_countdownBoxes[i];
            const int x = box.left + (box.right - box.left - m_countdownFrame.GetWidth()) / 2;
            const int y = box.top + (box.bottom - box.top - m_countdownFrame.GetHeight()) / 2;
            surface->AlphaBltKeyed(&m_countdownFrame, nullptr, x, y, m_countdownAlpha);
        }
    }
    if (m_countdownZoom < kZoomLargest)
        m_countdownZoom += kZoomStep;
    m_countdownAlpha = m_countdownAlpha > kFadeStep ? m_countdownAlpha - kFadeStep : 0;
}

// --- The own-status animation and the flying items ------------------------------------------

void CZurizDlg::DrawTagAnimation(int elapsedMs)
{
    CFrameCursor& cursor = m_tagCursors[m_tagIndex];
    if (CKOMemBitmap* frame = cursor.CurrentImage())
        m_backBuffer.Blt(frame, nullptr, m_tagBoxes[m_tagIndex].left, m_tagBoxes[m_tagIndex].top);
    if (!cursor.IsEnded()) {
        if (cursor.Advance(elapsedMs))
            cursor.Next();
        return;
    }
    // Won and lost stay; the others fall back to the idle animation.
    if (m_tagIndex != 2 && m_tagIndex != 3)
        m_tagIndex = 0;
    m_tagCursors[m_tagIndex].Reset();
}

void CZurizDlg::SetTagAnimation(int code)
{
    if (code < 0 || code >= kTagAnimations)
        return;
    m_tagIndex = code;
    for (int i = 0; i < 3; ++i) m_tagCursors[i].Reset();
}

void CZurizDlg::AddFlyingEffect(CPropEffect* effect)
{
    if (effect)
        m_effects.push_back(effect);
}

void CZurizDlg::UpdateFlyingEffects(int elapsedMs)
{
    for (size_t i = m_effects.size(); i-- > 0;) {
        CPropEffect* effect = m_effects[i];
        effect->Step(elapsedMs);
        effect->Draw(&m_backBuffer);
        if (effect->IsFinished()) {
            delete effect;
            m_effects.erase(m_effects.begin() + std::ptrdiff_t(i));
        }
    }
}

void CZurizDlg::ClearFlyingEffects()
{
    for (CPropEffect* effect : m_effects) delete effect;
    m_effects.clear();
}
