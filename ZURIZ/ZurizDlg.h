// CZurizDlg: the game's one window, dialog template 103 of the resource library, run modally
// by the application as its main window. 800 x 600 without a caption, shaped by its skin's
// background; everything but the chat panel and the item bar is composed in one 16-bit back
// buffer and copied to the window from there only. It owns the twelve image strip buttons, the
// item bar, the round clock, the countdown pictures, the own-status animations and the flying
// items, and the four seats' views (as their owner: what a view sends and plays goes through
// the application).
#pragma once
#include <initializer_list>
#include <vector>

#include "CAvatarFrameWnd.h"
#include "CKOChatEx.h"
#include "ClassLib.h"
#include "FrameList.h"
#include "ImageStripButton.h"
#include "KOMemBitmap.h"
#include "LimitedTimer.h"
#include "MsgFrame.h"
#include "SeatRules.h"
#include "ZurizPropBar.h"
#include "ZurizWnd.h"

class CPackFile;
class CPropEffect;
class CZurizWnd;

constexpr UINT WM_SEAT_RECT = 0x410;  // wParam: seat in the low byte; lParam: the RECT* to fill
constexpr UINT WM_GAME_KEY = 0x433;   // wParam: key code; lParam: the key message's lParam

class CZurizDlg : public CDialog, public CZurizViewOwner {
    DECLARE_DYNAMIC(CZurizDlg)
public:
    enum { kTemplateId = 103, kIconId = 128, kChatItem = 4003, kPropBarItem = 4062 };
    enum { kTimerGame = 1, kTimerKeepAlive = 4 };
    enum { kGameTickMs = 10, kKeepAliveMs = 60000, kBlinkMs = 300 };
    enum { kTagAnimations = 5, kCountdownPictures = 4 };
    // The buttons, in the order of the skin's [Button] section.
    enum Button {
        kSysExit,
        kGroupA,
        kGroupB,
        kGroupF,
        kSalvage,
        kGameHelp,
        kSysMin,
        kSysRestore,
        kSysMax,
        kQuitGame,
        kGameStart,
        kGameSetting,
        kButtonCount
    };
    // The skin key and command id of each button.
    struct ButtonInfo {
        const char* key;
        int command;
        int entryLine;  // the record line of a missing entry; the next line is a bad picture's
    };
    static const ButtonInfo kButtons[kButtonCount];

    explicit CZurizDlg(CWnd* parent = nullptr);
    ~CZurizDlg() override;

    // Reads the skin package beside the program (see the game's README).
    BOOL LoadSkin();
    // The same from a package path, for the tests.
    BOOL LoadSkinFrom(const char* packagePath);

    // Composes a frame with a frame time of 0, without the clock, and copies it to the window.
    void Redraw();
    void MoveToSavedPos();
    void SetTagAnimation(int code);
    void SetHelpOverlay(BOOL on);
    void ApplyPropType();
    // An item the local zuriz took, onto the item bar's queue (the application's SendGameMsg).
    void PushItem(BYTE item);
    BOOL SendGameMsg(MsgHeader* message) override;
    // Starts a flying item (the dialog deletes it when it has finished).
    void AddFlyingEffect(CPropEffect* effect);
    void ClearFlyingEffects();

