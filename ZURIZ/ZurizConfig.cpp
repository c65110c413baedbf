// The application's settings files (config.ini, local.ini beside the program), its display
// check and 800 x 600 switch, and its sound events and background music.
#include <cstring>

#include "CKOSoundManager.h"
#include "FileHelpers.h"
#include "MessageBox.h"
#include "MusicPlayer.h"
#include "SystemHelpers.h"
#include "UiHelpers.h"
#include "Zuriz.h"

// Loads and saves the settings in the two ini files, checks and switches the display, and turns
// sound events into file paths for the sound manager and the music player. LoadConfigFrom comes
// before CheckDisplayMode, which works on the window position and m_maximised it has read. The
// play functions take an empty path as nothing to play, so the on/off settings are tested where
// the paths are built. Those paths start from m_programFolder, which this code only reads and
// which must be filled before the first sound.
char g_soundFiles[kSoundEventCount][MAX_PATH];

namespace {

constexpr int kGameDepth = 16;

LONG SystemDisplaySettings(DEVMODEA* mode, DWORD flags) { return ::ChangeDisplaySettingsA(mode, flags); }
// Never null, because SetDisplaySettingsCall puts the system call in place of a null; the callers
// below therefore do not test it.
DisplaySettingsCall g_displaySettings = SystemDisplaySettings;

// A missing file is created empty; FALSE when it can be neither found nor made.
BOOL EnsureFile(const CString& path)
{
    if (FileExists(path))
        return TRUE;
    // The handle serves only to bring the file into being and is closed before the ini object
    // reads the path.
    const HANDLE file = OpenOrCreateFile(path);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    ::CloseHandle(file);
    return TRUE;
}

// With "C:\Game" and "a.wav" the result is "C:\Game\Sound\a.wav". An empty name gives the folder
// with a trailing backslash, not an empty string, so SoundEventPath tests the name first.
CString SoundFolderPath(LPCSTR programFolder, LPCSTR name)
{
    CString path = programFolder;
    path += "\\Sound\\";
    path += name;
    return path;
}

}  // namespace

DisplaySettingsCall SetDisplaySettingsCall(DisplaySettingsCall call)
{
    const DisplaySettingsCall old = g_displaySettings;
    g_displaySettings = call ? call : SystemDisplaySettings;
    return old;
}

BOOL CZurizApp::LoadConfig()
{
    char folder[MAX_PATH];
    GetModuleDir(folder);
    return LoadConfigFrom(folder);
}

// Sets the defaults first and lays the files' values over them, so a file that exists but does not
// load leaves usable settings and still returns TRUE. FALSE means only that one of the files could
// be neither found nor created.
BOOL CZurizApp::LoadConfigFrom(LPCSTR folder)
{
    std::memcpy(m_keys, m_defaultKeys, sizeof m_keys);
    const int fullWidth = GetFullScreenWidth(), fullHeight = GetFullScreenHeight();
    const int centredLeft = CentredWindowLeft(fullWidth, fullHeight);
    const int centredTop = CentredWindowTop(fullWidth, fullHeight);
    m_windowLeft = centredLeft;
    m_windowTop = centredTop;

    const CString configPath = CString(folder) + "\\config.ini";
    const CString localPath = CString(folder) + "\\local.ini";
    if (!EnsureFile(configPath) || !EnsureFile(localPath))
        return FALSE;

    if (m_configFile.LoadFromFile(configPath)) {
        // An event without an entry gets an empty name, which SoundEventPath treats as no sound.
        for (int i = 0; i < kSoundEventCount; ++i)
            m_configFile.GetString("Sound", SoundEventTable[i], "", g_soundFiles[i], MAX_PATH);
    }
    if (m_localFile.LoadFromFile(localPath)) {
        m_windowLeft = m_localFile.GetInt("WinPos", "Left", centredLeft);
        m_windowTop = m_localFile.GetInt("WinPos", "Top", centredTop);
        m_maximised = m_localFile.GetInt("WinPos", "Max", m_maximised);
        // An entry missing from the file falls back to that key's own default, so a new setting
        // works with an older local.ini.
        for (int i = 0; i < kKeySettingCount; ++i)
            m_keys[i] = DWORD(m_localFile.GetInt("Key", KeySettingNames[i], int(m_defaultKeys[i])));
    }
    return TRUE;
}

// Max is taken from the display switch in force at the call, so this must run before
// RestoreDisplayMode clears m_displaySwitched; afterwards 0 would be saved.
void CZurizApp::SaveLocalConfig()
{
    m_maximised = m_displaySwitched ? 1 : 0;
    m_localFile.SetInt("WinPos", "Left", m_windowLeft);
    m_localFile.SetInt("WinPos", "Top", m_windowTop);
    m_localFile.SetInt("WinPos", "Max", m_maximised);
    m_localFile.SetInt("WinPos", "Min", 0);
    for (int i = 0; i < kKeySettingCount; ++i) m_localFile.SetInt("Key", KeySettingNames[i], int(m_keys[i]));
    m_localFile.SaveNow();
}

