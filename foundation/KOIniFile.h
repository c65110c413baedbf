// CKOIniFile: an INI file held in memory, read from a file or a memory block in plain or
// encrypted form, queried and changed through calls and written back whole. Every public
// operation runs under the object's own recursive lock, so one object may be shared
// between threads. Rests on IniDocument (the contents and stored forms) and Win32 files.
#pragma once
#include <mutex>
#include <string>

#include "IniDocument.h"

class CKOIniFile {
public:
    CKOIniFile();
    // Saves a dirty object that came from a file, then frees everything.
    virtual ~CKOIniFile();
    CKOIniFile(const CKOIniFile&) = delete;
    CKOIniFile& operator=(const CKOIniFile&) = delete;

    // Saves a dirty, loaded object to its file, then empties it.
    void Clear();
    // LoadFromMemory replaces the contents and drops pending changes unsaved. LoadFromFile
    // first saves a dirty object that came from a file to that file (Clear), so that a reload
    // of the same file reads the change back.
    // saveEncrypted: write the encrypted form by default. key: the cipher key of both forms
    // (NULL: the build's default key). A text loaded encrypted is saved encrypted by
    // default whatever saveEncrypted says; only an explicit plain Save writes it plain.
    BOOL LoadFromMemory(const void* data, int size, BOOL saveEncrypted, const char* key);
    BOOL LoadFromFile(const char* path, BOOL saveEncrypted, const char* key, BOOL createIfMissing);
    // Any argument may be NULL: the remembered path, the default form, the object's key.
    // The file is replaced only after the whole new text was written; on failure the old
    // file stays whole and the object stays dirty.
    BOOL Save(const char* path, const BOOL* encrypt, const char* key);
    // Writes a copy and leaves the dirty state as it was.
    BOOL SaveAs(const char* path, BOOL encrypt, const char* key);

    int GetString(const char* section, const char* key, const char* defaultValue, char* buffer, int size);
    int GetInt(const char* section, const char* key, int defaultValue);
    void WriteString(const char* section, const char* key, const char* value);
    void WriteInt(const char* section, const char* key, int number);
    BOOL DeleteSection(const char* section);
    BOOL DeleteKey(const char* section, const char* key);
    // Double-terminated name lists; the unnamed section is not listed.
    int GetSectionNames(char* buffer, int size);
    int GetKeyNames(const char* section, char* buffer, int size);

    BOOL IsDirty();
    BOOL IsLoaded();

private:
    void ResetLocked();

    BOOL dirty = FALSE;
    std::recursive_mutex lock;
    IniDocument contents;
    std::string path;
    BOOL saveEncrypted = FALSE;
    BOOL storedEncrypted = FALSE;  // the form of the text that was loaded or last saved to path
    std::string key;
    BOOL loaded = FALSE;
};
