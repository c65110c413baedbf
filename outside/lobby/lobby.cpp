// lobby.exe: the stand-in for the service's lobby. It writes the registry values that the
// client reads, puts a launch record into a named shared-memory block, starts the client
// with the block's name as its only argument, keeps the block open while the client runs
// and returns the client's exit code. Plain Win32; the record layout is client/LaunchRecord.h.
//
// Usage: lobby.exe [options] [-- client arguments...]
//
// Launch record (texts are cut to their field size minus one):
//   --seat N            seat number as the lobby counts it (default 1)
//   --user TEXT         user name (default "player1")
//   --nick TEXT         second name (default "Player1")
//   --login-text TEXT   --login-word N   --account TEXT
//   --host TEXT         game server host name or dotted address (default 127.0.0.1)
//   --port N            game server port (default 7000)
//   --spare TEXT        --chat-text TEXT   --chat-word N
//   --extra-text TEXT   --extra-number N   --last-arg N
// Block:
//   --name NAME         name of the file-mapping object (default "ZurizLaunch<process id>")
//   --block-size N      size of the block in bytes (default 496; a smaller block holds the
//                       start of the record, so a client sees a short block; any other size
//                       is backed by a temporary file, see BackingFile)
//   --no-block          create no block: the client is handed a name that does not exist
// Registry (HKEY_CURRENT_USER\Software\Orvandelle\Game):
//   --share DIR         Share\Path, the shared client folder (default: the lobby's folder)
//   --game-dir DIR      Zuriz\Path, the game folder (default: the client program's folder)
//   --no-registry       write neither Path value
//   --registry-base KEY the key under HKEY_CURRENT_USER that takes the place of
//                       Software\Orvandelle\Game (tests use their own, so that they never
//                       change what other programs of the prefix read)
//   --proxy HOST:PORT   Share\Proxy: ProxyEnable 1, SocksServer, SocksPort, SocksVersion
//   --socks-version N   SocksVersion written with --proxy (default 5)
//   --proxy-enable N    ProxyEnable written with --proxy (default 1)
//   --proxy-user TEXT   --proxy-password TEXT   UserName and Password written with --proxy
//   --no-proxy          Share\Proxy: ProxyEnable 0 (the other proxy values are left alone)
//   Without --proxy or --no-proxy the proxy values are not touched.
// Client:
//   --client PATH       program to start (default Zuriz.exe beside the lobby)
//   --wait-ms N         longest wait for the client; then it is ended (default: no limit)
//   --                  the rest of the command line replaces the client's arguments
//                       (nothing after it: no argument); tests use it for the argument form
//
// Exit code: the client's exit code; the lobby's own failures give 90 (bad options),
// 91 (block), 92 (registry), 93 (client could not be started), 94 (client did not end in time).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LaunchRecord.h"
#include "RunProgram.h"

namespace {

enum LobbyExit {
    kBadOptions = 90,
    kBlockFailed = 91,
    kRegistryFailed = 92,
    kClientNotStarted = 93,
    kClientTimedOut = 94,
};

const char kRegistryBase[] = "Software\\Orvandelle\\Game";

struct Options {
    LaunchRecord record{};
    std::string blockName;
    DWORD blockSize = sizeof(LaunchRecord);
    bool createBlock = true;
    std::string shareDir, gameDir, client;
    bool writePaths = true;
    std::string registryBase = kRegistryBase;
    std::string proxyHost;
    DWORD proxyPort = 0, socksVersion = 5, proxyEnable = 1;
    std::string proxyUser, proxyPassword;
    bool proxyUserGiven = false, proxyPasswordGiven = false;
    bool disableProxy = false;
    DWORD waitMs = INFINITE;
    bool argsGiven = false;
    std::vector<std::string> clientArgs;
};

std::string ModuleFolder()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return ".";
    std::string folder(path, n);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? "." : folder.substr(0, slash);
}

std::string FolderOf(const std::string& path)
{
    char full[MAX_PATH];
    char* name = nullptr;
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, &name);
    if (n == 0 || n >= MAX_PATH || !name)
        return ModuleFolder();
    return std::string(full, static_cast<size_t>(name - full - 1));
}

uint32_t Number(const char* text) { return static_cast<uint32_t>(ParseLaunchNumber(text)); }

