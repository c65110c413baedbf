// CWinApp: the one application object of the program and its user-interface thread. The
// program defines one global object of a derived class; the layer's WinMain then runs
// InitInstance, and Run (the message loop) only when InitInstance returns TRUE, then
// ExitInstance, whose result is the exit code.
#pragma once
#include "CObject.h"
#include "CString.h"
#include "MessageMap.h"

class CWnd;

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR appName = nullptr);  // becomes AfxGetApp()
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    // The message loop: until WM_QUIT, then ExitInstance.
    virtual int Run();
    // The default result is WM_QUIT's code (0 when the loop never ran).
    virtual int ExitInstance() { return m_nExitCode; }

    // A command (code 0: a menu item, an accelerator or a button) that the dialog or frame it
    // went to did not handle: TRUE when an ON_COMMAND entry of the application's own message
    // map took it. CDialog and CFrameWnd offer their unhandled commands here last.
    virtual BOOL OnCmdMsg(UINT id, UINT code);
    // Controls of the system's look take nothing more to draw raised: TRUE, and nothing done.
    BOOL Enable3dControls() { return TRUE; }

    // Registry key under HKEY_CURRENT_USER\Software for the program's settings.
    void SetRegistryKey(LPCSTR key);

    // The registry profile: HKEY_CURRENT_USER\Software\<registry key>\<profile name>, one
    // subkey per section; an empty section is the profile key itself. The profile name is
    // the application's name until m_pszProfileName is pointed elsewhere. Without a
    // registry key the reads give their defaults and the writes fail.
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);

    // From the resource module (AfxGetResourceHandle).
    HICON LoadIcon(UINT id) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR id) const { return ::LoadCursor(nullptr, id); }

    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // The main window: when it is destroyed while Run loops, the loop ends.
    CWnd* m_pMainWnd = nullptr;

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;
    int m_nExitCode = 0;

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    friend class CWnd;
    bool m_bRunning = false;
    char m_registryKey[260] = {};
    char m_appName[MAX_PATH] = {};
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// A window's WM_COMMAND that its own map did not handle, offered to the application: only
// commands of code 0 (accelerators count as such) and ids below the system's 0xF000.
BOOL AfxOfferCommandToApp(WPARAM wParam, LPARAM lParam);
// The body of the layer's WinMain.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
// The DLL form of the application object: a library with one links DllEntry.cpp, whose
// DllMain calls this. At the attach the object's instance is the library and its
// InitInstance runs (FALSE fails the load); at the detach its ExitInstance runs.
BOOL AfxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// TRUE while a library's detach runs because the process ends: its other threads are gone,
// so nothing may wait for them.
BOOL AfxIsProcessEnding();
