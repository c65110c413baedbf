// CIniFile's parser, lookups, setters, name lists and its safe save. Lines end at CR or LF;
// comparisons fold ASCII case as _stricmp does.
#include "IniFile.h"

#include "StringHelpers.h"
#include "TextNumbers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Only spaces are trimmed in this file format; tabs are part of the text.
std::string TrimSpaces(const char* begin, const char* end)
{
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return std::string(begin, end);
}

int CopyOut(char* buffer, int size, const std::string& text)
{
    size_t n = text.size();
    if (n > static_cast<size_t>(size) - 1)
        n = static_cast<size_t>(size) - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n) + 1;
}

bool RemoveIfPresent(const std::string& file) { return remove(file.c_str()) == 0 || errno == ENOENT; }

bool WriteWhole(const std::string& file, const char* data, size_t size)
{
    FILE* f = fopen(file.c_str(), "wb");
    if (!f)
        return false;
    bool written = fwrite(data, 1, size, f) == size;
    bool closed = fclose(f) == 0;
    return written && closed;
}

} // namespace

BOOL ReplaceFileSafely(const std::string& path, const char* data, size_t size)
{
    const std::string next = path + ".x", previous = path + ".y";
    if (!WriteWhole(next, data, size)) {
        remove(next.c_str());
        return FALSE;
    }
    if (!RemoveIfPresent(previous)) {
        remove(next.c_str());
        return FALSE;
    }
    bool hadFile = rename(path.c_str(), previous.c_str()) == 0;
    if (!hadFile && errno != ENOENT) {
        remove(next.c_str());
        return FALSE;
    }
    if (rename(next.c_str(), path.c_str()) != 0) {
        if (hadFile)
            rename(previous.c_str(), path.c_str());
        remove(next.c_str());
        return FALSE;
    }
    return TRUE;
}

CIniFile::~CIniFile() { Clear(); }

namespace {

// The whole file, or false when it cannot be opened or read whole.
bool ReadWhole(const char* filePath, std::string& text)
{
    FILE* f = fopen(filePath, "rb");
    if (!f)
        return false;
    bool whole = false;
    if (fseek(f, 0, SEEK_END) == 0) {
        long size = ftell(f);
        if (size >= 0 && fseek(f, 0, SEEK_SET) == 0) {
            std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
            if (data && fread(data.get(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size)) {
                text.assign(data.get(), static_cast<size_t>(size));
                whole = true;
            }
        }
    }
    fclose(f);
    return whole;
}

} // namespace

BOOL CIniFile::LoadFromFile(const char* filePath)
{
    if (!filePath)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(lock);
    std::string text;
    bool whole = ReadWhole(filePath, text);
    // Pending changes belong to the file they were loaded from: save them before the path moves.
    ClearLocked();
    if (!whole)
        return FALSE;
    path = filePath;
    return LoadFromMemory(text.data(), text.size());
}

BOOL CIniFile::LoadFromMemory(const char* data, size_t size)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    ClearLocked();
    dirty = false;
    if (!data)
        return TRUE;
    IniSection* current = nullptr;
    const char* end = data + size;
    for (const char* line = data; line < end;) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        ParseLine(line, lineEnd, current);
        line = lineEnd + 1;
    }
    return TRUE;
}

void CIniFile::ParseLine(const char* p, const char* end, IniSection*& current)
{
    while (p < end && *p == ' ')
        ++p;
    if (p == end || *p == ';')
        return;
    if (*p == '[') {
        const char* close = static_cast<const char*>(memchr(p + 1, ']', static_cast<size_t>(end - p - 1)));
        if (!close)
            return;
        std::string name = TrimSpaces(p + 1, close);
        if (!name.empty())
            current = &FindOrAddSection(name.c_str());
        return;
    }
    const char* equals = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(end - p)));
    if (!equals)
        return;
    const char* valueEnd = static_cast<const char*>(memchr(equals + 1, ';', static_cast<size_t>(end - equals - 1)));
    std::string key = TrimSpaces(p, equals);
    std::string value = TrimSpaces(equals + 1, valueEnd ? valueEnd : end);
    if (key.empty() || value.empty())
        return;
    if (!current)
        current = &FindOrAddSection(nullptr);
    SetEntry(*current, key, value);
}

