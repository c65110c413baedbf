// CIniFile: the game's own INI file (config.ini, local.ini, the skin's Skin.ini), held whole in
// memory, guarded by its own lock, and written back by a safe replacement through the companion
// files path.x (the new content) and path.y (the previous content). Window-free: C files only.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CIniFile {
public:
    CIniFile() = default;
    // Writes pending changes (Clear) before it goes.
    virtual ~CIniFile();
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;

    // Saves pending changes to the file they came from, then reads the whole file and parses
    // it (a reload of that file reads the changes back). 0 when the file cannot be read whole
    // (the object is then left empty, the path kept).
    BOOL LoadFromFile(const char* path);
    // Saves pending changes, empties the object and parses size bytes of INI text. The bytes
    // are not changed; lines of any length are read whole. Always 1.
    BOOL LoadFromMemory(const char* data, size_t size);

    // Bytes written, terminator included: the found value or else def, cut to size - 1 bytes.
    // 0 when size is 0, or when the key is missing and there is no default. A null section
    // names the keys given before the first header.
    int GetString(const char* section, const char* key, const char* def, char* buffer, int size);
    int GetInt(const char* section, const char* key, int def);
    void SetString(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, int value);

    // Writes the file when there are changes. 1 when written or nothing to write; 0 when any
    // step of the replacement failed: the file then holds its previous content, no companion
    // file of this save is left behind, and the object stays dirty.
    BOOL Save();
    // Writes the file now whatever the changes; the dirty flag is then what it was before.
    BOOL SaveNow();
    // Save, then forget every section. When the save to the file fails, nothing is forgotten:
    // the content stays with its dirty flag for a later save.
    void Clear();

    // NUL-separated name lists ending in a second NUL; the result counts the bytes written.
    int GetSectionNames(char* buffer, int size);
    int GetKeyNames(const char* section, char* buffer, int size);

    // The text that Save writes.
    std::string FormatText();
    BOOL IsDirty();

private:
    struct IniEntry {
        std::string key;
        std::string value;
    };
    struct IniSection {
        bool named = false;
        std::string name;
        std::vector<IniEntry> entries;
    };

    void ParseLocked(const char* data, size_t size);
    IniSection* FindSection(const char* name);
    IniSection& FindOrAddSection(const char* name);
    static void SetEntry(IniSection& section, const std::string& key, const std::string& value);
    void ClearLocked();
    // Saves pending changes, then empties the object whether or not that save succeeded:
    // the start of every load, whose content replaces the old.
    void ReplaceContentLocked();
    BOOL SaveLocked();
    std::string FormatLocked() const;
    static int WriteNameList(const std::vector<const std::string*>& names, char* buffer, int size);

    std::recursive_mutex lock;
    bool dirty = false;
    std::vector<std::unique_ptr<IniSection>> sections;
    std::string path;
};
