// The main dialog's round from the user's side: the game keys, the buttons' commands, teams,
// getting ready (online and for a practice round), the round start and its countdown, throwing
// items, the salvage request and the results.
#include "ZurizDlg.h"

#include <commdlg.h>

#include <cstdlib>
#include <cstring>

#include "FileHelpers.h"
#include "GameLog.h"
#include "GameMessages.h"
#include "MessageFunctions.h"
#include "PropEffect.h"
#include "Zuriz.h"
#include "ZurizWnd.h"

namespace {

constexpr char kSource[] = "ZurizDlg";
constexpr int kLineRoundMapMismatch = 1142;
// Added to the key code while Ctrl is down, so a binding with Ctrl compares as one number: Ctrl+A
// is 0x41 + 0x1100 = 0x1141, and plain A stays 0x41.
constexpr DWORD kCtrlKey = 0x1100;
constexpr DWORD kEnterKey = 13;
constexpr char kMapLoadFailed[] = "加载地图文件失败";

// Sound events of the round.
enum : int {
    kSoundLost = 11,
    kSoundGameStart = 18,
    kSoundGameReady = 26,
    kSoundWin = 27,
    kSoundStartClock = 30,
};

// Puts header and body in one struct on the stack, so that the header's address stands for the
// whole message. The size field counts the body alone. The pointer is good only until SendGameMsg
// returns.
template <class Body>
void SendBody(CZurizDlg* dialog, DWORD id, const Body& body)
{
    GameMsg<Body> message = {{id, sizeof(Body)}, body};
    dialog->SendGameMsg(reinterpret_cast<MsgHeader*>(&message));
}

}  // namespace

// The number is padded to four digits: map 7 gives Map\0007.map under the program folder.
CString CZurizDlg::MapFilePath(int mapNumber)
{
    CString path;
    path.Format("%s\\Map\\%04d.map", theApp.m_programFolder, mapNumber);
    return path;
}

// A checksum of zero means there is nothing to compare, and the file is not even opened. Otherwise
// a file whose checksum cannot be computed counts as a mismatch, the same as one with other
// contents.
BOOL CZurizDlg::MapFileMatches() const
{
    if (!m_mapChecksum)
        return TRUE;
    DWORD checksum = 0;
    return FileChecksum(MapFilePath(m_mapNumber), &checksum) && checksum == m_mapChecksum;
}

// Draws into the back buffer, not on the window; the change becomes visible when the buffer is
// next shown.
void CZurizDlg::SetButtonsEnabled(std::initializer_list<Button> buttons, BOOL enabled)
{
    for (const Button b : buttons) {
        m_buttons[b].SetEnabled(enabled);
        m_buttons[b].Draw(&m_backBuffer);
    }
}

// A seat's view has the last word on its position; the application's seat table stands in where
// there is no view. A number that is no seat gives 0.
int CZurizDlg::DisplayPosOf(BYTE seat) const
{
    if (const CZurizWnd* view = SeatView(seat))
        return view->GetDisplayPos();
    return IsSeat(seat) ? theApp.m_seats[seat].displayPos : 0;
}

CString CZurizDlg::SeatName(BYTE seat) const
{
    if (const CZurizWnd* view = SeatView(seat))
        return CString(view->GetName());
    return IsSeat(seat) ? CString(theApp.m_seats[seat].name) : CString();
}

void CZurizDlg::ShowChatLine(const CString& text) { theApp.ShowChatText(text); }

// Compares processes rather than windows, so a message box or dialog of the game itself counts as
// active. The foreground window can be null while activation changes hands, which counts as
// inactive.
BOOL CZurizDlg::IsAppActive() const
{
    DWORD process = 0;
    const HWND foreground = ::GetForegroundWindow();
    if (foreground)
        ::GetWindowThreadProcessId(foreground, &process);
    return foreground && process == ::GetCurrentProcessId();
}

// --- Keys ----------------------------------------------------------------------------------

