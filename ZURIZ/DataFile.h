// CDataFile: the reader of the map files' INI-style text (sections, key=value lines ending in
// CR LF), held whole in memory in file order. Window-free; no lock (one thread per object).
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class CDataFile {
public:
    CDataFile() = default;
    virtual ~CDataFile() = default;
    CDataFile(const CDataFile&) = delete;
    CDataFile& operator=(const CDataFile&) = delete;

    // Parses size bytes (no terminator needed) into an empty object. 0 only when memory ran out;
    // the sections read so far then stay.
    BOOL Parse(const char* data, size_t size);

    // 1 when the first matching section's first matching key was found. A found key without a
    // value leaves buffer as it was; a missing one copies def (when given). Copies are cut to
    // size - 1 bytes and terminated. Names and keys compare without regard to ASCII case.
    BOOL GetString(const char* section, const char* key, const char* def, char* buffer, size_t size) const;
    // The found value read as atol reads it (an empty value gives 0); def when not found.
    int GetInt(const char* section, const char* key, int def) const;

    // Whole-file forms; nothing in the game calls them. Load creates a missing file only when
    // asked and never empties one; Save replaces the file whole or leaves it as it was.
    BOOL Load(const char* path, BOOL createIfMissing);
    BOOL Save(const char* path);

private:
    struct DataEntry {
        bool hasKey = false;
        bool hasValue = false;
        std::string key;
        std::string value;
    };
    struct DataSection {
        std::string name;
        std::vector<DataEntry> entries;
    };
    void ParseLines(const char* data, size_t size);

    const DataEntry* Find(const char* section, const char* key) const;

    std::vector<DataSection> sections;
    std::string path;
};
