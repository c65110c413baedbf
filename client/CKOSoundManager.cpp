// The sound manager (CKOSoundManager.h) and its registry helpers.
#include "CKOSoundManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "SoundCalls.h"
#include "TextUtils.h"

// Plays sounds by four routes and keeps small registry helpers beside them. Named waves live in
// m_waves, which owns them: each play first drops the silent ones, then reuses the entry of that
// name or opens a new one. One-shot sounds go to PlaySound, MIDI to the MCI alias "sq", and music
// to a library loaded at the first PlayMusic. m_enabled holds back waves and one-shot sounds, but
// not MIDI or music.
CKOSoundManager theSoundManager;

namespace {

// The error code is dropped, so closing "sq" when nothing is open has no effect.
void Mci(const std::string& command, HWND notify = nullptr)
{
    CurrentSoundCalls().mciSendString(command.c_str(), nullptr, 0, notify);
}

}  // namespace

CKOSoundManager::CKOSoundManager() = default;

CKOSoundManager::~CKOSoundManager()
{
    for (INT_PTR i = 0; i < m_waves.GetSize(); ++i) delete Wave(i);
    m_waves.RemoveAll();
}

// Later entries move down by one, so indexes and pointers taken before the call must not be
// reused.
void CKOSoundManager::DeleteWave(INT_PTR index)
{
    delete Wave(index);
    m_waves.RemoveAt(index);
}

void CKOSoundManager::RemoveSilentWaves()
{
    // Runs backwards because of that shift: deleting entry 1 of 3 moves entry 2 into its place,
    // and that one has already been checked.
    for (INT_PTR i = m_waves.GetSize() - 1; i >= 0; --i)
        if (Wave(i)->IsSilent())
            DeleteWave(i);
}

INT_PTR CKOSoundManager::FindWave(LPCSTR name) const
{
    for (INT_PTR i = 0; i < m_waves.GetSize(); ++i)
        if (_stricmp(Wave(i)->m_name, name) == 0)
            return i;
    return -1;
}

// Shared by files and resources, which differ only in the name and in load. A kept wave whose
// window check fails is deleted and the call ends without sound; the next call with that name
// opens a new one.
template <class Load>
void CKOSoundManager::PlayNamed(LPCSTR name, DWORD flags, Load load)
{
    RemoveSilentWaves();
    if (!m_enabled || !name)
        return;
    const INT_PTR found = FindWave(name);
    if (found >= 0) {
        m_lastReady = Wave(found)->CheckWindow();
        if (m_lastReady)
            Wave(found)->Play(flags);
        else
            DeleteWave(found);
        return;
    }
    CKOWaveSound* wave = new CKOWaveSound;
    m_lastReady = wave->m_ready;
    if (!m_lastReady) {
        delete wave;
        return;
    }
    // The name must be set before load, since OpenFile is given no path of its own.
    CopyWholeCharacters(wave->m_name, CKOWaveSound::kNameSize, name);
    if (!load(*wave)) {
        delete wave;
        return;
    }
    bool kept = true;
    try {
        m_waves.Add(wave);
    } catch (const CMemoryException&) {
        kept = false;  // the sound plays, but is not kept
    }
    wave->Play(flags);
    if (!kept)
        delete wave;
}

void CKOSoundManager::PlayWave(LPCSTR path, DWORD flags)
{
    PlayNamed(path, flags, [](CKOWaveSound& wave) { return wave.OpenFile(); });
}

// The module handle is part of the key, so equal ids from two resource modules stay apart: handle
// 4194304 and id 130 give "4194304_130".
CString CKOSoundManager::ResourceKey(UINT id)
{
    char key[48];
    std::snprintf(key, sizeof key, "%lld_%d", static_cast<long long>(reinterpret_cast<INT_PTR>(AfxGetResourceHandle())),
                  int(id));
    return key;
}

void CKOSoundManager::PlayWaveResource(UINT id, DWORD flags)
{
    PlayNamed(ResourceKey(id), flags,
              [id](CKOWaveSound& wave) { return wave.OpenResource(MAKEINTRESOURCEA(id & 0xFFFF)); });
}

void CKOSoundManager::StopNamed(LPCSTR name)
{
    const INT_PTR found = name ? FindWave(name) : -1;
    if (found < 0)
        return;
    // Does not ask m_enabled, so a wave can still be stopped after sounds are switched off.
    Wave(found)->Stop();
    DeleteWave(found);
}

void CKOSoundManager::StopWave(LPCSTR path) { StopNamed(path); }
void CKOSoundManager::StopWaveResource(UINT id) { StopNamed(ResourceKey(id)); }

