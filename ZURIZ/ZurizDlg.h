// CZurizDlg: the game's one window, dialog template 103 of the resource library, run modally
// by the application as its main window. 800 x 600 without a caption, shaped by its skin's
// background; everything but the chat panel and the item bar is composed in one 16-bit back
// buffer and copied to the window from there only. It owns the twelve image strip buttons, the
// item bar, the round clock, the countdown pictures, the own-status animations and the flying
// items; the seats' boards join it with the player views.
#pragma once
#include <vector>

#include "CAvatarFrameWnd.h"
#include "CKOChatEx.h"
#include "ClassLib.h"
#include "FrameList.h"
#include "ImageStripButton.h"
#include "KOMemBitmap.h"
#include "LimitedTimer.h"
#include "MsgFrame.h"
#include "ZurizPropBar.h"

class CPackFile;
class CPropEffect;

// A key press for the game keys: wParam the virtual key, lParam the key message's; the
// handler answers 0 when it consumed the key.
constexpr UINT WM_GAME_KEY = 0x433;

class CZurizDlg : public CDialog {
    DECLARE_DYNAMIC(CZurizDlg)
public:
    enum { kTemplateId = 103, kIconId = 128, kChatItem = 4003, kPropBarItem = 4062 };
    enum { kTimerGame = 1, kTimerKeepAlive = 4 };
    enum { kGameTickMs = 10, kKeepAliveMs = 60000, kBlinkMs = 300 };
    enum { kTagAnimations = 5, kCountdownPictures = 4 };
    // The buttons, in the order of the skin's [Button] section.
    enum Button {
        kSysExit, kGroupA, kGroupB, kGroupF, kSalvage, kGameHelp, kSysMin, kSysRestore, kSysMax, kQuitGame,
        kGameStart, kGameSetting, kButtonCount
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
    // The item bar's queue.
    void PushPropItem(BYTE item);
    BOOL SendGameMsg(MsgHeader* message);
    // Starts a flying item (the dialog deletes it when it has finished).
    void AddFlyingEffect(CPropEffect* effect);
    void ClearFlyingEffects();

    const CKOMemBitmap& BackBuffer() const { return m_backBuffer; }
    const CKOMemBitmap& Background() const { return m_background; }
    CImageStripButton& GetButton(Button which) { return m_buttons[which]; }
    CZurizPropBar& PropBar() { return m_propBar; }
    CLimitedTimer& Clock() { return m_clock; }
    int TitleHeight() const { return m_titleHeight; }
    const RECT& ViewRect(int displayPos) const { return m_viewRects[displayPos & 3]; }
    BOOL KeysOn() const { return m_keysOn; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // The window's frame, the chat panel and the avatars (ZurizDlgFrame.cpp).
    enum { kTimerSecond = 3, kTimerCountdown = 10, kSecondMs = 1000 };
    enum { kAvatarTemplate = 30008, kAvatarIdBase = 10000 };
    enum { kChatColumn3 = 29925, kChatColumn4 = 29926, kStartText = 57807 };
    enum { kCloseRefused = 57791, kNoDisplaySwitch = 57814, kChatRefusedClose = 0x812C };
    CKOChatEx& Chat() { return m_chat; }
    CAvatarFrameWnd& Avatar(int seat) { return m_avatars[seat & 3]; }
    BOOL IsActive() const { return m_active; }
    BOOL MovingAllowed() const { return m_movingAllowed; }
    // While a modal dialog of the game (the settings) runs, key presses stay its own.
    void SetModalOpen(int open) { m_modalOpen = open; }
    // The seat's avatar picture drawn over magenta into picture (already made at its size).
    BOOL DrawSeatAvatar(int seat, CKOMemBitmap* picture);
    // Nothing calls these three: the window's state into the application's Max and Min with
    // the buttons to match; closing when the chat control lets go; the framework's kind report.
    void RecordWindowState();
    void CloseWhenChatAllows();
    void SendKindReport(int kind, uint32_t value);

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
    LRESULT OnQueryDragIcon(WPARAM, LPARAM) { return LRESULT(m_icon); }
    LRESULT OnGameMessage(WPARAM, LPARAM) { return 0; }
    // The frame's messages (ZurizDlgFrame.cpp).
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnActivateApp(BOOL active, DWORD threadId);
    void OnLButtonDblClk(UINT flags, CPoint point);
    // WM_GAME_KEY: 0 when the key was consumed, 1 when it goes on to the dialog's own handling.
    LRESULT OnGameKey(WPARAM key, LPARAM lParam);
    void CountdownTick();
    DECLARE_MESSAGE_MAP()

private:
    void ReadBackground(CPackFile* package, CIniFile* ini);
    void ReadTagAnimations(CPackFile* package, CIniFile* ini);
    void ReadCountdown(CPackFile* package, CIniFile* ini);
    void ReadButtons(CPackFile* package, CIniFile* ini);
    void PlaceChildren(CIniFile* ini);
    void ComposeFrame(int elapsedMs, bool withClock);
    void DrawTagAnimation(int elapsedMs);
    void DrawOverlays(CKOMemBitmap* surface);
    void DrawSeatNames(CKOMemBitmap* surface);
    void UpdateFlyingEffects(int elapsedMs);
    void GameTick();
    void ShowOnWindow();

    CZurizPropBar m_propBar;
    CImageStripButton m_buttons[kButtonCount];
    CLimitedTimer m_clock;
    CKOMemBitmap m_countdown[kCountdownPictures];
    CKOMemBitmap m_countdownMasks[kCountdownPictures];
    RECT m_countdownBoxes[kCountdownPictures] = {};
    int m_countdownIndex = -1;
    int m_titleHeight = 20;
    HICON m_icon = nullptr;
    int m_keysOn = 0;
    CKOMemBitmap m_background;
    CKOMemBitmap m_backBuffer;
    CKOMemBitmap m_buttonPictures[kButtonCount];
    RECT m_viewRects[4] = {};
    BYTE m_mySeat = 0;
    std::vector<CPropEffect*> m_effects;
    CFrameList m_tagLists[kTagAnimations];
    CFrameCursor m_tagCursors[kTagAnimations];
    RECT m_tagBoxes[kTagAnimations] = {};
    int m_tagIndex = 0;
    int m_tickPeriod = 40;
    DWORD m_frameStamp = 0;
    DWORD m_blinkStamp = 0;
    int m_movingAllowed = 0;

    // The window's frame, the chat panel and the avatars.
    void CreateAvatars();
    void StartChat();
    void OnSecondChatAndAvatars();
    void AfterSizeCommand();
    CKOChatEx m_chat;
    CAvatarFrameWnd m_avatars[4];
    CWnd* m_helpDialog = nullptr;  // the help page while it is open
    int m_startTextShown = 0;
    int m_active = 0;
    int m_modalOpen = 0;  // 1 while the settings dialog runs: no game keys then
};
