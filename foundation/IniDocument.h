// The contents of an INI file in memory (sections of key/value texts in file order), its
// line syntax, its saved text and its stored forms (plain, or a magic word followed by the
// text under the block cipher). Portable core over bytes in memory; CKOIniFile puts the
// lock, the file and the dirty state around it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "KOBaseTypes.h"

struct IniLine;

struct IniKey {
    std::string key;
    std::string value;
    bool hasValue = true;  // false for a value too long to store: it reads as "" and is not saved
};

struct IniSection {
    bool named = false;  // the unnamed section holds the keys before the first section line
    std::string name;
    std::vector<IniKey> keys;
};

class IniDocument {
public:
    // Lines of this length or more make the whole load fail.
    static constexpr size_t kMaxLineLength = 8190;
    // Keys and section names longer than this are not written; longer values are not stored.
    static constexpr size_t kMaxNameLength = 8192;
    static constexpr size_t kMaxValueLength = 8191;

    enum class ParseResult { kOk, kLineTooLong };
    // Applies every line of text (length bytes, no zero byte) to the contents. The lines
    // read before a too-long line stay applied.
    ParseResult Parse(const char* text, size_t length);
    std::string Serialize() const;
    void Clear() { sections.clear(); }

    // NULL names the unnamed section; a NULL key matches nothing. First match, ASCII letter
    // case ignored.
    IniSection* FindSection(const char* name);
    const IniSection* FindSection(const char* name) const;
    static IniKey* FindKey(IniSection* section, const char* key);
    static const IniKey* FindKey(const IniSection* section, const char* key);

    // FALSE when nothing was changed because of the length limits.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteSection(const char* name);  // true when one was removed
    void DeleteKey(const char* section, const char* key);

    // Name lists in the double-terminated form: each name with its terminator, a second
    // terminator after the last, cut short (always double-terminated) when the buffer is
    // too small. Return the bytes written; 0 when there is nothing to list.
    int ListSectionNames(char* buffer, int size) const;
    int ListKeyNames(const char* section, char* buffer, int size) const;

private:
    IniSection* AddSection(const char* name);
    static void SetValue(IniSection* section, const char* key, const char* value);
    // Applies one split line to the contents; *current is the section its keys go into.
    void ParseLine(const IniLine& line, IniSection** current);

    std::vector<std::unique_ptr<IniSection>> sections;
};

// The stored forms.
constexpr DWORD kIniEncryptedMagic = 0xED02BE01;  // bytes 01 BE 02 ED

struct IniStoredText {
    std::string text;
    bool encrypted = false;
};
// Deciphers an encrypted form with key (NULL counts as the empty key); a plain form is
// taken as it is.
IniStoredText DecodeIniStoredForm(const BYTE* data, size_t size, const char* key);
// The bytes of the stored form of text.
std::string EncodeIniStoredForm(const std::string& text, bool encrypted, const char* key);
