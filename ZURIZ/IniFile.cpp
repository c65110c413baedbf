// CIniFile's parser, lookups, setters, name lists and its safe save. Lines end at CR or LF;
// comparisons fold ASCII case as _stricmp does.
#include "IniFile.h"

#include "FileReplace.h"
#include "IniLineScanner.h"
#include "StringHelpers.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

int CopyOut(char* buffer, int size, const std::string& text)
{
    size_t n = text.size();
    if (n > static_cast<size_t>(size) - 1)
        n = static_cast<size_t>(size) - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n) + 1;
}

}  // namespace

CIniFile::~CIniFile() { Clear(); }

BOOL CIniFile::LoadFromFile(const char* filePath)
{
    if (!filePath)
        return FALSE;
    std::lock_guard<std::recursive_mutex> hold(lock);
    // Pending changes belong to the file they were loaded from: they are saved before anything
    // is read, so that a reload of that same file reads them back instead of the old text.
    ReplaceContentLocked();
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(filePath, &bytes))
        return FALSE;
    path = filePath;
    ParseLocked(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return TRUE;
}

BOOL CIniFile::LoadFromMemory(const char* data, size_t size)
{
    std::lock_guard<std::recursive_mutex> hold(lock);
    ReplaceContentLocked();
    if (data)
        ParseLocked(data, size);
    return TRUE;
}

// Only spaces are trimmed in this file format (tabs are text), and lines have no length limit.
void CIniFile::ParseLocked(const char* data, size_t size)
{
    IniLineScanner scanner(data, size, IniLineOptions{});
    IniSection* current = nullptr;
    for (IniLine line; scanner.Next(&line);) {
        if (line.kind == IniLine::Kind::kHeader) {
            if (!line.name.empty())
                current = &FindOrAddSection(std::string(line.name).c_str());
            continue;
        }
        // A "[" line without "]" is a broken header, not a key.
        if (line.kind != IniLine::Kind::kText || line.text.front() == '[' || line.key.empty() || line.value.empty())
            continue;
        if (!current)
            current = &FindOrAddSection(nullptr);
        SetEntry(*current, std::string(line.key), std::string(line.value));
    }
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
        sections.insert(sections.begin(), std::move(section));  // the unnamed section comes first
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
        for (const IniEntry& e : s->entries) text += e.key + "=" + e.value + "\r\n";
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
        return FALSE;  // never loaded from a file: there is nowhere to write
    std::string text = FormatLocked();
    if (!WriteFileReplacingKeepingPrevious(path.c_str(), text.data(), text.size()))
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

// A save that fails leaves the content and the dirty flag as they were, so that a later save
// writes the changes instead of an empty file. Without a file the changes have nowhere to go.
void CIniFile::ClearLocked()
{
    if (!SaveLocked() && !path.empty())
        return;
    sections.clear();
    dirty = false;
}

void CIniFile::ReplaceContentLocked()
{
    SaveLocked();
    sections.clear();
    dirty = false;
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
        for (const IniEntry& e : s->entries) names.push_back(&e.key);
    return WriteNameList(names, buffer, size);
}
