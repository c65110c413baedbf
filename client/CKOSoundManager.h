// CKOSoundManager: the framework's sound effects through DirectSound (CKOWaveSound, up to
// nine overlapping instances of one sound), system sounds, MIDI through the MCI sequencer,
// and music through the music library binding (CKOMusicPlayer). The one instance is
// theSoundManager, built at start and destroyed at exit. Everything goes through the sound
// calls table (SoundCalls.h); every failure is silent. Thread: the user-interface thread.
#pragma once
#include <windows.h>

#include "CKOMusicPlayer.h"
#include "CKOWaveSound.h"
#include "ClassLib.h"

class CKOSoundManager {
public:
    CKOSoundManager();
    virtual ~CKOSoundManager();
    CKOSoundManager(const CKOSoundManager&) = delete;
    CKOSoundManager& operator=(const CKOSoundManager&) = delete;

    // Flags: 1 loops.
    void PlayWave(LPCSTR path, DWORD flags);
    void PlayWave(const CString& path, DWORD flags) { PlayWave(LPCSTR(path), flags); }
    void PlayWaveLooped(LPCSTR path) { PlayWave(path, 1); }
    void PlayWaveLooped(const CString& path) { PlayWave(path, 1); }
    void PlayWaveResource(UINT id, DWORD flags);
    void PlayWaveResourceLooped(UINT id) { PlayWaveResource(id, 1); }
    void StopWave(LPCSTR path);
    void StopWave(const CString& path) { StopWave(LPCSTR(path)); }
    void StopWaveResource(UINT id);

    void PlaySoundResource(UINT id);
    void PlaySoundFile(LPCSTR path);
    void PlaySoundFile(const CString& path) { PlaySoundFile(LPCSTR(path)); }

    void PlayMidi(LPCSTR path);
    void PlayMidi(const CString& path) { PlayMidi(LPCSTR(path)); }
    void StopMidi();

    // The id of the music started, 0 when none (no library, or it did not start).
    int PlayMusic(LPCSTR path, int loop = 0);
    int PlayMusic(const CString& path, int loop = 0) { return PlayMusic(LPCSTR(path), loop); }
    void StopMusic(LPCSTR path);
    void StopMusic(const CString& path) { StopMusic(LPCSTR(path)); }
    void StopMusicId(int id);
    void CloseAllMusic();
    void SetMusicVolume(int volume);
    void SetMusicVolumeF(LPCSTR path, int volume);
    void SetMusicVolumeF(const CString& path, int volume) { SetMusicVolumeF(LPCSTR(path), volume); }
    void SetMusicVolumeD(int id, int volume);

    // The resource key of a wave resource: "<resource library handle>_<id>", the handle in
    // decimal at its full pointer width.
    static CString ResourceKey(UINT id);

    BOOL m_enabled = TRUE;
    BOOL m_midiPlaying = FALSE;
    CPtrArray m_waves;  // CKOWaveSound*
    BOOL m_lastReady = FALSE;
    CKOMusicPlayer m_musicPlayer;

private:
    CKOWaveSound* Wave(INT_PTR index) const { return static_cast<CKOWaveSound*>(m_waves.GetAt(index)); }
    void DeleteWave(INT_PTR index);
    void RemoveSilentWaves();
    INT_PTR FindWave(LPCSTR name) const;
    // Plays a known sound, or makes, loads (through load) and keeps a new one.
    template <class Load>
    void PlayNamed(LPCSTR name, DWORD flags, Load load);
    void StopNamed(LPCSTR name);
};

extern CKOSoundManager theSoundManager;

// Registry values under HKEY_CURRENT_USER "Software\Orvandelle\<subkey>". Each closes the
// key on every path. RegReadValue: 1 read; 0 when the key cannot be opened (buffer = size
// bytes of defaultValue) or the value cannot be read (buffer as the query left it).
int RegReadValue(LPCSTR subkey, LPCSTR valueName, void* buffer, DWORD size, const void* defaultValue);
// As RegReadValue, but a failed read also gives the default.
int RegReadValueDefault(LPCSTR subkey, LPCSTR valueName, void* buffer, DWORD size, const void* defaultValue);
// 1 only when the value was set.
int RegWriteValue(LPCSTR subkey, LPCSTR valueName, DWORD type, const void* data, DWORD size);
