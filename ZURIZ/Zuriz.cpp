// The application object: start-up in its fixed order, joining the table, the main dialog,
// the tidy-up after it, and the small services the game reaches through theApp.
#include "Zuriz.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "AboutDlg.h"
#include "CStatusDlg.h"
#include "ClientEnv.h"
#include "ControlContainer.h"
#include "FileStamp.h"
#include "GameLog.h"
#include "GameMessages.h"
#include "LoginMessages.h"
#include "MessageBox.h"
#include "MessageFunctions.h"
#include "MusicPlayer.h"
#include "ODCtrlLib.h"
#include "PackFile.h"
#include "ReadLaunchRecord.h"
#include "SystemHelpers.h"
#include "ZurizDlg.h"
#include "CKOSoundManager.h"

const DWORD kDefaultKeys[kKeySettingCount] = {
    'S', '1', '2', '3', '4', VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 0, 0, VK_F2, VK_F4, VK_F3, 0, 1, VK_SPACE, 0,
};

namespace {

constexpr char kSourceName[] = "Zuriz";
constexpr char kFunctionText[] = "VC.Net?";
constexpr UINT kCaptionId = 57787;
// The chat control file of version 2.5.1.12 or later speaks the new chat calls.
constexpr DWORD kNewChatVersion = 0x0205010C;

void ShowOwnerlessBox(UINT textId, UINT style)
{
    ShowMessageBox(nullptr, ResourceText(textId), ResourceText(kCaptionId), style);
}

}  // namespace

// 57670 is the class library's help command: bound here without effect, so that no window
// passes it on; the help page opens from the main dialog's button and WM_HELP.
BEGIN_MESSAGE_MAP(CZurizApp, CWinApp)
    ON_COMMAND(57670, OnHelpCommand)
END_MESSAGE_MAP()

CZurizApp::CZurizApp()
{
    std::memcpy(m_defaultKeys, kDefaultKeys, sizeof m_defaultKeys);
    std::memcpy(m_keys, m_defaultKeys, sizeof m_keys);
}

BOOL CZurizApp::Fail(int exitCode, int logLine)
{
    if (logLine)
        WriteErrorLog("DG_ERROR", kSourceName, logLine, kFunctionText);
    m_nExitCode = exitCode;
    return FALSE;
}

BOOL CZurizApp::InitInstance()
{
    if (!AfxSocketInit(nullptr)) {
        AfxMessageBox(104u, MB_OK);
        return Fail(kExitWinSock, 0);
    }
    AfxEnableControlContainer();
    Enable3dControls();
    GetExeDir(m_programFolder, sizeof m_programFolder);
    SetRegistryKey("Orvandelle\\Game");
    if (!CheckResourceDll("Zuriz", "1,0,0,4"))
        return Fail(kExitResourceDll, 162);

    LPCSTR profile = m_pszProfileName;
    m_pszProfileName = "Share";
    const CString shared = GetProfileString("", "Path", "");
    m_pszProfileName = profile;
    lstrcpynA(m_sharedFolder, shared, sizeof m_sharedFolder);

    CString skin = m_sharedFolder;
    skin += "\\odctrls\\zuriz_skn.ini";
    if (!ODInitCtrlLib(skin, 1))
        return Fail(kExitControlSkin, 183);
    // One argument, the launch record's block; the argument form of the record is refused.
    if (__argc > 2)
        return Fail(kExitArguments, 189);
    LoadConfig();
    if (!CheckDisplayMode())
        return Fail(kExitDisplay, 204);
    if (!JoinTable())
        return Fail(kExitJoinTable, 0);

    CString chatFile = m_sharedFolder;
    chatFile += "\\KOChatEx.ocx";
    m_newChat = GetFileStamp(chatFile, kStampVersion) >= kNewChatVersion;
    if (!m_newChat)
        ShowOwnerlessBox(1, MB_OK | MB_ICONQUESTION);

    m_startupWindow = new CStatusDlg();
    m_startupWindow->ShowText("正在启动Zomvara", FALSE);
    if (!m_startupWindow->IsCreated()) {
        delete m_startupWindow;
        m_startupWindow = nullptr;
        m_socket.Close();
        return Fail(kExitStatusWindow, 234);
    }
    m_startupWindow->SetTopMost();
    m_socket.DisableReceive();
    std::srand(unsigned(std::time(nullptr)) + m_mySeat);

    {
        CZurizDlg dialog(nullptr);
        m_pMainWnd = &dialog;
        m_mainDlg = &dialog;
        const INT_PTR result = dialog.DoModal();
        MusicPlayerClose();
        ODExitCtrlLib();
        SaveLocalConfig();
        RestoreDisplayMode();
        m_mainDlg = nullptr;
        m_pMainWnd = nullptr;
        if (result == -1) {
            delete m_startupWindow;
            m_startupWindow = nullptr;
            m_socket.Close();
            return Fail(kExitDialog, 0);
        }
    }
    m_nExitCode = kExitNormal;
    return FALSE;
}

int CZurizApp::ExitInstance()
{
    theSoundManager.CloseAllMusic();
    GiveBackDepth();
    return CWinApp::ExitInstance();
}

void CZurizApp::GiveBackDepth()
{
    if (!m_depthSwitched)
        return;
    ChangeDisplayMode(m_screenWidth, m_screenHeight, m_screenDepth);
    m_depthSwitched = 0;
}