LRESULT CZurizDlg::OnGameKey(WPARAM key, LPARAM)
{
    if (!m_keysOn)
        return 1;
    DWORD code = DWORD(key);
    if (::GetKeyState(VK_CONTROL) < 0)
        code += kCtrlKey;
    const DWORD* keys = theApp.m_keys;
    // Tested before the looker-on check, so that someone who only watches can still open the
    // settings.
    if (code == keys[kKeyGameSetting]) {
        OnSettings();
        return 0;
    }
    if (theApp.IsWatching())
        return 1;
    // With Ctrl held, Enter becomes 0x110D and no longer equals kEnterKey. While the start button
    // is disabled, the key falls through to the bindings below.
    if ((code == kEnterKey || code == keys[kKeyGameStart]) && m_buttons[kGameStart].IsEnabled()) {
        OnStartGame();
        return 0;
    }
    static constexpr struct {
        KeyIndex key;
        int direction;
    } kTurns[] = {{kKeyLeft, DIR_LEFT}, {kKeyRight, DIR_RIGHT}, {kKeyUp, DIR_UP}, {kKeyDown, DIR_DOWN}};
    for (const auto& turn : kTurns) {
        if (code != keys[turn.key])
            continue;
        if (CZurizWnd* own = m_snakes[m_mySeat])
            own->QueueTurn(turn.direction, keys[kKeyOnlyLeftRight] == 1);
        return 0;
    }
    if (code == keys[kKeyLastPropKey]) {
        // -1 means no target has been chosen yet. The stored number goes through UseItem again, as
        // if its own key had been pressed.
        if (theApp.m_lastTarget != -1)
            UseItem(theApp.m_lastTarget);
        return 0;
    }
    if (code == keys[kKeyProp]) {
        RotateItems();
        return 0;
    }
    // Relies on the target keys lying consecutively from kKeyUser0 in the key table, one for each
    // seat.
    for (int i = 0; i < kSeatCount; ++i) {
        if (code != keys[kKeyUser0 + i])
            continue;
        UseItem(i);
        return 0;
    }
    // The key named after the help asks for the salvage; the help opens from its button.
    if (code == keys[kKeyGameHelp] && m_buttons[kSalvage].IsEnabled())
        RequestSalvage();
    return 0;
}

// --- Teams and the salvage -------------------------------------------------------------------

void CZurizDlg::OnTeamA() { OnTeamButton('A'); }
void CZurizDlg::OnTeamB() { OnTeamButton('B'); }
void CZurizDlg::OnTeamF() { OnTeamButton('F'); }
// Unlike the other three, this sends the team without hiding the help on the user's own board.
void CZurizDlg::OnTeamC() { SendTeam('C'); }

void CZurizDlg::OnTeamButton(char letter)
{
    if (CZurizWnd* own = m_snakes[m_mySeat]) {
        own->SetShowHelp(0);
        own->DrawPanel();
    }
    Invalidate(FALSE);
    SendTeam(letter);
}

void CZurizDlg::SendTeam(char letter) { SendBody(this, GM_TEAM, GmTeam{m_mySeat, BYTE(letter), {}}); }

void CZurizDlg::RequestSalvage()
{
    // Disabling the button also blocks the salvage key, since OnGameKey checks the same button.
    // OnRoundStart enables it again.
    SetButtonsEnabled({kSalvage}, FALSE);
    SendBody(this, GM_SALVAGE, GmSeatRequest{m_mySeat, {}});
}

void CZurizDlg::RotateItems() { m_propBar.Rotate(); }

// --- Getting ready ---------------------------------------------------------------------------

void CZurizDlg::OnStartGame()
{
    if (theApp.IsOffline())
        OnStartOffline();
    else
        OnStartOnline();
}

void CZurizDlg::OnStartOnline()
{
    SetButtonsEnabled({kGroupA, kGroupB, kGroupF}, FALSE);
    if (m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
    PlaySoundEvent(kSoundGameReady, FALSE);
    CZurizWnd* own = m_snakes[m_mySeat];
    if (own)
        own->ClearBalks();
    // A map that differs from the announcement, or one that does not load, is never reported
    // ready: the server would start a round on a board this seat does not have.
    if (!MapFileMatches()) {
        AfxMessageBox(kMapLoadFailed);
        return;
    }
    m_propBar.Clear();
    if (own) {
        if (!own->LoadMap(MapFilePath(m_mapNumber))) {
            AfxMessageBox(kMapLoadFailed);
            return;
        }
        own->SetReady();
        own->DrawPanel();
    }
    // Switched off only once the map has loaded: after either failure above, the button still
    // works and another press repeats the checks.
    SetButtonsEnabled({kGameStart}, FALSE);
    // 0 to 99, which fits the message's single byte. The user's own view and the server must get
    // the same number.
    const int start = std::rand() % 100;
    if (own)
        own->SetBeanIndex(start);
    SendBody(this, GM_READY, GmReady{m_mySeat, BYTE(start), {}});
}

// The dialog writes to a local buffer that is copied on OK, so cancelling keeps the map picked
// before.
BOOL CZurizDlg::ChoosePracticeMap()
{
    CString folder;
    folder.Format("%s\\Map\\", theApp.m_programFolder);
    char path[MAX_PATH] = {};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    // The list must end in two null characters: the one written here and the literal's own
    // terminator.
    ofn.lpstrFilter = "Map File(*.map)\0*.map\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = "Map File";
    ofn.lpstrDefExt = "*.map";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameA(&ofn))
        return FALSE;
    lstrcpynA(m_practiceMap, path, sizeof m_practiceMap);
    return TRUE;
}

