// The exports over the one manager; see KOMPExports.h.
#include "KOMPExports.h"

#include <atomic>
#include <new>

#include "CMusicManager.h"

namespace {
// Each export loads this pointer once and works on that copy, so a clear between the null test and
// the call cannot turn it null.
std::atomic<CMusicManager*> manager{nullptr};
}

CMusicManager* MusicManager() { return manager.load(); }

// The pointer is cleared before the delete starts, so an export called while the sounds are being
// waited for finds no manager. A second call deletes null, which does nothing.
void EndMusicManager() { delete manager.exchange(nullptr); }

void AbandonMusicManager() { manager.store(nullptr); }

int InitMusicManager(CMusicManager* made)
{
    // A manager without its lock could serialise nothing: there is none then.
    if (made && !made->HasLock()) {
        delete made;
        made = nullptr;
    }
    // The store replaces the old pointer without deleting it, so this is for when there is no
    // manager yet; KOMPInit checks that first.
    manager.store(made);
    return made ? 1 : 0;
}

int WINAPI KOMPInit()
{
    // A repeated call keeps the manager and its sounds and still reports success.
    if (manager.load())
        return 1;
    // Out of memory gives null here, which InitMusicManager turns into 0.
    return InitMusicManager(new (std::nothrow) CMusicManager);
}

int WINAPI KOMPIsValid() { return manager.load() ? 1 : 0; }

int WINAPI KOMPPlayFile(LPCSTR path, int loop)
{
    CMusicManager* m = manager.load();
    return m ? m->PlayFile(path, loop) : 0;
}

void WINAPI KOMPStopPlayName(LPCSTR path)
{
    if (CMusicManager* m = manager.load())
        m->StopPlayName(path);
}

void WINAPI KOMPStopPlayID(int id)
{
    if (CMusicManager* m = manager.load())
        m->StopPlayID(id);
}

void WINAPI KOMPCloseAll()
{
    if (CMusicManager* m = manager.load())
        m->CloseAll();
}

void WINAPI KOMPDeleteMusic(int id)
{
    if (CMusicManager* m = manager.load())
        m->DeleteMusic(id);
}

void WINAPI KOMPSetVolume(int volume)
{
    if (CMusicManager* m = manager.load())
        m->SetVolume(volume);
}

void WINAPI KOMPSetMute(int mute)
{
    if (CMusicManager* m = manager.load())
        m->SetMute(mute);
}

int WINAPI KOMPGetMute()
{
    CMusicManager* m = manager.load();
    return m ? m->GetMute() : 0;
}

void WINAPI KOMPSetVolumeF(LPCSTR path, int volume)
{
    if (CMusicManager* m = manager.load())
        m->SetVolumeF(path, volume);
}

void WINAPI KOMPSetVolumeD(int id, int volume)
{
    if (CMusicManager* m = manager.load())
        m->SetVolumeD(id, volume);
}
