// The music library binding (CKOMusicPlayer.h). The exports take their arguments in the
// standard Windows calling convention: the callee removes them.
#include "CKOMusicPlayer.h"

#include <string>

#include "TextUtils.h"

namespace {

const char* const kExportNames[CKOMusicPlayer::kExportCount] = {
    "KOMPInit",        "KOMPIsValid",   "KOMPPlayFile", "KOMPStopPlayName", "KOMPStopPlayID", "KOMPCloseAll",
    "KOMPDeleteMusic", "KOMPSetVolume", "KOMPSetMute",  "KOMPGetMute",      "KOMPSetVolumeF", "KOMPSetVolumeD"};

using NoArgIntFn = int(WINAPI*)();
using NoArgFn = void(WINAPI*)();
using IntFn = void(WINAPI*)(int);
using IntIntFn = void(WINAPI*)(int, int);
using PathFn = void(WINAPI*)(LPCSTR);
using PathIntFn = void(WINAPI*)(LPCSTR, int);
using PlayFileFn = int(WINAPI*)(LPCSTR, int);

// The path as the library takes it: at most kMaxPath bytes, ending at a whole character.
std::string LibraryPath(LPCSTR path)
{
    char cut[CKOMusicPlayer::kMaxPath + 1];
    CopyWholeCharacters(cut, sizeof cut, path);
    return cut;
}

}  // namespace

// Every export is optional: a library lacking some still binds, and what it lacks does nothing.
CKOMusicPlayer::CKOMusicPlayer() : m_library("KOMPDll.dll", kExportNames, 0, kExportCount) {}

CKOMusicPlayer::~CKOMusicPlayer() { m_library.Unload(); }

int CKOMusicPlayer::Load()
{
    if (!m_library.Bind()) {
        m_library.Unload();  // forget the failure: the library may be there at the next call
        return 0;
    }
    const NoArgIntFn init = Entry<NoArgIntFn>(kInit);
    const int result = init ? init() : 0;
    if (!result)
        m_library.Unload();
    return result;
}

int CKOMusicPlayer::IsValid()
{
    const NoArgIntFn call = Entry<NoArgIntFn>(kIsValid);
    return call ? call() : 0;
}

int CKOMusicPlayer::PlayFile(LPCSTR path, int loop)
{
    const PlayFileFn call = Entry<PlayFileFn>(kPlayFile);
    return call ? call(LibraryPath(path).c_str(), loop) : 0;
}

void CKOMusicPlayer::StopPlayName(LPCSTR path)
{
    if (const PathFn call = Entry<PathFn>(kStopPlayName))
        call(LibraryPath(path).c_str());
}

void CKOMusicPlayer::StopPlayID(int id)
{
    if (const IntFn call = Entry<IntFn>(kStopPlayID))
        call(id);
}

void CKOMusicPlayer::CloseAll()
{
    if (const NoArgFn call = Entry<NoArgFn>(kCloseAll))
        call();
}

void CKOMusicPlayer::DeleteMusic(int id)
{
    if (const IntFn call = Entry<IntFn>(kDeleteMusic))
        call(id);
}

int CKOMusicPlayer::ClampVolume(int volume) { return volume < 0 ? 0 : volume > 99 ? 99 : volume; }

void CKOMusicPlayer::SetVolume(int volume)
{
    if (const IntFn call = Entry<IntFn>(kSetVolume))
        call(ClampVolume(volume));
}

void CKOMusicPlayer::SetVolumeF(LPCSTR path, int volume)
{
    if (const PathIntFn call = Entry<PathIntFn>(kSetVolumeF))
        call(LibraryPath(path).c_str(), ClampVolume(volume));
}

void CKOMusicPlayer::SetVolumeD(int id, int volume)
{
    if (const IntIntFn call = Entry<IntIntFn>(kSetVolumeD))
        call(id, ClampVolume(volume));
}

void CKOMusicPlayer::SetMute(int mute)
{
    if (const IntFn call = Entry<IntFn>(kSetMute))
        call(mute);
}

int CKOMusicPlayer::GetMute()
{
    const NoArgIntFn call = Entry<NoArgIntFn>(kGetMute);
    return call ? call() : 0;
}