CIniFile::IniSection* CIniFile::FindSection(const char* name)
{
    for (auto& s : sections) {
        if (!name ? !s->named : (s->named && StrEqualNoCase(s->name.c_str(), name)))
            return s.get();
    }
    return nullptr;
}

CIniFile::IniSection& CIniFile::FindOrAddSection(const char* name)
{
    if (IniSection* found = FindSection(name))
        return *found;
    auto section = std::make_unique<IniSection>();
    IniSection& added = *section;
    if (name) {
        section->named = true;
        section->name = name;
        sections.push_back(std::move(section));
    } else {
        sections.insert(sections.begin(), std::move(section)); // the unnamed section comes first
    }
    return added;
}

void CIniFile::SetEntry(IniSection& section, const std::string& key, const std::string& value)
{
    for (IniEntry& e : section.entries) {
        if (StrEqualNoCase(e.key.c_str(), key.c_str())) {
            e.value = value;
            return;
        }
    }
    section.entries.push_back(IniEntry{key, value});
}

int CIniFile::GetString(const char* section, const char* key, const char* def, char* buffer, int size)
{
    if (size <= 0 || !buffer)
        return 0;
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (IniSection* s = FindSection(section); s && key) {
        for (const IniEntry& e : s->entries)
            if (StrEqualNoCase(e.key.c_str(), key))
                return CopyOut(buffer, size, e.value);
    }
    return def ? CopyOut(buffer, size, def) : 0;
}

int CIniFile::GetInt(const char* section, const char* key, int def)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (IniSection* s = FindSection(section); s && key) {
        for (const IniEntry& e : s->entries)
            if (StrEqualNoCase(e.key.c_str(), key))
                return SaturateToInt(ParseDecimal(e.value.c_str()).value);
    }
    return def;
}

void CIniFile::SetString(const char* section, const char* key, const char* value)
{
    if (!key || !value)
        return;
    std::lock_guard<std::recursive_mutex> hold(lock);
    dirty = true;
    SetEntry(FindOrAddSection(section), key, value);
}

void CIniFile::SetInt(const char* section, const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetString(section, key, text);
}

std::string CIniFile::FormatLocked() const
{
    std::string text;
    for (const auto& s : sections) {
        if (s->named)
            text += "\r\n[" + s->name + "]\r\n";
        for (const IniEntry& e : s->entries)
            text += e.key + "=" + e.value + "\r\n";
    }
    return text;
}

std::string CIniFile::FormatText()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    return FormatLocked();
}

BOOL CIniFile::IsDirty()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    return dirty;
}

BOOL CIniFile::SaveLocked()
{
    if (!dirty)
        return TRUE;
    if (path.empty())
        return FALSE; // never loaded from a file: there is nowhere to write
    std::string text = FormatLocked();
    if (!ReplaceFileSafely(path, text.data(), text.size()))
        return FALSE;
    dirty = false;
    return TRUE;
}

BOOL CIniFile::Save()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    return SaveLocked();
}

BOOL CIniFile::SaveNow()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    bool wasDirty = dirty;
    dirty = true;
    BOOL saved = SaveLocked();
    dirty = wasDirty;
    return saved;
}

void CIniFile::ClearLocked()
{
    SaveLocked();
    sections.clear();
}

void CIniFile::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    ClearLocked();
}

int CIniFile::WriteNameList(const std::vector<const std::string*>& names, char* buffer, int size)
{
    if (!buffer || size < 2 || names.empty())
        return 0;
    int pos = 0;
    for (const std::string* name : names) {
        int length = static_cast<int>(name->size());
        if (size - pos < length + 2) {
            int nulls = size - pos >= 2 ? 2 : 1;
            memset(buffer + pos, 0, static_cast<size_t>(nulls));
            return pos + nulls;
        }
        memcpy(buffer + pos, name->c_str(), static_cast<size_t>(length) + 1);
        pos += length + 1;
    }
    buffer[pos++] = '\0';
    return pos;
}

int CIniFile::GetSectionNames(char* buffer, int size)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    std::vector<const std::string*> names;
    for (const auto& s : sections)
        if (s->named)
            names.push_back(&s->name);
    return WriteNameList(names, buffer, size);
}

int CIniFile::GetKeyNames(const char* section, char* buffer, int size)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    std::vector<const std::string*> names;
    if (IniSection* s = FindSection(section))
        for (const IniEntry& e : s->entries)
            names.push_back(&e.key);
    return WriteNameList(names, buffer, size);
}
