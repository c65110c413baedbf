// CMusicManager: the music library's list of playing sounds. It gives each sound its id,
// passes stop, volume and mute requests on to the sounds, and takes a sound off the list
// when its output thread reports the end (OnMusicDone). A sound taken off the list may end
// after the manager: its end then reaches nothing. Rests on classlib (locks, array,
// strings) and CMusicStream.
#pragma once
#include "CMusicStream.h"
#include "CString.h"
#include "Containers.h"
#include "Synchronization.h"

struct MusicEntry {
    CMusicStream* stream;  // frees itself; not owned by the entry
    CString name;          // the path as the caller gave it
    int id;
};
typedef CArray<MusicEntry*, MusicEntry*> CMusicEntryArray;

class CMusicManager {
public:
    CMusicManager();
    // Stops every listed sound and waits until all have ended; a sound taken off the list
    // plays on, and its end no longer reaches the manager.
    virtual ~CMusicManager();
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    // The new sound's id (1, 2, 3, ... in call order, also used up by a failure), or 0.
    int PlayFile(LPCSTR path, int loop);
    // Every sound of that file name, compared without case and double-byte aware.
    void StopPlayName(LPCSTR path);
    void StopPlayID(int id);
    // Stops every sound and waits, pausing between looks, until the list is empty.
    void CloseAll();
    // Takes the sound off the list; it plays on and frees itself.
    void DeleteMusic(int id);
    // Volumes are reduced modulo 100 (the sign kept) and become the default of new sounds.
    void SetVolume(int volume);
    void SetVolumeF(LPCSTR path, int volume);
    void SetVolumeD(int id, int volume);
    // The listed sounds' mute flag; sounds started later play unmuted.
    void SetMute(int mute);
    int GetMute() const { return mute_; }
    int Count();
    // False when its mutex could not be made: then no list operation could hold the lock,
    // and each does nothing.
    bool HasLock() const { return lock_.m_hObject != nullptr; }

    // The completion function every sound gets, with the manager's DoneLink as its context:
    // takes the sound's entry off the list while the manager is there.
    static void OnMusicDone(void* link, int id);

protected:
    // Kept here so that a test can stand a manager without it, as when the mutex could not
    // be made (classlib's CMutex then holds a null handle).
    CMutex lock_;

private:
    class DoneLink;

    template <class Work>
    auto WithListHeld(Work work);
    // PlayFile's work with the list held.
    int AddStream(LPCSTR path, int loop);
    MusicEntry* Find(LPCSTR path);
    MusicEntry* Find(int id);

    DoneLink* link_;  // null when it could not be made: then no sound plays
    CMusicEntryArray entries_;
    int nextId_ = 0;
    int mute_ = 0;
    int defaultVolume_ = 100;
};
