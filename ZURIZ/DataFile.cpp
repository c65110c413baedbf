// CDataFile's parser, lookups and whole-file forms. A line ends at a CR; the cursor then moves
// past the next LF. No reader looks beyond the end of the data.
#include "DataFile.h"

#include "FileReplace.h"
#include "StringHelpers.h"
#include "TextNumbers.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kPathLimit = 259;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CopyCut(char* buffer, size_t size, const char* text, size_t length)
{
    if (!buffer || size == 0)
        return;
    if (length > size - 1)
        length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = '\0';
}

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

} // namespace

// Walks the data with one cursor; both line readers of the syntax live here.
class CDataFile::Reader {
public:
    Reader(const char* data, size_t size, std::vector<DataSection>& out) : p(data), end(data + size), sections(out) {}

    void Run()
    {
        while (ReadHeader())
            ReadEntries();
    }

private:
    const char* p;
    const char* end;
    std::vector<DataSection>& sections;

    void SkipBlanks()
    {
        while (p < end && IsBlank(*p))
            ++p;
    }
    const char* LineEnd(const char* from) const
    {
        const char* cr = static_cast<const char*>(memchr(from, '\r', static_cast<size_t>(end - from)));
        return cr ? cr : end;
    }
    // Moves past the CR of the current line and then past the next LF.
    void NextLine()
    {
        p = LineEnd(p);
        if (p == end)
            return;
        const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        p = lf ? lf + 1 : end;
    }
    // "[" with a "]" before the line's CR and at least one byte between them.
    bool AtHeader() const
    {
        if (p >= end || *p != '[')
            return false;
        const char* lineEnd = LineEnd(p);
        const char* close = static_cast<const char*>(memchr(p + 1, ']', static_cast<size_t>(lineEnd - (p + 1))));
        return close && close > p + 1;
    }

    bool ReadHeader()
    {
        SkipBlanks();
        if (p >= end || *p != '[')
            return false;
        ++p;
        SkipBlanks();
        const char* nameStart = p;
        while (p < end && *p != ']' && *p != '\r')
            ++p;
        if (p >= end || *p != ']' || p == nameStart)
            return false;
        const char* nameEnd = p;
        while (nameEnd > nameStart && IsBlank(nameEnd[-1]))
            --nameEnd;
        sections.push_back(DataSection{std::string(nameStart, nameEnd), {}});
        NextLine();
        return true;
    }

    void ReadEntries()
    {
        for (;;) {
            SkipBlanks();
            if (p >= end || AtHeader())
                return;
            ReadEntry();
            NextLine();
        }
    }

    void ReadEntry()
    {
        const char* lineEnd = LineEnd(p);
        if (p == lineEnd)
            return; // empty after its blanks: no entry
        DataEntry entry;
        const char* equals = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(lineEnd - p)));
        if (equals && equals > p) {
            const char* keyEnd = equals;
            while (keyEnd > p && IsBlank(keyEnd[-1]))
                --keyEnd;
            entry.hasKey = true;
            entry.key.assign(p, keyEnd);
            const char* value = equals + 1;
            while (value < lineEnd && IsBlank(*value))
                ++value;
            const char* valueEnd = lineEnd;
            while (valueEnd > value && IsBlank(valueEnd[-1]))
                --valueEnd;
            entry.hasValue = valueEnd > value;
            entry.value.assign(value, valueEnd);
        } else {
            // A line without "=" (or starting with it) is kept whole as a keyless entry.
            entry.hasValue = true;
            entry.value.assign(p, lineEnd);
        }
        sections.back().entries.push_back(std::move(entry));
    }
};

BOOL CDataFile::Parse(const char* data, size_t size)
{
    if (!data)
        return size == 0;
    try {
        Reader(data, size, sections).Run();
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
        return nullptr; // only the first section of that name counts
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
    FileHandle file(fopen(filePath, "rb"));
    if (!file) {
        if (!createIfMissing)
            return FALSE;
        // Appending creates a missing file and never empties one that only refused reading.
        FileHandle created(fopen(filePath, "ab"));
        return created != nullptr;
    }
    if (fseek(file.get(), 0, SEEK_END) != 0)
        return FALSE;
    long size = ftell(file.get());
    if (size < 0 || fseek(file.get(), 0, SEEK_SET) != 0)
        return FALSE;
    if (size == 0)
        return TRUE;
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!data)
        return FALSE;
    if (fread(data.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size))
        return FALSE;
    return Parse(data.get(), static_cast<size_t>(size));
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
