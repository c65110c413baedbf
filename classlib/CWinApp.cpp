// The application object and the program's entry.
#include "CWinApp.h"

#include "CWnd.h"
#include "ModuleState.h"

namespace {
CWinApp* theApp = nullptr;
BOOL processEnding = FALSE;
}  // namespace

CWinApp* AfxGetApp() { return theApp; }
CWnd* AfxGetMainWnd() { return theApp ? theApp->m_pMainWnd : nullptr; }

CWinApp::CWinApp(LPCSTR appName)
{
    theApp = this;
    if (appName) {
        lstrcpynA(m_appName, appName, sizeof m_appName);
    } else {
        // The program's file name without its folder and extension, as titles use it.
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        const char* name = path;
        for (const char* p = path; *p; ++p)
            if (*p == '\\' || *p == '/')
                name = p + 1;
        lstrcpynA(m_appName, name, sizeof m_appName);
        for (char* p = m_appName; *p; ++p)
            if (*p == '.')
                *p = 0;
    }
    m_pszAppName = m_appName;
    m_pszProfileName = m_appName;
    m_hInstance = ::GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp()
{
    if (theApp == this)
        theApp = nullptr;
}

const MessageMap* CWinApp::GetThisMessageMap()
{
    static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CWinApp::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWinApp::OnCmdMsg(UINT id, UINT code)
{
    const MessageMapEntry* entry = FindMessageMapEntry(GetMessageMap(), WM_COMMAND, code, id);
    if (!entry)
        return FALSE;
    WndMsg m = {WM_COMMAND, MAKEWPARAM(id, code), 0, 0};
    return entry->handler(this, m);
}

BOOL AfxOfferCommandToApp(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (!lParam && code == 1)
        code = 0;  // an accelerator runs the menu command
    CWinApp* app = AfxGetApp();
    if (!app || code != 0 || id == 0 || id >= 0xF000)
        return FALSE;
    return app->OnCmdMsg(id, code);
}

void CWinApp::SetRegistryKey(LPCSTR key)
{
    lstrcpynA(m_registryKey, key ? key : "", sizeof m_registryKey);
    m_pszRegistryKey = m_registryKey;
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

int CWinApp::Run()
{
    m_bRunning = true;
    int code = 0;
    while (PumpMessage(&code)) {}
    m_bRunning = false;
    m_nExitCode = code;
    return ExitInstance();
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    AfxSetInstanceHandle(instance);
    app->m_lpCmdLine = commandLine;
    app->m_nCmdShow = show;
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

BOOL AfxDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    CWinApp* app = AfxGetApp();
    if (reason == DLL_PROCESS_ATTACH) {
        ::DisableThreadLibraryCalls(instance);
        AfxSetInstanceHandle(instance);
        if (!app)
            return TRUE;
        app->m_hInstance = instance;
        return app->InitInstance();
    }
    if (reason == DLL_PROCESS_DETACH) {
        // A null reserved means FreeLibrary; otherwise the process is ending.
        processEnding = reserved != nullptr;
        if (app)
            app->ExitInstance();
    }
    return TRUE;
}

BOOL AfxIsProcessEnding() { return processEnding; }