// Practice uses seat 0 and sends no ready message: the map, the bean sequence and the countdown
// are all set up here. During play, the command activates balk 0 instead of restarting.
void CZurizDlg::OnStartOffline()
{
    CZurizWnd* own = m_snakes[0];
    if (!own)
        return;
    if (own->IsPlaying()) {
        own->SetBalkState(0, BALK_ACTIVE);
        return;
    }
    // The last chosen map is reused; holding Ctrl, or having none yet, brings up the file dialog.
    if (::GetKeyState(VK_CONTROL) < 0 || !m_practiceMap[0]) {
        if (!ChoosePracticeMap())
            return;
    }
    own->ClearBalks();
    own->SetReady();
    if (!own->LoadMap(m_practiceMap))
        return;
    own->GenerateBeanSequence();
    own->PlaceNextBean();
    own->DrawPanel();
    theApp.StopAllSounds();
    theApp.SetRoundOver(0);
    if (m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
    StartCountdown();
    m_clock.Start();
    m_buttons[kGameStart].SetEnabled(FALSE);
}

// --- The round start and the countdown -------------------------------------------------------

void CZurizDlg::OnRoundStart()
{
    if (!IsAppActive())
        ::FlashWindow(m_hWnd, TRUE);
    m_clock.Start();
    // A looker-on without the right map just leaves, as there is no own snake to give up. A player
    // reports the own snake dead before the message box, which blocks until it is closed.
    if (!MapFileMatches()) {
        if (theApp.IsWatching())
            return;
        if (CZurizWnd* own = m_snakes[m_mySeat])
            own->SendDeath();
        const CString text = ResourceText(57792);
        WriteErrorLog(text, kSource, kLineRoundMapMismatch, "");
        AfxMessageBox(text);
        return;
    }
    SetTagAnimation(0);
    const CString path = MapFilePath(m_mapNumber);
    for (CZurizWnd* view : m_snakes) {
        if (!view || view->GetState() == ZS_EMPTY)
            continue;
        view->ClearBalks();
        view->LoadMap(path);
        view->DrawPanel();
    }
    // Has to follow the loop above, because the bean goes on the map just loaded.
    if (!theApp.IsWatching()) {
        if (CZurizWnd* own = m_snakes[m_mySeat])
            own->PlaceNextBean();
        SetButtonsEnabled({kSalvage}, TRUE);
    }
    theApp.StopAllSounds();
    StartCountdown();
    theApp.SetRoundOver(0);
}

void CZurizDlg::StartCountdown()
{
    // One past the last picture, since CountdownTick steps down before showing. The direct call
    // shows the first picture at once instead of a timer period later.
    m_countdownIndex = kCountdownPictures;
    CountdownTick();
    SetTimer(kTimerCountdown, kCountdownMs);
}

void CZurizDlg::CountdownTick()
{
    // A tick that was already queued or deferred when the countdown ended finds -1 here and must
    // not start the views a second time.
    if (m_countdownIndex < 0)
        return;
    // ShowCountdownPicture stores the index and turns anything out of range into -1. With three
    // pictures, say, the ticks show 2, 1 and 0, with the start sound at 0; the fourth gets -1 and
    // lets the snakes go.
    ShowCountdownPicture(m_countdownIndex - 1);
    if (m_countdownIndex < 0) {
        CountdownDone();
        KillTimer(kTimerCountdown);
    } else {
        PlaySoundEvent(m_countdownIndex ? kSoundStartClock : kSoundGameStart, FALSE);
    }
    Invalidate(FALSE);
}

void CZurizDlg::CountdownDone()
{
    if (!theApp.IsWatching() && m_propBar.GetSafeHwnd())
        m_propBar.SetFocus();
    for (CZurizWnd* view : m_snakes)
        if (view && view->GetState() != ZS_EMPTY && !view->IsStopped())
            view->Go();
}

// --- Throwing --------------------------------------------------------------------------------

void CZurizDlg::UseItem(int target)
{
    if (!IsSeat(target))
        return;
    // Stored before the checks and before any conversion, so the repeat key remembers the number
    // pressed, even if nothing was thrown. With display positions in use, it is converted afresh
    // each time.
    theApp.m_lastTarget = target;
    CZurizWnd* own = m_snakes[m_mySeat];
    if (!own || !own->IsPlaying())
        return;
    if (theApp.m_keys[kKeyPropType] == 1)
        target = theApp.SeatAtDisplayPos(BYTE(target));
    // No seat shows at that position: there is nobody to throw at.
    CZurizWnd* aim = SeatView(BYTE(target));
    if (!aim || aim->GetState() == ZS_EMPTY || !aim->IsPlaying())
        return;
    // Zero means the bar has nothing to throw. The item is read before PopFront removes it, as
    // both the flight and the message need it.
    const BYTE item = BYTE(m_propBar.Front());
    if (!item)
        return;
    LaunchFlight(item, m_mySeat, BYTE(target), DisplayPosOf(m_mySeat), DisplayPosOf(BYTE(target)));
    m_propBar.PopFront();
    GameMsg<GmUseItem> message = {{GM_USE_ITEM, sizeof(GmUseItem)}, {m_mySeat, BYTE(target), item, 0}};
    SendGameMsg(reinterpret_cast<MsgHeader*>(&message));
    // Offline, the message is handed to this window as if a peer had sent it. SendMessage returns
    // after handling, so the local struct outlives its use.
    if (theApp.IsOffline())
        SendMessage(WM_GAME_PEER, GM_USE_ITEM, LPARAM(&message));
}

void CZurizDlg::LaunchFlight(BYTE item, BYTE fromSeat, BYTE toSeat, int fromPosition, int toPosition)
{
    auto* effect = new CPropEffect(this, fromSeat, toSeat, fromPosition, toPosition, item);
    effect->Start();
    // Grows the list in steps of ten. From AddFlyingEffect on, the list owns the effect, and
    // UpdateFlyingEffects deletes it when it has finished.
    if (m_effects.size() == m_effects.capacity())
        m_effects.reserve(m_effects.size() + 10);
    AddFlyingEffect(effect);
    if (fromSeat == m_mySeat)
        SetTagAnimation(1);
}

// --- The results -----------------------------------------------------------------------------

void CZurizDlg::OnGameOver(const MsgHeader* message)
{
    GmGameOver over;
    std::memcpy(&over, GameMsgBody(const_cast<MsgHeader*>(message)), sizeof over);
    m_clock.Stop();
    if (!IsAppActive())
        ::FlashWindow(m_hWnd, TRUE);
    // The countdown's last tick would set the snakes going, which must not happen after the round
    // has ended.
    KillTimer(kTimerCountdown);
    ShowChatLine(ResourceText(57798));
    theApp.StopAllSounds();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        CZurizWnd* view = m_snakes[seat];
        if (!view || view->GetState() == ZS_EMPTY)
            continue;
        // The final head position has to go out before Stop, while the view still counts as
        // playing, and only for a snake run on this machine.
        if (view->IsMapPlaced()) {
            if (view->IsPlaying() && view->IsLocal() && !theApp.IsWatching())
                view->SendHead();
            view->Stop();
        }
        // A score of zero leaves the view's kind as it was.
        if (over.score[seat])
            view->SetKind(over.kind[seat]);
        view->SetResult(over.result[seat], over.score[seat], TRUE);
        if (seat == m_mySeat) {
            // Any score above zero counts as a win; zero and below count as a loss. The sound
            // comes after StopAllSounds, which would otherwise cut it off.
            const bool won = over.score[seat] > 0;
            PlaySoundEvent(won ? kSoundWin : kSoundLost, FALSE);
            theApp.NotifyResult(won ? 2 : 3);
        }
    }
    theApp.SetRoundOver(1);
    Redraw();
}