void CKOSoundManager::PlaySoundResource(UINT id)
{
    if (!m_enabled)
        return;
    const SoundCalls& calls = CurrentSoundCalls();
    // A null name stops what PlaySound is still playing before the new sound starts.
    calls.playSound(nullptr, nullptr, SND_PURGE);
    calls.playSound(MAKEINTRESOURCEA(id & 0xFFFF), AfxGetResourceHandle(), SND_RESOURCE | SND_ASYNC);
}

void CKOSoundManager::PlaySoundFile(LPCSTR path)
{
    if (!m_enabled || !path)
        return;
    const SoundCalls& calls = CurrentSoundCalls();
    calls.playSound(nullptr, nullptr, SND_PURGE);
    calls.playSound(path, nullptr, SND_FILENAME | SND_ASYNC);
}

void CKOSoundManager::PlayMidi(LPCSTR path)
{
    // Frees the alias first, as MCI refuses to open a second device under a name in use.
    Mci("close sq");
    // Quoted: an unquoted path with a blank does not open.
    Mci(std::string("open \"") + (path ? path : "") + "\" type sequencer alias sq");
    // With "notify", MCI posts MM_MCINOTIFY to the main window when the piece ends.
    Mci("play sq from 0 notify", SoundMainWindow());
    m_midiPlaying = TRUE;
}

void CKOSoundManager::StopMidi()
{
    Mci("close sq");
    m_midiPlaying = FALSE;
}

int CKOSoundManager::PlayMusic(LPCSTR path, int loop)
{
    // IsValid gives 0 while the library is not bound, so a failed load is tried again at the next
    // PlayMusic. The other music calls never load it.
    if (!m_musicPlayer.IsValid())
        m_musicPlayer.Load();
    return m_musicPlayer.IsValid() ? m_musicPlayer.PlayFile(path, loop) : 0;
}

void CKOSoundManager::StopMusic(LPCSTR path)
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.StopPlayName(path);
}

void CKOSoundManager::StopMusicId(int id)
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.StopPlayID(id);
}

void CKOSoundManager::CloseAllMusic()
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.CloseAll();
}

void CKOSoundManager::SetMusicVolume(int volume)
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.SetVolume(volume);
}

void CKOSoundManager::SetMusicVolumeF(LPCSTR path, int volume)
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.SetVolumeF(path, volume);
}

void CKOSoundManager::SetMusicVolumeD(int id, int volume)
{
    if (m_musicPlayer.IsValid())
        m_musicPlayer.SetVolumeD(id, volume);
}

// --- Registry helpers ----------------------------------------------------------------------

namespace {

std::string OwnKey(LPCSTR subkey) { return std::string("Software\\Orvandelle\\") + (subkey ? subkey : ""); }

enum class ReadMiss { kKeepQuery, kGiveDefault };

// Returns 1 only if the value was read. If the key cannot be opened, both modes copy the default;
// miss decides only what happens when the key opens but the query fails. A default must hold at
// least size bytes.
int ReadValue(LPCSTR subkey, LPCSTR valueName, void* buffer, DWORD size, const void* defaultValue, ReadMiss miss)
{
    auto giveDefault = [&] {
        if (buffer && defaultValue && size)
            std::memcpy(buffer, defaultValue, size);
    };
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, OwnKey(subkey).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        giveDefault();
        return 0;
    }
    // Goes in as the buffer's capacity: an 8-byte value does not fit a size of 4, so the query
    // fails and counts as a miss.
    DWORD got = size;
    const bool read =
        ::RegQueryValueExA(key, valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &got) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    if (!read && miss == ReadMiss::kGiveDefault)
        giveDefault();
    return read ? 1 : 0;
}

}  // namespace

int RegReadValue(LPCSTR subkey, LPCSTR valueName, void* buffer, DWORD size, const void* defaultValue)
{
    return ReadValue(subkey, valueName, buffer, size, defaultValue, ReadMiss::kKeepQuery);
}

int RegReadValueDefault(LPCSTR subkey, LPCSTR valueName, void* buffer, DWORD size, const void* defaultValue)
{
    return ReadValue(subkey, valueName, buffer, size, defaultValue, ReadMiss::kGiveDefault);
}

int RegWriteValue(LPCSTR subkey, LPCSTR valueName, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    // Opens the key or creates it with its missing parents, so a first write needs no preparation.
    // For string types, size must include the terminating NUL.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, OwnKey(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return 0;
    const bool set = ::RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return set ? 1 : 0;
}