BOOL CZurizApp::CheckDisplayMode()
{
    GetScreenSize(&m_screenWidth, &m_screenHeight);
    m_screenDepth = GetScreenBitsPerPixel();
    // Needs the screen size just read: the saved position may come from a screen of another size.
    m_windowLeft = KeepSavedEdge(m_windowLeft, kWindowWidth, m_screenWidth);
    m_windowTop = KeepSavedEdge(m_windowTop, kWindowHeight, m_screenHeight);

    const DisplayPlan plan =
        PlanDisplayCheck({m_screenWidth, m_screenHeight, m_screenDepth, GetPlatformId(), m_maximised != 0});
    // Only the depth changes here; width and height stay as measured. m_screenDepth keeps the
    // depth from before the switch, and m_depthSwitched records that there is one to give back.
    if (plan.switchDepthTo16) {
        if (!ChangeDisplayMode(m_screenWidth, m_screenHeight, kGameDepth))
            return FALSE;
        m_depthSwitched = 1;
    }
    if (!plan.askAndSwitch)
        return TRUE;
    if (ShowMessageBox(nullptr,
                       "显示器设置未满足800 X 600 16位颜色的游戏设置要求, \t\t\t游戏要更改显示设置,要运行游戏吗？",
                       "警告", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    if (SetDisplayMode800x600())
        return TRUE;
    ShowMessageBox(nullptr, "显示器设置未满足800 X 600 16位颜色的游戏设置要求,游戏退出！", "警告", MB_OK | MB_ICONSTOP);
    return FALSE;
}

// Tries 800 x 600 at one refresh rate after another, starting from m_refreshRate (85 at first),
// until Windows accepts one or NextRefreshRate returns 0. The rate stays in the member, so a later
// call starts with the one that last worked.
BOOL CZurizApp::SetDisplayMode800x600()
{
    for (;;) {
        if (m_refreshRate == 0) {
            g_displaySettings(nullptr, 0);
            return FALSE;
        }
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        mode.dmPelsWidth = kWindowWidth;
        mode.dmPelsHeight = kWindowHeight;
        mode.dmDisplayFrequency = DWORD(m_refreshRate);
        mode.dmBitsPerPel = kGameDepth;
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_BITSPERPEL;
        // CDS_FULLSCREEN makes the mode temporary and leaves the stored settings alone, which is
        // why a null mode is enough to return to them.
        if (g_displaySettings(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL) {
            m_displaySwitched = 1;
            return TRUE;
        }
        m_refreshRate = NextRefreshRate(m_refreshRate);
    }
}

BOOL CZurizApp::RestoreDisplayMode()
{
    g_displaySettings(nullptr, 0);
    m_displaySwitched = 0;
    return TRUE;
}

// Asks with the larger structure first and with the plain one if that is refused; the cast works
// because both begin with the same members. Returns -1 when both calls fail.
int CZurizApp::GetPlatformId()
{
    OSVERSIONINFOEXA extended = {};
    extended.dwOSVersionInfoSize = sizeof extended;
    if (::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended)))
        return int(extended.dwPlatformId);
    OSVERSIONINFOA plain = {};
    plain.dwOSVersionInfoSize = sizeof plain;
    if (::GetVersionExA(&plain))
        return int(plain.dwPlatformId);
    return -1;
}

CString CZurizApp::SoundEventPath(int event) const
{
    // The range tests must stay in front: the last test uses event as an index.
    if (event < 0 || event >= kSoundEventCount || m_keys[kKeyDisableGameMusic] || !g_soundFiles[event][0])
        return CString();
    return SoundFolderPath(m_programFolder, g_soundFiles[event]);
}

CString CZurizApp::BackMusicPath() const
{
    if (m_keys[kKeyDisableBackMusic])
        return CString();
    // The first two sound events double as background music: 1 while a round runs, 0 otherwise.
    return SoundFolderPath(m_programFolder, g_soundFiles[IsGaming() ? 1 : 0]);
}

// The choice is made only at this call, so call it again after m_gaming or the music key changes.
// Stopping first leaves silence when the music is now off.
void CZurizApp::UpdateBackMusic()
{
    MusicPlayerStop();
    const CString music = BackMusicPath();
    if (!music.IsEmpty())
        MusicPlayerPlay(music, 1);
}

void CZurizApp::PlaySoundEvent(int event, BOOL looped)
{
    if (event >= 0 && event < kSoundEventCount)
        PlaySoundEventFile(event, looped);
}

void CZurizApp::PlaySoundEventFile(int event, BOOL looped)
{
    const CString path = SoundEventPath(event);
    if (path.IsEmpty())
        return;
    if (looped)
        theSoundManager.PlayWaveLooped(path);
    else
        theSoundManager.PlayWave(path, 0);
}

void CZurizApp::StopSoundEvent(int event)
{
    if (event >= 0 && event < kSoundEventCount)
        StopSoundFile(g_soundFiles[event]);
}

// Does nothing once game sounds are disabled, so stop a playing wave before setting that key.
void CZurizApp::StopSoundFile(LPCSTR name)
{
    if (m_keys[kKeyDisableGameMusic])
        return;
    theSoundManager.StopWave(SoundFolderPath(m_programFolder, name));
}

void CZurizApp::StopAllSounds()
{
    for (int i = 0; i < kSoundEventCount; ++i) StopSoundEvent(i);
    theSoundManager.CloseAllMusic();
}

// Follows the game sound key, not the background music key.
CString CZurizApp::MusicFilePath(LPCSTR name) const
{
    if (m_keys[kKeyDisableGameMusic])
        return CString();
    return SoundFolderPath(m_programFolder, name);
}

void CZurizApp::PlayMusicFile(LPCSTR name, BOOL)
{
    const CString path = MusicFilePath(name);
    if (!path.IsEmpty())
        theSoundManager.PlayMusic(path);
}

void CZurizApp::StopMusicFile(LPCSTR name)
{
    const CString path = MusicFilePath(name);
    if (!path.IsEmpty())
        theSoundManager.StopMusic(path);
}

int CZurizApp::FileLength(LPCSTR path) { return GetFileLength(path); }
