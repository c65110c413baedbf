// CKOMusicPlayer: the music library KOMPDll.dll bound by name on first use, through the one
// DLL binding (foundation/DllBinding.h). Each operation calls its export when bound and does
// nothing (or gives 0) otherwise. Thread: the user-interface thread.
#pragma once
#include <windows.h>

#include "ClassLib.h"
#include "DllBinding.h"

class CKOMusicPlayer : public CObject {
public:
    // The exports in binding order; their index in the binding table.
    enum Export {
        kInit,
        kIsValid,
        kPlayFile,
        kStopPlayName,
        kStopPlayID,
        kCloseAll,
        kDeleteMusic,
        kSetVolume,
        kSetMute,
        kGetMute,
        kSetVolumeF,
        kSetVolumeD,
        kExportCount
    };
    // The longest path handed over, in bytes without its NUL; longer ones are cut at a
    // whole character.
    static constexpr int kMaxPath = 259;

    CKOMusicPlayer();
    // Frees the library when it is loaded.
    ~CKOMusicPlayer() override;

    // Loads the library and answers what KOMPInit answers; 0 when it cannot be loaded or has
    // no KOMPInit. Whenever it answers 0 the library is freed again, so that a later Load
    // starts afresh instead of stacking references.
    int Load();
    int IsValid();
    int PlayFile(LPCSTR path, int loop);
    void StopPlayName(LPCSTR path);
    void StopPlayID(int id);
    void CloseAll();
    void DeleteMusic(int id);
    // Volumes are 0 to 99: above 99 gives 99, below 0 gives 0.
    void SetVolume(int volume);
    void SetVolumeF(LPCSTR path, int volume);
    void SetVolumeD(int id, int volume);
    void SetMute(int mute);
    int GetMute();

    static int ClampVolume(int volume);

private:
    template <class Fn>
    Fn Entry(Export which) const
    {
        return m_library.Export<Fn>(which);
    }
    CDllBinding m_library;
};