    const CKOMemBitmap& BackBuffer() const { return m_backBuffer; }
    const CKOMemBitmap& Background() const { return m_background; }
    CImageStripButton& GetButton(Button which) { return m_buttons[which]; }
    CZurizPropBar& PropBar() { return m_propBar; }
    CLimitedTimer& Clock() { return m_clock; }
    int TitleHeight() const { return m_titleHeight; }
    // A board's place by display position; null for a position beyond the four.
    const RECT* ViewRect(int displayPos) const { return IsSeat(displayPos) ? &m_viewRects[displayPos] : nullptr; }
    BOOL KeysOn() const { return m_keysOn; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // The window's frame, the chat panel and the avatars (ZurizDlgFrame.cpp).
    enum { kAvatarTemplate = 30008, kAvatarIdBase = 10000 };
    enum { kChatColumn3 = 29925, kChatColumn4 = 29926, kStartText = 57807 };
    enum { kCloseRefused = 57791, kNoDisplaySwitch = 57814, kChatRefusedClose = 0x812C };
    CKOChatEx& Chat() { return m_chat; }
    // The seat's avatar frame; null for a seat beyond the four.
    CAvatarFrameWnd* Avatar(int seat) { return IsSeat(seat) ? &m_avatars[seat] : nullptr; }
    BOOL IsActive() const { return m_active; }
    BOOL MovingAllowed() const { return m_movingAllowed; }
    // While a modal dialog of the game (the settings) runs, key presses stay its own.
    void SetModalOpen(int open) { m_modalOpen = open; }
    int ModalOpen() const { return m_modalOpen; }
    // The seat's avatar picture drawn over magenta into picture (already made at its size).
    BOOL DrawSeatAvatar(int seat, CKOMemBitmap* picture);
    // The help page (ZurizDlgHelp.cpp): command 59000 and WM_HELP run it modally; while it is
    // open it is the one, and a further request only brings it to the front.
    void OnHelp();
    CWnd* HelpDialog() const { return m_helpDialog; }
    // Nothing calls these three: the window's state into the application's Max and Min with
    // the buttons to match; closing when the chat control lets go; the framework's kind report.
    void RecordWindowState();
    void CloseWhenChatAllows();
    void SendKindReport(int kind, uint32_t value);

    // --- The seats' views and the frame loop (ZurizDlgViews.cpp) ---
    enum { kTimerSecond = 3, kTimerBurning = 5, kSecondMs = 1000, kBurningMs = 2000 };
    void PlaySoundEvent(int event, BOOL looped) override;
    void StopSoundEvent(int event) override;
    BOOL IsLookerOn() override;
    // The view of a seat 0..3; null while it has none (before the first initialisation).
    CZurizWnd* SeatView(int seat) const { return IsSeat(seat) ? m_snakes[seat] : nullptr; }
    // The one composition of a frame in the back buffer, shared by the frame loop, Redraw and
    // the frame benchmark: background, own-status animation, the views' frames, overlays, the
    // clock (when asked) and the flying items, all advanced by elapsedMs.
    void ComposeFrame(int elapsedMs, bool withClock);
    // Copies the back buffer to the window.
    void ShowOnWindow();
    // The game steps of a tick: each view's OnFrame, seat by seat, steps times.
    void StepViews(int steps);
    // Shows countdown picture index at full opacity and its own size; -1 ends the countdown.
    void ShowCountdownPicture(int index);
    int CountdownIndex() const { return m_countdownIndex; }
    int TickPeriod() const { return m_tickPeriod; }
    void SetTickPeriod(int ms) { m_tickPeriod = ms; }

protected:
    // OnInitDialog's steps for the views: made and seated by the seat table, then after the
    // skin the help picture, and the per-second and burning timers.
    void MakeViews();
    void DeleteViews();
    void ShowHelpOnFirstStart();
    void StartViewTimers();
    // Timer 3: the start text once, then each view's second; timer 5: the burning growth.
    void OnSecondTimer();
    void OnBurningTimer();
    // Timers 3, 5 and 10 change the views: run now, or once after the view work that runs.
    void OnViewTimer(UINT_PTR id);
    void RunViewTimer(UINT_PTR id);
    // The views' work (a tick's steps and frame, the timers above) runs whole, one at a time:
    // a send inside it that stalls dispatches this thread's timers and the socket's messages,
    // which must not change a view half-way through. Messages wait in the socket meanwhile.
    // A ViewWork scope begins it and ends it on every way out; it is made only while no view
    // work runs (GameTick and OnViewTimer look first).
    class ViewWork;
    void BeginViewWork();
    void EndViewWork();
    // The end of view work that an exception leaves: its deferred timers and its hold wait for
    // the next view work, which the next tick makes.
    void LeaveViewWork();
    // Draws the countdown picture in its box and moves its zoom and fade on.
    void DrawCountdown(CKOMemBitmap* surface);

    CZurizWnd* m_snakes[kSeatCount] = {};  // the seats' views, by seat
    int m_startTextShown = 0;
    int m_countdownAlpha = 0;
    int m_countdownZoom = 0;
    CKOMemBitmap m_countdownFrame;  // the zoomed picture of the frame being composed
    // --- end of the views' part ---

public:
    // --- The round: keys, commands, countdown, throws, results and the game messages -------
    // (ZurizDlgRound.cpp, ZurizDlgMessages.cpp)
    enum { kTimerCountdown = 10, kCountdownMs = 800 };
    // The WM_GAME_KEY handler: 0 when the key was taken, 1 when it goes on to the normal
    // handling.
    LRESULT OnGameKey(WPARAM key, LPARAM lParam);
    void OnStartGame();
    // The settings dialog, modally (ZurizDlgSettings.cpp); the settings key and command 4061.
    void OnSettings();
    void OnTeamA();
    void OnTeamB();
    void OnTeamF();
    void OnTeamC();
    void SendTeam(char letter);
    void CountdownTick();
    void CountdownDone();
    void UseItem(int target);
    void LaunchFlight(BYTE item, BYTE fromSeat, BYTE toSeat, int fromPosition, int toPosition);
    void RotateItems();
    void RequestSalvage();
    void SendSeatStateRequest();
    // Seats the view; a seat beyond the four changes nothing.
    void SetSnake(int seat, CZurizWnd* view)
    {
        if (IsSeat(seat))
            m_snakes[seat] = view;
    }
    // The big board's seat, which the first initialisation takes from the user's seat number.
    void SetMySeat(BYTE seat) { m_mySeat = BYTE(seat % kSeatCount); }
    int MapNumber() const { return m_mapNumber; }
    DWORD MapChecksum() const { return m_mapChecksum; }
    int Mode() const { return m_mode; }
    size_t FlyingEffectCount() const { return m_effects.size(); }
    // "program folder\Map\NNNN.map".
    static CString MapFilePath(int mapNumber);

protected:
    LRESULT OnPeerMsg(WPARAM id, LPARAM message);
    LRESULT OnServerMsg(WPARAM id, LPARAM message);
    LRESULT OnPropArrived(WPARAM, LPARAM message);
    LRESULT OnSeatRect(WPARAM seat, LPARAM rect);
    LRESULT OnGameKeyMessage(WPARAM key, LPARAM lParam) { return OnGameKey(key, lParam); }
    void OnCloseCommand() { SendMessage(WM_CLOSE); }
    void OnMaximizeCommand() { SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE); }
    void OnMinimizeCommand() { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); }
    void OnRestoreCommand() { SendMessage(WM_SYSCOMMAND, SC_RESTORE, LPARAM(-1)); }
    void OnStartOnline();
    void OnStartOffline();
    BOOL ChoosePracticeMap();
    void OnTeamButton(char letter);
    void StartCountdown();
    void OnRoundStart();
    void OnGameOver(const MsgHeader* message);
    void OnPeerHead(const MsgHeader* message);
    void OnPeerLength(const MsgHeader* message);
    void OnItemTaken(const MsgHeader* message);
    void OnPeerSpeed(const MsgHeader* message);
    void OnPeerReady(const MsgHeader* message);
    void OnPeerDead(const MsgHeader* message);
    void OnPeerBeanPlaced(const MsgHeader* message);
    void OnBeanEaten(const MsgHeader* message);
    void OnPeerFlags(const MsgHeader* message);
    void OnPeerBalk(const MsgHeader* message);
    // Another seat's effect has ended; the dispatcher leaves 0x2E006 alone, so nothing calls it.
    void OnPeerEffectEnd(const MsgHeader* message);
    void OnAllStop();
    void OnServerUseItem(const MsgHeader* message);
    void OnTeamReply(const MsgHeader* message);
    void OnMapInfo(const MsgHeader* message);
    void OnMapData(const MsgHeader* message);
    void OnSeatState(const MsgHeader* message);
    void OnGameSettings(const MsgHeader* message);
    void OnSalvageReply(const MsgHeader* message);
    void OnSetBurning(const MsgHeader* message);
    void OnSeatNotice(const MsgHeader* message);
    void OnTextNotice(const MsgHeader* message);
    void OnScoreList(const MsgHeader* message);

