// CZurizApp: the game program's application object, the one global theApp. It owns the
// message sink, the session socket, the seat and key tables, the settings files and the
// start-up window, and runs the whole program from InitInstance: checks, joining the table,
// then the main dialog modally on the one user-interface thread.
#pragma once
#include <windows.h>

#include "ClassLib.h"
#include "IniFile.h"
#include "NameTables.h"
#include "SeatRules.h"
#include "ZurizMsgSink.h"
#include "ZurizSocket.h"

class CKOChatEx;
class CPackFile;
class CStatusDlg;
class CZurizDlg;

// The process's exit codes: 0 only after the main dialog ran.
enum ZurizExitCode {
    kExitNormal = 0,
    kExitWinSock = 10,
    kExitResourceDll = 11,
    kExitControlSkin = 12,
    kExitArguments = 13,
    kExitDisplay = 14,
    kExitJoinTable = 15,
    kExitStatusWindow = 16,
    kExitDialog = 17,  // the main dialog could not be made
    kExitFatal = 20,   // FatalMessage
};

// The key table's option entries and the keys.
enum KeyIndex {
    kKeyProp,
    kKeyUser0,
    kKeyUser1,
    kKeyUser2,
    kKeyUser3,
    kKeyLeft,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeyDisableBackMusic,
    kKeyDisableGameMusic,
    kKeyGameStart,
    kKeyGameSetting,
    kKeyGameHelp,
    kKeyOnlyLeftRight,
    kKeyPropType,
    kKeyLastPropKey,
    kKeyShowHelp,
};
extern const DWORD kDefaultKeys[kKeySettingCount];

// The replaceable display-settings call behind the 800 x 600 switch and its restore (NULL
// mode); tests put a recorder in its place. Returns the old one.
using DisplaySettingsCall = LONG (*)(DEVMODEA* mode, DWORD flags);
DisplaySettingsCall SetDisplaySettingsCall(DisplaySettingsCall call);

// Seat numbers are bytes here (my seat, the seat table, every game message): a table that
// lists more players than a byte can number is no table the game can seat.
constexpr int kMaxTablePlayers = 256;

class CZurizApp : public CWinApp {
public:
    CZurizApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    BOOL JoinTable();
    // JoinTable's steps after reading the launch record: login and seat table.
    BOOL JoinTableFromRecord();
    BOOL IsWatching() const { return m_watching; }
    BOOL IsOnline() const { return m_online; }
    BOOL IsPlayingOnline() const { return m_online && !m_watching; }
    BOOL IsOffline() const { return !m_online; }
    SeatInfo* FindSeat(BYTE seat);
    BYTE SeatAtDisplayPos(BYTE position) const;
    BOOL SendGameMsg(MsgHeader* message);
    int GetExeDir(char* buffer, int size);
    void SendKeepAlive();
    void SetRoundOver(int over);
    BOOL IsGaming() const { return m_gaming; }
    void NotifyResult(int code);
    void ShowChatText(LPCSTR text);
    void FatalMessage(UINT stringId, LPCSTR text);
    // An entry of the skin package (the caller frees *data with free()); a missing
    // entry is logged under the caller's source file and line and ends the program (57785).
    BOOL ReadSkinEntry(CPackFile* package, LPCSTR name, BYTE** data, DWORD* size, LPCSTR sourceFile, int line);
    void ApplySettings();
    BOOL IsDisplaySwitched() const { return m_displaySwitched; }
    void ForwardGameMsg(MsgHeader* message);

    // Settings, display and sound.
    BOOL LoadConfig();
    // The same with the settings files in that folder.
    BOOL LoadConfigFrom(LPCSTR folder);
    void SaveLocalConfig();
    BOOL CheckDisplayMode();
    BOOL SetDisplayMode800x600();
    BOOL RestoreDisplayMode();
    // Switches the colour depth back when the start-up switched it.
    void GiveBackDepth();
    static int GetPlatformId();
    void UpdateBackMusic();
    void PlaySoundEvent(int event, BOOL looped);
    void PlaySoundEventFile(int event, BOOL looped);
    void StopSoundEvent(int event);
    void StopSoundFile(LPCSTR name);
    void StopAllSounds();
    void PlayMusicFile(LPCSTR name, BOOL looped);
    void StopMusicFile(LPCSTR name);
    // A music file of the Sound folder: program folder\Sound\name; empty when game sounds are
    // off.
    CString MusicFilePath(LPCSTR name) const;
    // A file's size in bytes, -1 when it cannot be opened.
    static int FileLength(LPCSTR path);
    // The file a sound event plays: program folder\Sound\name; empty when game sounds are off,
    // the event is out of range or has no file.
    CString SoundEventPath(int event) const;
    // The background music the player program is told to loop; empty when it is off.
    CString BackMusicPath() const;

    int m_gaming = 0;
    CZurizMsgSink m_sink;
    CZurizSocket m_socket;
    CKOChatEx* m_chat = nullptr;
    CStatusDlg* m_startupWindow = nullptr;
    int m_watching = 0;
    int m_online = 1;
    SeatInfo m_seats[kSeatCount] = {};
    int m_playerCount = 4;
    CZurizDlg* m_mainDlg = nullptr;
    char m_myName[20] = {};
    char m_myNickname[20] = {};
    BYTE m_mySeat = 0;
    DWORD m_defaultKeys[kKeySettingCount] = {};
    DWORD m_keys[kKeySettingCount] = {};
    int m_displaySwitched = 0;
    int m_maximised = 0;
    int m_minimised = 0;
    int m_initialised = 0;
    int m_windowLeft = 0, m_windowTop = 0;
    int m_screenDepth = 16;
    int m_depthSwitched = 0;
    int m_screenWidth = 0, m_screenHeight = 0;
    CIniFile m_configFile;
    CIniFile m_localFile;
    char m_programFolder[MAX_PATH] = {};
    int m_lastTarget = -1;
    int m_newChat = 0;
    char m_sharedFolder[MAX_PATH] = {};
    int m_refreshRate = 85;

    // Command 57670 (the application's message map): nothing.
    void OnHelpCommand() {}

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL Fail(int exitCode, int logLine);
    void FillSeatTable();
};

extern CZurizApp theApp;
// The sound events' file names from config.ini, by event.
extern char g_soundFiles[kSoundEventCount][MAX_PATH];
