// The player manager; see CMusicManager.h.
#include "CMusicManager.h"

#include <atomic>
#include <new>

namespace {

// The pause between CloseAll's looks at the list.
constexpr DWORD kCloseAllPauseMs = 10;

}  // namespace

// What a sound's end reaches: the manager, until the manager cuts the link as it goes. A
// sound taken off the list plays on and may end after that, when its completion call finds
// the link cut and does nothing. Counted: the manager holds one count, each started sound
// one until its completion call returns, and the last frees the link. The link's lock is
// taken before the list's (a completion holds it around DeleteMusic), never the other way.
class CMusicManager::DoneLink {
public:
    explicit DoneLink(CMusicManager* manager) : manager_(manager) {}
    void Hold() { ++counts_; }
    void Release()
    {
        if (--counts_ == 0)
            delete this;
    }
    // Waits for a completion that is reaching the manager.
    void Cut()
    {
        CSingleLock hold(&lock_, TRUE);
        manager_ = nullptr;
    }
    void Done(int id)
    {
        CSingleLock hold(&lock_, TRUE);
        if (manager_)
            manager_->DeleteMusic(id);
    }

private:
    CCriticalSection lock_;
    CMusicManager* manager_;
    std::atomic<int> counts_{1};
};

// Runs work with the list held and returns what it returns; without the lock (no mutex) it
// does nothing and returns a value-initialized result (0, false).
template <class Work>
auto CMusicManager::WithListHeld(Work work)
{
    using Result = decltype(work());
    CSingleLock hold(&lock_, TRUE);
    if (!hold.IsLocked())
        return Result();
    return work();
}

CMusicManager::CMusicManager() : link_(new (std::nothrow) DoneLink(this))
{
    // Here, before any stream exists, rather than under the lock in the first PlayFile.
    InitDecoderTables();
}

CMusicManager::~CMusicManager()
{
    CloseAll();
    if (link_) {
        link_->Cut();
        link_->Release();
    }
    for (INT_PTR i = 0; i < entries_.GetSize(); ++i) delete entries_[i];
}

int CMusicManager::PlayFile(LPCSTR path, int loop)
{
    if (!path)
        return 0;
    return WithListHeld([&] { return AddStream(path, loop); });
}

int CMusicManager::AddStream(LPCSTR path, int loop)
{
    MusicEntry* entry = new (std::nothrow) MusicEntry{nullptr, CString(), 0};
    CMusicStream* stream = new (std::nothrow) CMusicStream;
    if (!entry || !stream || !link_) {
        delete entry;
        delete stream;
        return 0;
    }
    int id = ++nextId_;
    entry->stream = stream;
    entry->id = id;
    // Listed before it starts: a sound that could not be listed would run where neither a
    // stop nor the manager's end could reach it, and its end would call a freed manager.
    try {
        entry->name = path;
        entries_.Add(entry);
    } catch (const CException&) {
        delete stream;
        delete entry;
        return 0;
    }
    // The mute flag is not passed on: a sound started after SetMute plays unmuted, unless
    // the default volume is negative. With the list held, the entry is still the last one
    // when the open fails. The sound's count on the link is given back by its completion
    // call, which comes only when the open succeeds.
    link_->Hold();
    if (!stream->Open(path, loop, &CMusicManager::OnMusicDone, link_, id, defaultVolume_)) {
        link_->Release();
        entries_.RemoveAt(entries_.GetSize() - 1);
        delete stream;
        delete entry;
        return 0;
    }
    return id;
}

MusicEntry* CMusicManager::Find(LPCSTR path)
{
    for (INT_PTR i = 0; i < entries_.GetSize(); ++i)
        if (entries_[i]->name.CompareNoCase(path) == 0)
            return entries_[i];
    return nullptr;
}

MusicEntry* CMusicManager::Find(int id)
{
    for (INT_PTR i = 0; i < entries_.GetSize(); ++i)
        if (entries_[i]->id == id)
            return entries_[i];
    return nullptr;
}

void CMusicManager::StopPlayName(LPCSTR path)
{
    if (!path)
        return;
    WithListHeld([&] {
        for (INT_PTR i = 0; i < entries_.GetSize(); ++i)
            if (entries_[i]->name.CompareNoCase(path) == 0)
                entries_[i]->stream->Stop();
    });
}

void CMusicManager::StopPlayID(int id)
{
    WithListHeld([&] {
        if (MusicEntry* entry = Find(id))
            entry->stream->Stop();
    });
}

void CMusicManager::CloseAll()
{
    const bool stopping = WithListHeld([&] {
        for (INT_PTR i = 0; i < entries_.GetSize(); ++i) entries_[i]->stream->Stop();
        return !entries_.IsEmpty();
    });
    if (!stopping)
        return;
    while (Count() > 0) ::Sleep(kCloseAllPauseMs);
}

int CMusicManager::Count()
{
    return WithListHeld([&] { return int(entries_.GetSize()); });
}

void CMusicManager::DeleteMusic(int id)
{
    WithListHeld([&] {
        for (INT_PTR i = 0; i < entries_.GetSize(); ++i)
            if (entries_[i]->id == id) {
                delete entries_[i];
                entries_.RemoveAt(i);
                return;
            }
    });
}

void CMusicManager::SetVolume(int volume)
{
    int v = volume % 100;
    defaultVolume_ = v;
    WithListHeld([&] {
        for (INT_PTR i = 0; i < entries_.GetSize(); ++i) entries_[i]->stream->SetVolume(v);
    });
}

void CMusicManager::SetVolumeF(LPCSTR path, int volume)
{
    int v = volume % 100;
    defaultVolume_ = v;
    if (!path)
        return;
    WithListHeld([&] {
        if (MusicEntry* entry = Find(path))
            entry->stream->SetVolume(v);
    });
}

void CMusicManager::SetVolumeD(int id, int volume)
{
    int v = volume % 100;
    defaultVolume_ = v;
    WithListHeld([&] {
        if (MusicEntry* entry = Find(id))
            entry->stream->SetVolume(v);
    });
}

void CMusicManager::SetMute(int mute)
{
    mute_ = mute;
    WithListHeld([&] {
        for (INT_PTR i = 0; i < entries_.GetSize(); ++i) entries_[i]->stream->SetMute(mute);
    });
}

void CMusicManager::OnMusicDone(void* link, int id)
{
    auto* doneLink = static_cast<DoneLink*>(link);
    doneLink->Done(id);
    doneLink->Release();
}