void SetDefaults(Options& o)
{
    o.record.seat = 1;
    SetLaunchText(o.record.user, "player1");
    SetLaunchText(o.record.nick, "Player1");
    SetLaunchText(o.record.serverHost, "127.0.0.1");
    o.record.serverPort = 7000;
    o.blockName = "ZurizLaunch" + std::to_string(GetCurrentProcessId());
    o.client = ModuleFolder() + "\\Zuriz.exe";
}

bool SplitHostPort(const std::string& text, std::string& host, DWORD& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = text.substr(0, colon);
    port = Number(text.c_str() + colon + 1);
    return true;
}

// One option and its value; false for an unknown option or a missing value.
bool TakeOption(Options& o, const std::string& opt, const char* value)
{
    LaunchRecord& r = o.record;
    if (opt == "--no-block") {
        o.createBlock = false;
        return true;
    }
    if (opt == "--no-registry") {
        o.writePaths = false;
        return true;
    }
    if (opt == "--no-proxy") {
        o.disableProxy = true;
        return true;
    }
    if (!value)
        return false;
    if (opt == "--seat")
        r.seat = Number(value);
    else if (opt == "--user")
        SetLaunchText(r.user, value);
    else if (opt == "--nick")
        SetLaunchText(r.nick, value);
    else if (opt == "--login-text")
        SetLaunchText(r.loginText, value);
    else if (opt == "--login-word")
        r.loginWord = static_cast<uint16_t>(Number(value));
    else if (opt == "--account")
        SetLaunchText(r.account, value);
    else if (opt == "--host")
        SetLaunchText(r.serverHost, value);
    else if (opt == "--port")
        r.serverPort = static_cast<uint16_t>(Number(value));
    else if (opt == "--spare")
        SetLaunchText(r.spareText, value);
    else if (opt == "--chat-text")
        SetLaunchText(r.chatText, value);
    else if (opt == "--chat-word")
        r.chatWord = static_cast<uint16_t>(Number(value));
    else if (opt == "--extra-text")
        SetLaunchText(r.extraText, value);
    else if (opt == "--extra-number")
        r.extraNumber = Number(value);
    else if (opt == "--last-arg")
        r.lastArg = Number(value);
    else if (opt == "--name")
        o.blockName = value;
    else if (opt == "--block-size")
        o.blockSize = Number(value);
    else if (opt == "--share")
        o.shareDir = value;
    else if (opt == "--game-dir")
        o.gameDir = value;
    else if (opt == "--registry-base")
        o.registryBase = value;
    else if (opt == "--proxy")
        return SplitHostPort(value, o.proxyHost, o.proxyPort);
    else if (opt == "--socks-version")
        o.socksVersion = Number(value);
    else if (opt == "--proxy-enable")
        o.proxyEnable = Number(value);
    else if (opt == "--proxy-user") {
        o.proxyUser = value;
        o.proxyUserGiven = true;
    } else if (opt == "--proxy-password") {
        o.proxyPassword = value;
        o.proxyPasswordGiven = true;
    } else if (opt == "--client")
        o.client = value;
    else if (opt == "--wait-ms")
        o.waitMs = Number(value);
    else
        return false;
    return true;
}

bool IsFlag(const std::string& opt) { return opt == "--no-block" || opt == "--no-registry" || opt == "--no-proxy"; }

bool ParseOptions(Options& o, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--") {
            o.argsGiven = true;
            o.clientArgs.assign(argv + i + 1, argv + argc);
            return true;
        }
        const char* value = IsFlag(opt) || i + 1 >= argc ? nullptr : argv[++i];
        if (!TakeOption(o, opt, value)) {
            std::fprintf(stderr, "lobby: bad option %s\n", opt.c_str());
            return false;
        }
    }
    return true;
}

struct RegKey {
    HKEY key = nullptr;
    ~RegKey()
    {
        if (key)
            RegCloseKey(key);
    }
};

