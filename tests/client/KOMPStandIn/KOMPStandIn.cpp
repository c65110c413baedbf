// A stand-in KOMPDll.dll for the tests of the music binding: the twelve exports in their
// WINAPI forms, each call appended as one line ("KOMPPlayFile <path> <loop>") to
// komp_calls.txt beside the DLL. Built three ways: complete, without KOMPInit, and with a
// KOMPInit that answers 0 (KOMP_INIT_ANSWER). No manager: KOMPIsValid answers 1 once
// KOMPInit answered 1.
#include <windows.h>

#include <cstdio>
#include <string>

#ifndef KOMP_INIT_ANSWER
#define KOMP_INIT_ANSWER 1
#endif

namespace {

int initialised = 0;
int mute = 0;
int nextId = 0;

std::string LogPath()
{
    HMODULE self = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&LogPath), &self);
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(self, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1) + "komp_calls.txt";
}

void Log(const std::string& line)
{
    if (FILE* file = std::fopen(LogPath().c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Text(LPCSTR path) { return path ? path : "(null)"; }

}  // namespace

extern "C" {

#ifndef KOMP_NO_INIT
int WINAPI KOMPInit()
{
    Log("KOMPInit");
    initialised = KOMP_INIT_ANSWER;
    return KOMP_INIT_ANSWER;
}
#endif

int WINAPI KOMPIsValid()
{
    Log("KOMPIsValid");
    return initialised;
}

int WINAPI KOMPPlayFile(LPCSTR path, int loop)
{
    Log("KOMPPlayFile " + Text(path) + " " + std::to_string(loop));
    return ++nextId;
}

void WINAPI KOMPStopPlayName(LPCSTR path) { Log("KOMPStopPlayName " + Text(path)); }
void WINAPI KOMPStopPlayID(int id) { Log("KOMPStopPlayID " + std::to_string(id)); }
void WINAPI KOMPCloseAll() { Log("KOMPCloseAll"); }
void WINAPI KOMPDeleteMusic(int id) { Log("KOMPDeleteMusic " + std::to_string(id)); }
void WINAPI KOMPSetVolume(int volume) { Log("KOMPSetVolume " + std::to_string(volume)); }

void WINAPI KOMPSetMute(int value)
{
    Log("KOMPSetMute " + std::to_string(value));
    mute = value;
}

int WINAPI KOMPGetMute()
{
    Log("KOMPGetMute");
    return mute;
}

void WINAPI KOMPSetVolumeF(LPCSTR path, int volume)
{
    Log("KOMPSetVolumeF " + Text(path) + " " + std::to_string(volume));
}
void WINAPI KOMPSetVolumeD(int id, int volume)
{
    Log("KOMPSetVolumeD " + std::to_string(id) + " " + std::to_string(volume));
}

}  // extern "C"
