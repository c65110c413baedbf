// CDataFile's parser, lookups and whole-file forms. A line ends at a CR; the cursor then moves
// past the next LF. No reader looks beyond the end of the data.
#include "DataFile.h"

#include "IniLineScanner.h"
#include "FileReplace.h"
#include "StringHelpers.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kPathLimit = 259;

void CopyCut(char* buffer, size_t size, const char* text, size_t length)
{
    if (!buffer || size == 0)
        return;
    if (length > size - 1)
        length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

}  // namespace

// The text must begin with a header; a header whose name is blank ends the reading, and so
// does a first line that is not a header. "[]" after the first header is an ordinary line.
void CDataFile::ParseLines(const char* data, size_t size)
{
    IniLineOptions options;
    options.lineEnd = IniLineOptions::LineEnd::kCrThenLf;
    options.tabsAreBlanks = true;
    options.comments = false;
    IniLineScanner scanner(data, size, options);
    bool inSection = false;
    for (IniLine line; scanner.Next(&line);) {
        const bool emptyBrackets = line.text.substr(0, 2) == "[]";
        if (line.kind == IniLine::Kind::kHeader && !(inSection && emptyBrackets)) {
            if (line.name.empty())
                return;
            sections.push_back(DataSection{std::string(line.name), {}});
            inSection = true;
            continue;
        }
        if (!inSection)
            return;
        if (line.kind == IniLine::Kind::kEmpty)
            continue;
        DataEntry entry;
        if (line.hasEquals && !line.key.empty()) {
            entry.hasKey = true;
            entry.key.assign(line.key);
            entry.hasValue = !line.value.empty();
            entry.value.assign(line.value);
        } else {
            // A line without "=" (or starting with it) is kept whole as a keyless entry.
            entry.hasValue = true;
            entry.value.assign(line.text);
        }
        sections.back().entries.push_back(std::move(entry));
    }
}

BOOL CDataFile::Parse(const char* data, size_t size)
{
    if (!data)
        return size == 0;
    try {
        ParseLines(data, size);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

const CDataFile::DataEntry* CDataFile::Find(const char* section, const char* key) const
{
    if (!section || !key)
        return nullptr;
    for (const DataSection& s : sections) {
        if (!StrEqualNoCase(s.name.c_str(), section))
            continue;
        for (const DataEntry& e : s.entries)
            if (e.hasKey && StrEqualNoCase(e.key.c_str(), key))
                return &e;
        return nullptr;  // only the first section of that name counts
    }
    return nullptr;
}

BOOL CDataFile::GetString(const char* section, const char* key, const char* def, char* buffer, size_t size) const
{
    const DataEntry* entry = Find(section, key);
    if (!entry) {
        if (def)
            CopyCut(buffer, size, def, strlen(def));
        return FALSE;
    }
    if (entry->hasValue)
        CopyCut(buffer, size, entry->value.data(), entry->value.size());
    return TRUE;
}

int CDataFile::GetInt(const char* section, const char* key, int def) const
{
    char buffer[128] = {};
    if (!GetString(section, key, nullptr, buffer, sizeof buffer))
        return def;
    return SaturateToInt(ParseDecimal(buffer).value);
}

BOOL CDataFile::Load(const char* filePath, BOOL createIfMissing)
{
    sections.clear();
    if (!filePath || strlen(filePath) > kPathLimit)
        return FALSE;
    path = filePath;
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(filePath, &bytes)) {
        if (!createIfMissing)
            return FALSE;
        // Appending creates a missing file and leaves one that exists (but cannot be read) whole.
        FILE* created = fopen(filePath, "ab");
        return created && fclose(created) == 0;
    }
    return Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

BOOL CDataFile::Save(const char* filePath)
{
    if (!filePath)
        filePath = path.empty() ? nullptr : path.c_str();
    if (!filePath)
        return FALSE;
    std::string text;
    for (const DataSection& s : sections) {
        text += "[" + s.name + "]\r\n";
        for (const DataEntry& e : s.entries) {
            if (e.hasKey)
                text += e.key + "=";
            text += e.value;
            text += "\r\n";
        }
    }
    // Written whole beside the file and then put in its place, so a failure keeps the old file.
    return DWORD(text.size()) == text.size() && WriteFileReplacing(filePath, text.data(), DWORD(text.size()));
}