private:
    // The view of a seat message's seat: null for the user's own seat number and past seat 3.
    CZurizWnd* PeerView(BYTE seat) const;
    CZurizWnd* PeerViewWithMap(BYTE seat) const;
    // The seat's display position: its view's, else the seat table's.
    int DisplayPosOf(BYTE seat) const;
    // The name of the seat for chat lines.
    CString SeatName(BYTE seat) const;
    // TRUE unless a checksum was announced and the map file's differs (or cannot be had).
    BOOL MapFileMatches() const;
    void SetButtonsEnabled(std::initializer_list<Button> buttons, BOOL enabled);
    void ShowChatLine(const CString& text);
    BOOL IsAppActive() const;

    int m_mapNumber = 0;
    DWORD m_mapChecksum = 0;
    int m_mode = 0;
    char m_practiceMap[MAX_PATH] = {};

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnMove(int x, int y);
    void OnSetFocus(CWnd*);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    void OnCancelMode();
    LRESULT OnQueryDragIcon(WPARAM, LPARAM) { return LRESULT(m_icon); }
    // The frame's messages (ZurizDlgFrame.cpp).
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnActivateApp(BOOL active, DWORD threadId);
    void OnLButtonDblClk(UINT flags, CPoint point);
    LRESULT OnHelpMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ReadBackground(CPackFile* package, CIniFile* ini);
    void ReadTagAnimations(CPackFile* package, CIniFile* ini);
    void ReadCountdown(CPackFile* package, CIniFile* ini);
    void ReadButtons(CPackFile* package, CIniFile* ini);
    void PlaceChildren(CIniFile* ini);
    void DrawTagAnimation(int elapsedMs);
    void DrawOverlays(CKOMemBitmap* surface);
    void UpdateFlyingEffects(int elapsedMs);
    void GameTick();
    void RunGameTick();
    void CancelButtonPresses();

    CZurizPropBar m_propBar;
    CImageStripButton m_buttons[kButtonCount];
    CLimitedTimer m_clock;
    CKOMemBitmap m_countdown[kCountdownPictures];
    CKOMemBitmap m_countdownMasks[kCountdownPictures];
    RECT m_countdownBoxes[kCountdownPictures] = {};
    int m_countdownIndex = -1;
    int m_titleHeight = 20;
    BOOL m_releasingPress = FALSE;  // the release's own capture change ends no press
    HICON m_icon = nullptr;
    int m_keysOn = 0;
    CKOMemBitmap m_background;
    CKOMemBitmap m_backBuffer;
    CKOMemBitmap m_buttonPictures[kButtonCount];
    RECT m_viewRects[kSeatCount] = {};
    BYTE m_mySeat = 0;
    std::vector<CPropEffect*> m_effects;
    CFrameList m_tagLists[kTagAnimations];
    CFrameCursor m_tagCursors[kTagAnimations];
    RECT m_tagBoxes[kTagAnimations] = {};
    int m_tagIndex = 0;
    int m_tickPeriod = 40;
    DWORD m_frameStamp = 0;
    BOOL m_viewWorkRunning = FALSE;
    BOOL m_viewWorkLeft = FALSE;  // an exception left view work: its hold is still on
    // The view timers that fired while view work ran: bit 1 << timer id.
    unsigned m_deferredViewTimers = 0;
    DWORD m_blinkStamp = 0;
    int m_movingAllowed = 0;

    // The window's frame, the chat panel and the avatars.
    void CreateAvatars();
    void StartChat();
    // Timer 3's copy of each waiting seat's avatar picture into its board.
    void CopySeatAvatars();
    void AfterSizeCommand();
    CKOChatEx m_chat;
    CAvatarFrameWnd m_avatars[kSeatCount];
    CWnd* m_helpDialog = nullptr;  // the help page while it is open
    int m_active = 0;
    int m_modalOpen = 0;  // 1 while the settings dialog runs: no game keys then
};
