// INI contents, line syntax and stored forms; rest on the span helpers and the block cipher.
#include "IniDocument.h"

#include <cstring>

#include "BlockCipher.h"
#include "ByteOrder.h"
#include "IniLineScanner.h"
#include "StringHelpers.h"

namespace {

bool NameMatches(const IniSection& section, const char* name)
{
    if (!name)
        return !section.named;
    return section.named && StrEqualNoCase(section.name.c_str(), name);
}

int WriteNameList(const std::vector<const std::string*>& names, char* buffer, int size)
{
    if (!buffer || size < 2 || names.empty())
        return 0;
    int left = size;
    int written = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const int length = int(names[i]->size());
        if (left <= 2 || left < length + 2) {
            const int terminators = left == 1 ? 1 : 2;
            std::memset(buffer + written, 0, size_t(terminators));
            return written + terminators;
        }
        std::memcpy(buffer + written, names[i]->c_str(), size_t(length) + 1);
        written += length + 1;
        left -= length + 1;
        if (i + 1 == names.size())
            buffer[written++] = '\0';
    }
    return written;
}

}  // namespace

IniDocument::ParseResult IniDocument::Parse(const char* text, size_t length)
{
    IniLineOptions options;
    options.maxLineLength = kMaxLineLength;
    IniLineScanner scanner(text, length, options);
    IniSection* current = nullptr;
    for (std::string_view text; scanner.GetLine(&text);) {
        const IniLine line = scanner.SplitLine(text);
        if (line.kind == IniLine::Kind::kTooLong)
            return ParseResult::kLineTooLong;
        ParseLine(line, &current);
    }
    return ParseResult::kOk;
}

// A header without a name, a "[" line without "]", and a key or value left empty are dropped.
void IniDocument::ParseLine(const IniLine& line, IniSection** current)
{
    if (line.kind == IniLine::Kind::kHeader) {
        if (line.name.empty())
            return;
        const std::string name(line.name);
        IniSection* section = FindSection(name.c_str());
        *current = section ? section : AddSection(name.c_str());
        return;
    }
    if (line.kind != IniLine::Kind::kText || line.text.front() == '[' || line.key.empty() || line.value.empty())
        return;
    if (!*current) {
        IniSection* unnamed = FindSection(nullptr);
        *current = unnamed ? unnamed : AddSection(nullptr);
    }
    SetValue(*current, std::string(line.key).c_str(), std::string(line.value).c_str());
}

std::string IniDocument::Serialize() const
{
    std::string text;
    for (const auto& section : sections) {
        if (section->named)
            text += "\r\n[" + section->name + "]\r\n";
        for (const IniKey& key : section->keys) {
            if (!key.hasValue)
                continue;
            text += key.key;
            text += '=';
            text += key.value;
            text += "\r\n";
        }
    }
    return text;
}

const IniSection* IniDocument::FindSection(const char* name) const
{
    for (const auto& section : sections)
        if (NameMatches(*section, name))
            return section.get();
    return nullptr;
}

IniSection* IniDocument::FindSection(const char* name)
{
    return const_cast<IniSection*>(static_cast<const IniDocument*>(this)->FindSection(name));
}

const IniKey* IniDocument::FindKey(const IniSection* section, const char* key)
{
    if (!section || !key)
        return nullptr;
    for (const IniKey& entry : section->keys)
        if (StrEqualNoCase(entry.key.c_str(), key))
            return &entry;
    return nullptr;
}

IniKey* IniDocument::FindKey(IniSection* section, const char* key)
{
    return const_cast<IniKey*>(FindKey(static_cast<const IniSection*>(section), key));
}

IniSection* IniDocument::AddSection(const char* name)
{
    auto section = std::make_unique<IniSection>();
    IniSection* added = section.get();
    if (name) {
        section->named = true;
        section->name = name;
        sections.push_back(std::move(section));
    } else {
        // Its keys are saved before the first section line, so it stands first.
        sections.insert(sections.begin(), std::move(section));
    }
    return added;
}

void IniDocument::SetValue(IniSection* section, const char* key, const char* value)
{
    IniKey* entry = FindKey(section, key);
    if (!entry) {
        section->keys.push_back(IniKey{key, "", true});
        entry = &section->keys.back();
    }
    const size_t length = std::strlen(value);
    entry->hasValue = length <= kMaxValueLength;
    entry->value.assign(entry->hasValue ? value : "");
}

bool IniDocument::WriteString(const char* sectionName, const char* key, const char* value)
{
    IniSection* section = FindSection(sectionName);
    if (!section) {
        if (sectionName && std::strlen(sectionName) > kMaxNameLength)
            return false;
        section = AddSection(sectionName);
    }
    SetValue(section, key, value);
    return true;
}

bool IniDocument::DeleteSection(const char* name)
{
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (NameMatches(**it, name)) {
            sections.erase(it);
            return true;
        }
    }
    return false;
}

void IniDocument::DeleteKey(const char* sectionName, const char* key)
{
    IniSection* section = FindSection(sectionName);
    IniKey* entry = FindKey(section, key);
    if (entry)
        section->keys.erase(section->keys.begin() + (entry - section->keys.data()));
}

int IniDocument::ListSectionNames(char* buffer, int size) const
{
    std::vector<const std::string*> names;
    for (const auto& section : sections)
        if (section->named)
            names.push_back(&section->name);
    return WriteNameList(names, buffer, size);
}

int IniDocument::ListKeyNames(const char* sectionName, char* buffer, int size) const
{
    std::vector<const std::string*> names;
    if (const IniSection* section = FindSection(sectionName))
        for (const IniKey& key : section->keys) names.push_back(&key.key);
    return WriteNameList(names, buffer, size);
}

namespace {
void SetCipherKey(CBlockCipher* cipher, const char* key)
{
    if (!key)
        key = "";
    cipher->SetKey(key, int(8 * std::strlen(key)));
}
}  // namespace

IniStoredText DecodeIniStoredForm(const BYTE* data, size_t size, const char* key)
{
    IniStoredText stored;
    if (!data || size == 0)
        return stored;
    const DWORD magic = size >= 4 ? LoadU32(data) : 0;
    stored.encrypted = size >= 4 && magic == kIniEncryptedMagic;
    if (!stored.encrypted) {
        stored.text.assign(reinterpret_cast<const char*>(data), size);
        return stored;
    }
    stored.text.assign(reinterpret_cast<const char*>(data) + 4, size - 4);
    CBlockCipher cipher;
    SetCipherKey(&cipher, key);
    cipher.DecryptBuffer(stored.text.data(), int(stored.text.size()));
    return stored;
}

std::string EncodeIniStoredForm(const std::string& text, bool encrypted, const char* key)
{
    if (!encrypted)
        return text;
    std::string bytes = text;
    CBlockCipher cipher;
    SetCipherKey(&cipher, key);
    cipher.EncryptBuffer(bytes.data(), int(bytes.size()));
    const char magic[4] = {char(0x01), char(0xBE), char(0x02), char(0xED)};
    return std::string(magic, 4) + bytes;
}