bool WriteValue(const std::string& subkey, const char* name, DWORD type, const void* data, DWORD size)
{
    RegKey k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k.key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    return RegSetValueExA(k.key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool WriteText(const std::string& subkey, const char* name, const std::string& text)
{
    return WriteValue(subkey, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool WriteDword(const std::string& subkey, const char* name, DWORD value)
{
    return WriteValue(subkey, name, REG_DWORD, &value, sizeof value);
}

bool WriteRegistry(const Options& o)
{
    const std::string shareKey = o.registryBase + "\\Share";
    const std::string gameKey = o.registryBase + "\\Zuriz";
    const std::string proxyKey = shareKey + "\\Proxy";
    if (o.writePaths) {
        const std::string share = o.shareDir.empty() ? ModuleFolder() : o.shareDir;
        const std::string game = o.gameDir.empty() ? FolderOf(o.client) : o.gameDir;
        if (!WriteText(shareKey, "Path", share) || !WriteText(gameKey, "Path", game))
            return false;
    }
    if (o.disableProxy && !WriteDword(proxyKey, "ProxyEnable", 0))
        return false;
    if (o.proxyHost.empty())
        return true;
    if (!WriteDword(proxyKey, "ProxyEnable", o.proxyEnable) || !WriteText(proxyKey, "SocksServer", o.proxyHost) ||
        !WriteDword(proxyKey, "SocksPort", o.proxyPort) || !WriteDword(proxyKey, "SocksVersion", o.socksVersion))
        return false;
    if (o.proxyUserGiven && !WriteText(proxyKey, "UserName", o.proxyUser))
        return false;
    if (o.proxyPasswordGiven && !WriteText(proxyKey, "Password", o.proxyPassword))
        return false;
    return true;
}

struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
};

struct View {
    void* p = nullptr;
    ~View()
    {
        if (p)
            UnmapViewOfFile(p);
    }
};

// A block of the page file is rounded up to whole pages by Wine, so a client there could
// never see a short block; a block of another size lies in a temporary file of exactly that
// size, which every system maps as such. The file goes when the last handle closes.
HANDLE BackingFile(const Options& o)
{
    if (o.blockSize == sizeof(LaunchRecord))
        return INVALID_HANDLE_VALUE;
    char folder[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "zlb", 0, path))
        return nullptr;
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// The block lives as long as the handles that the caller keeps.
bool CreateBlock(const Options& o, Handle& file, Handle& mapping)
{
    if (o.blockSize == 0)
        return false;
    const HANDLE backing = BackingFile(o);
    if (!backing)
        return false;
    if (backing != INVALID_HANDLE_VALUE)
        file.h = backing;
    mapping.h = CreateFileMappingA(backing, nullptr, PAGE_READWRITE, 0, o.blockSize, o.blockName.c_str());
    if (!mapping.h)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return false;  // someone else's block
    View view{MapViewOfFile(mapping.h, FILE_MAP_WRITE, 0, 0, o.blockSize)};
    if (!view.p)
        return false;
    const DWORD n = o.blockSize < sizeof(LaunchRecord) ? o.blockSize : DWORD{sizeof(LaunchRecord)};
    std::memcpy(view.p, &o.record, n);
    return true;
}

// Quotes one argument so that the C runtime's command-line split gives it back unchanged.
void AppendQuoted(std::string& line, const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

int RunClient(const Options& o)
{
    std::string line;
    AppendQuoted(line, o.client);
    const std::vector<std::string> args = o.argsGiven ? o.clientArgs : std::vector<std::string>{o.blockName};
    for (const std::string& arg : args) {
        line += ' ';
        AppendQuoted(line, arg);
    }
    const std::string folder = FolderOf(o.client);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessRetrying(o.client.c_str(), line, 0, si, folder, &pi)) {
        std::fprintf(stderr, "lobby: cannot start %s (error %lu)\n", o.client.c_str(), GetLastError());
        return kClientNotStarted;
    }
    const Handle process{pi.hProcess}, thread{pi.hThread};
    if (WaitForSingleObject(pi.hProcess, o.waitMs) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, kClientTimedOut);
        WaitForSingleObject(pi.hProcess, 5000);
        return kClientTimedOut;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    SetDefaults(o);
    if (!ParseOptions(o, argc, argv))
        return kBadOptions;
    if (!WriteRegistry(o)) {
        std::fprintf(stderr, "lobby: cannot write the registry values\n");
        return kRegistryFailed;
    }
    Handle file, mapping;
    if (o.createBlock && !CreateBlock(o, file, mapping)) {
        std::fprintf(stderr, "lobby: cannot create the block %s\n", o.blockName.c_str());
        return kBlockFailed;
    }
    return RunClient(o);
}