BOOL CZurizApp::JoinTable()
{
    m_online = ReadLaunchRecord();
    if (!m_online) {
        ShowOwnerlessBox(57786, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return JoinTableFromRecord();
}

BOOL CZurizApp::JoinTableFromRecord()
{
    theLaunchRecord.seat += 1;
    m_socket.m_maxPlayers = kMaxTablePlayers;
    if (!m_socket.LoginFromLaunchArgs())
        return FALSE;
    if (m_socket.m_playerCount <= 0 || !m_socket.m_playerRecords) {
        WriteErrorLog("DG_ERROR", kSourceName, 301, kFunctionText);
        m_socket.Close();
        return FALSE;
    }
    m_playerCount = m_socket.m_playerCount;
    m_mySeat = BYTE(theLaunchRecord.seat - 1);
    FillSeatTable();
    return TRUE;
}

void CZurizApp::FillSeatTable()
{
    const auto* records = static_cast<const LoginPlayerRecord*>(m_socket.m_playerRecords);
    std::vector<SeatRecord> seats;
    for (int i = 0; i < m_playerCount; ++i) {
        // The low half of the first word is the seat; the login has taken the code page out.
        seats.push_back({records[i].seatAndCodePage & 0xFFFF, records[i].name, records[i].nick});
    }
    SeatTable table;
    BuildSeatTable(table, m_mySeat, seats.data(), seats.size());
    std::memcpy(m_seats, table.seats, sizeof m_seats);
    m_watching = table.watching;
    std::memcpy(m_myName, table.myName, sizeof m_myName);
    std::memcpy(m_myNickname, table.myNickname, sizeof m_myNickname);
}

SeatInfo* CZurizApp::FindSeat(BYTE seat) { return const_cast<SeatInfo*>(FindSeatIn(m_seats, seat)); }

BYTE CZurizApp::SeatAtDisplayPos(BYTE position) const { return SeatAtDisplayPosIn(m_seats, position); }

BOOL CZurizApp::SendGameMsg(MsgHeader* message)
{
    if (message->id == GM_ITEM_TAKEN && message->length >= sizeof(GmItemTaken)) {
        const BYTE item = reinterpret_cast<const GmItemTaken*>(GameMsgBody(message))->item;
        if (item < 16 && m_mainDlg)
            m_mainDlg->PushItem(item);
    }
    m_socket.SendMsg(message, CKOClientSocket::kNoWait, 0);
    return TRUE;
}

int CZurizApp::GetExeDir(char* buffer, int size)
{
    char folder[MAX_PATH];
    GetExeFolder(folder);
    lstrcpynA(buffer, folder, size);
    return lstrlenA(buffer);
}

void CZurizApp::SendKeepAlive() { m_socket.SendKeepAlive(); }

void CZurizApp::SetRoundOver(int over)
{
    m_gaming = !over;
    UpdateBackMusic();
}

void CZurizApp::NotifyResult(int code)
{
    if (m_mainDlg && m_mainDlg->GetSafeHwnd())
        m_mainDlg->SetTagAnimation(code);
}

void CZurizApp::ShowChatText(LPCSTR text)
{
    if (m_chat && m_newChat)
        m_chat->ShowText(text);
}

void CZurizApp::FatalMessage(UINT stringId, LPCSTR text)
{
    if (m_startupWindow) {
        m_startupWindow->DestroyWindow();
        delete m_startupWindow;
        m_startupWindow = nullptr;
    }
    CString message = ResourceText(stringId);
    if (text) {
        CString format = message;
        message.Format(format, text);
    }
    // The process ends here without the rest of the shut-down, so the display goes back to the
    // user's own mode first, as the normal end gives it back.
    if (m_displaySwitched)
        RestoreDisplayMode();
    GiveBackDepth();
    ShowMessageBox(nullptr, message, ResourceText(kCaptionId), MB_OK | MB_ICONSTOP);
    std::exit(kExitFatal);
}

BOOL CZurizApp::ReadSkinEntry(CPackFile* package, LPCSTR name, BYTE** data, DWORD* size, LPCSTR sourceFile, int line)
{
    if (package && package->ReadEntry(name, data, size, nullptr, nullptr))
        return TRUE;
    WriteErrorLog(name, sourceFile, line, "");
    FatalMessage(57785, name);
    return FALSE;
}

void CZurizApp::ApplySettings()
{
    if (m_mainDlg) {
        m_mainDlg->SetHelpOverlay(m_keys[kKeyShowHelp] == 0);
        m_mainDlg->ApplyPropType();
    }
    SaveLocalConfig();
}

void CZurizApp::ForwardGameMsg(MsgHeader* message)
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd() || message->length < 4)
        return;
    BYTE* body = GameMsgBody(message);
    switch (message->id) {
    case GM_HEAD_POS:
    case GM_LENGTH_DELTA:
    case GM_ITEM_TAKEN:
    case GM_ZURIZ_DEAD:
    case GM_FLAGS:
    case GM_BALK_STATE: body[0] = 1; break;
    case GM_BEAN_EATEN: main->SendMessage(WM_GAME_PEER, message->id, LPARAM(message)); [[fallthrough]];
    case GM_BEAN_PLACED: body[3] = 1; break;
    default: return;
    }
    main->SendMessage(WM_GAME_PEER, message->id, LPARAM(message));
}
