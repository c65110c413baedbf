// A recording stand-in for the sound calls table (client/SoundCalls.h): DirectSound objects
// and buffers that play nothing but remember what they were asked, and keep "playing" until
// the test stops them; the sound player's and MCI's calls as lines of text. Install it with a
// RecordingSoundScope; the system's table is back when the scope ends. Header only; the
// user-interface thread.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SoundCalls.h"

namespace recsound {

// Stands in for the DirectSound, PlaySound and MCI entry points and keeps what they were asked in
// one shared record. RecordingSoundScope clears that record and installs the three functions;
// CreateFake then hands out a FakeDirectSound, which makes the FakeBuffers. Buffers enter and
// leave the record's list as they are built and destroyed, so the helpers below can count or end
// the playing ones. Nothing ends by itself: a buffer plays until Stop or EndAllSounds.
class FakeBuffer;

struct Record {
    std::vector<std::string> calls;    // "PlaySound ...", "mci ..."
    // Not owned: each pointer stays valid only until that buffer's last Release, which takes it
    // off the list.
    std::vector<FakeBuffer*> buffers;  // living buffers, primary and duplicates
    int livingDevices = 0;
    HWND cooperativeWindow = nullptr;
    // Both failure switches stay on until the test clears them or a new scope resets the record.
    bool failCreate = false;     // DirectSound creation fails
    bool failDuplicate = false;  // DuplicateSoundBuffer fails
    DWORD lastDescriptionSize = 0;
    DWORD lastBufferBytes = 0;
};

// The static inside an inline function gives all translation units of the test program the same
// record.
inline Record& Recorded()
{
    static Record record;
    return record;
}

// The IUnknown part of the fakes: no other interfaces, deleted at the last Release.
template <class Interface>
class FakeUnknown : public Interface {
public:
    // Must be virtual: Release deletes through this base, and the derived destructors keep the
    // record's list and device count right.
    virtual ~FakeUnknown() = default;
    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    STDMETHOD_(ULONG, Release)() override
    {
        // Kept in a local because the member is gone after delete this.
        const ULONG left = --references;
        if (!left)
            delete this;
        return left;
    }

private:
    // Starts at one, the creator's own reference, so a single Release without an AddRef destroys
    // the object.
    ULONG references = 1;
};

class FakeBuffer : public FakeUnknown<IDirectSoundBuffer> {
public:
    explicit FakeBuffer(DWORD bytes) : data(bytes) { Recorded().buffers.push_back(this); }
    ~FakeBuffer() override
    {
        auto& list = Recorded().buffers;
        // Finds nothing, harmlessly, when a new scope has cleared the list in the meantime.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return DS_OK; }
    STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override
    {
        // Play and write cursor are the same stored value, which moves only through
        // SetCurrentPosition, not with time. Either pointer may be null.
        if (play)
            *play = position;
        if (write)
            *write = position;
        return DS_OK;
    }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return DS_OK; }
    STDMETHOD(GetVolume)(LPLONG) override { return DS_OK; }
    STDMETHOD(GetPan)(LPLONG) override { return DS_OK; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return DS_OK; }
    // Looping is reported only while playing; the flags of the last Play outlive Stop but no
    // longer show.
    STDMETHOD(GetStatus)(LPDWORD status) override
    {
        *status = playing ? (DSBSTATUS_PLAYING | (flags & DSBPLAY_LOOPING ? DSBSTATUS_LOOPING : 0)) : 0;
        return DS_OK;
    }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DS_OK; }
    STDMETHOD(Lock)
    (DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second, LPDWORD secondBytes, DWORD) override
    {
        // The range is not wrapped round to the start, so there is never a second part. In a
        // 100-byte buffer, offset 60 with 40 bytes is granted, with 41 refused.
        if (offset + bytes > data.size())
            return DSERR_INVALIDPARAM;
        *first = data.data() + offset;
        *firstBytes = bytes;
        if (second)
            *second = nullptr;
        if (secondBytes)
            *secondBytes = 0;
        return DS_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD, DWORD playFlags) override
    {
        playing = true;
        flags = playFlags;
        // Counts every call, also one on a buffer that is already playing; the position is left
        // alone.
        ++plays;
        return DS_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD at) override
    {
        position = at;
        return DS_OK;
    }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return DS_OK; }
    STDMETHOD(SetVolume)(LONG) override { return DS_OK; }
    STDMETHOD(SetPan)(LONG) override { return DS_OK; }
    STDMETHOD(SetFrequency)(DWORD) override { return DS_OK; }
    STDMETHOD(Stop)() override
    {
        playing = false;
        return DS_OK;
    }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
    STDMETHOD(Restore)() override { return DS_OK; }

    // Zeroed at the start. Lock hands out pointers into it, so it must not be resized while a
    // caller holds one.
    std::vector<BYTE> data;
    bool playing = false;
    DWORD flags = 0;
    DWORD position = 0;
    int plays = 0;
};

class FakeDirectSound : public FakeUnknown<IDirectSound> {
public:
    FakeDirectSound() { ++Recorded().livingDevices; }
    ~FakeDirectSound() override { --Recorded().livingDevices; }
    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override
    {
        Recorded().lastDescriptionSize = description->dwSize;
        Recorded().lastBufferBytes = description->dwBufferBytes;
        *out = new FakeBuffer(description->dwBufferBytes);
        return DS_OK;
    }
    STDMETHOD(GetCaps)(LPDSCAPS) override { return DS_OK; }
    // The duplicate has the original's size but zeroed storage of its own, and starts stopped. The
    // original must be a FakeBuffer, since the cast is unchecked.
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER out) override
    {
        if (Recorded().failDuplicate)
            return DSERR_OUTOFMEMORY;
        *out = new FakeBuffer(DWORD(static_cast<FakeBuffer*>(original)->data.size()));
        return DS_OK;
    }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD) override
    {
        Recorded().cooperativeWindow = window;
        return DS_OK;
    }
    STDMETHOD(Compact)() override { return DS_OK; }
    STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return DS_OK; }
    STDMETHOD(SetSpeakerConfig)(DWORD) override { return DS_OK; }
    STDMETHOD(Initialize)(LPCGUID) override { return DS_OK; }
};

inline HRESULT WINAPI CreateFake(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN)
{
    if (Recorded().failCreate) {
        *out = nullptr;
        return DSERR_NODRIVER;
    }
    *out = new FakeDirectSound;
    return DS_OK;
}

// Words come in a fixed order whatever the flags: resource 5 of a module, played with SND_RESOURCE
// and SND_ASYNC, gives "PlaySound #5 module resource async".
inline BOOL WINAPI RecordPlaySound(LPCSTR sound, HMODULE module, DWORD flags)
{
    // Null is tested first, as it would also pass for a resource number; a number must be caught
    // before it is read as a string.
    std::string line = "PlaySound ";
    if (!sound)
        line += "-";
    else if (IS_INTRESOURCE(sound))
        line.append("#").append(std::to_string(reinterpret_cast<ULONG_PTR>(sound)));
    else
        line += sound;
    line += module ? " module" : " -";
    if (flags & SND_PURGE)
        line += " purge";
    if (flags & SND_RESOURCE)
        line += " resource";
    if (flags & SND_FILENAME)
        line += " file";
    if (flags & SND_ASYNC)
        line += " async";
    Recorded().calls.push_back(line);
    return TRUE;
}

// Every command succeeds with an empty answer. A notify window only adds " (window)" to the line;
// no message is sent to it.
inline MCIERROR WINAPI RecordMci(LPCSTR command, LPSTR answer, UINT answerSize, HWND notify)
{
    std::string line = "mci ";
    line.append(command).append(notify ? " (window)" : "");
    Recorded().calls.push_back(line);
    if (answer && answerSize)
        answer[0] = '\0';
    return 0;
}

// The buffers that play now.
inline int PlayingBuffers()
{
    int n = 0;
    for (FakeBuffer* b : Recorded().buffers) n += b->playing ? 1 : 0;
    return n;
}

// Every buffer has played to its end.
inline void EndAllSounds()
{
    // Flags, position and play counts stay, and looping buffers end too.
    for (FakeBuffer* b : Recorded().buffers) b->playing = false;
}

class RecordingSoundScope {
public:
    RecordingSoundScope()
    {
        // Release fakes of an earlier scope before this: the device count restarts at 0, so a late
        // release would take it to -1.
        Recorded() = Record{};
        previous_ = SetSoundCalls({CreateFake, RecordPlaySound, RecordMci});
    }
    // Only the table goes back; the record can still be read until the next scope clears it.
    ~RecordingSoundScope() { SetSoundCalls(previous_); }
    RecordingSoundScope(const RecordingSoundScope&) = delete;
    RecordingSoundScope& operator=(const RecordingSoundScope&) = delete;

private:
    SoundCalls previous_;
};

}  // namespace recsound
