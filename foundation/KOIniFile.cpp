// CKOIniFile: the lock, the dirty state and the files around IniDocument.
#include "KOIniFile.h"

#include <cstring>
#include <vector>

#include "FileHandle.h"
#include "KOKeySettings.h"
#include "StringHelpers.h"

namespace {
// The mutex has to be recursive because public methods call each other while holding it:
// LoadFromFile runs Clear and LoadFromMemory, Clear runs Save, and SaveAs runs Save.
typedef std::lock_guard<std::recursive_mutex> Guard;

// Cuts the text to size - 1 characters so that the terminator still fits, and returns the length
// without it. With size 4, "abcde" is stored as "abc" and gives 3. size must be at least 1, which
// GetString checks first.
int CopyBounded(const char* text, char* buffer, int size)
{
    const int length = int(std::strlen(text));
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text, size_t(copied));
    buffer[copied] = '\0';
    return copied;
}
}  // namespace

CKOIniFile::CKOIniFile() = default;

CKOIniFile::~CKOIniFile() { Clear(); }

// The caller holds the lock. dirty and the two encryption flags are left alone, so callers deal
// with those themselves.
void CKOIniFile::ResetLocked()
{
    contents.Clear();
    key.clear();
    loaded = FALSE;
    path.clear();
}

void CKOIniFile::Clear()
{
    Guard guard(lock);
    // Has to come before the reset, since Save needs the contents, path and key that ResetLocked
    // empties.
    if (dirty && loaded)
        Save(nullptr, nullptr, nullptr);
    ResetLocked();
}

BOOL CKOIniFile::LoadFromMemory(const void* data, int size, BOOL saveEncryptedForm, const char* keyText)
{
    const char* usedKey = keyText ? keyText : kIniDefaultKey;
    // Deciphered and parsed before the lock is taken; the result replaces the contents at once.
    IniStoredText stored;
    if (data && size > 0)
        stored = DecodeIniStoredForm(static_cast<const BYTE*>(data), size_t(size), usedKey);
    // A zero byte anywhere in the decoded text rejects the whole load, and the object is left
    // empty.
    const bool hasZero = stored.text.find('\0') != std::string::npos;
    IniDocument parsed;
    const bool parsedWhole =
        !hasZero && parsed.Parse(stored.text.data(), stored.text.size()) == IniDocument::ParseResult::kOk;

    Guard guard(lock);
    // The caller asked for the contents to be replaced: pending changes are dropped, not saved.
    ResetLocked();
    dirty = FALSE;
    if (hasZero)
        return FALSE;
    contents = std::move(parsed);
    if (!parsedWhole)
        return FALSE;  // the lines before the long one stay, not loaded
    key = usedKey;
    saveEncrypted = saveEncryptedForm;
    storedEncrypted = stored.encrypted;
    // A plain text to be saved encrypted differs from its stored form; an encrypted text
    // keeps its form unless the caller saves it plain explicitly.
    dirty = saveEncryptedForm && !stored.encrypted;
    loaded = TRUE;
    return TRUE;
}

BOOL CKOIniFile::LoadFromFile(const char* filePath, BOOL saveEncryptedForm, const char* keyText, BOOL createIfMissing)
{
    if (!filePath)
        return FALSE;
    // Held across the whole load, so no other thread sees the object between the reset and the
    // moment path is set.
    Guard guard(lock);
    // Saved before the file is read, so that a reload of the same file reads the changes back.
    Clear();
    std::vector<BYTE> bytes;
    {
        CFileHandle file;
        if (!file.Open(filePath, createIfMissing ? CFileHandle::Mode::kOpenOrCreate : CFileHandle::Mode::kRead))
            return FALSE;
        const long long length = file.Length();
        // LoadFromMemory takes the size as an int, hence the limit of 2147483647 bytes.
        if (length < 0 || length > 0x7FFFFFFF)
            return FALSE;
        bytes.resize(size_t(length));
        if (length && !file.ReadAt(0, bytes.data(), DWORD(length)))
            return FALSE;
    }
    if (!LoadFromMemory(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()), saveEncryptedForm, keyText))
        return FALSE;
    // Set last because LoadFromMemory clears path through ResetLocked. Text loaded from memory
    // alone has no file to be saved to by default.
    path = filePath;
    return TRUE;
}

BOOL CKOIniFile::Save(const char* filePath, const BOOL* encrypt, const char* keyText)
{
    Guard guard(lock);
    if (!dirty)
        return TRUE;
    if (!loaded) {
        dirty = FALSE;
        return TRUE;
    }
    const std::string target = filePath ? std::string(filePath) : path;
    if (target.empty())
        return FALSE;
    // An explicit choice wins. Without one, either flag is enough: a text loaded encrypted with
    // saveEncrypted FALSE is still written encrypted.
    const bool encrypted = encrypt ? *encrypt != FALSE : (saveEncrypted || storedEncrypted);
    // keyText counts only together with encrypt; when encrypt is NULL the object's own key is
    // used.
    const char* usedKey = (encrypt && keyText) ? keyText : key.c_str();
    const std::string bytes = EncodeIniStoredForm(contents.Serialize(), encrypted, usedKey);
    if (!WriteFileReplacing(target.c_str(), bytes.data(), DWORD(bytes.size())))
        return FALSE;
    // storedEncrypted describes the file at path, so a copy written elsewhere must not change it.
    if (!path.empty() && StrEqualNoCase(target.c_str(), path.c_str()))
        storedEncrypted = encrypted;
    dirty = FALSE;
    return TRUE;
}

BOOL CKOIniFile::SaveAs(const char* filePath, BOOL encrypt, const char* keyText)
{
    Guard guard(lock);
    const BOOL wasDirty = dirty;
    // Save returns at once for a clean object, so the flag is raised to force the write and put
    // back afterwards, because Save lowers it on success.
    dirty = TRUE;
    const BOOL saved = Save(filePath, &encrypt, keyText);
    dirty = wasDirty;
    return saved;
}

int CKOIniFile::GetString(const char* section, const char* keyName, const char* defaultValue, char* buffer, int size)
{
    if (size <= 0 || !buffer || !keyName)
        return 0;
    Guard guard(lock);
    // found points into contents, so the lock stays held until the value has been copied out.
    const IniKey* found = IniDocument::FindKey(contents.FindSection(section), keyName);
    // A key that stands without a value gives an empty string and 1, which sets it apart from an
    // empty value, where the count is 0.
    if (found && !found->hasValue) {
        buffer[0] = '\0';
        return 1;
    }
    if (found)
        return CopyBounded(found->value.c_str(), buffer, size);
    return defaultValue ? CopyBounded(defaultValue, buffer, size) : 0;
}

int CKOIniFile::GetInt(const char* section, const char* keyName, int defaultValue)
{
    if (!keyName)
        return defaultValue;
    Guard guard(lock);
    const IniKey* found = IniDocument::FindKey(contents.FindSection(section), keyName);
    if (!found || !found->hasValue)
        return defaultValue;
    return ParseAtoi(found->value.c_str());
}

void CKOIniFile::WriteString(const char* section, const char* keyName, const char* value)
{
    if (!keyName || !value || std::strlen(keyName) > IniDocument::kMaxNameLength)
        return;
    Guard guard(lock);
    dirty = TRUE;
    contents.WriteString(section, keyName, value);
}

void CKOIniFile::WriteInt(const char* section, const char* keyName, int number)
{
    WriteString(section, keyName, std::to_string(number).c_str());
}

BOOL CKOIniFile::DeleteSection(const char* section)
{
    Guard guard(lock);
    if (contents.DeleteSection(section))
        dirty = TRUE;
    return TRUE;
}

BOOL CKOIniFile::DeleteKey(const char* section, const char* keyName)
{
    if (!keyName)
        return FALSE;
    Guard guard(lock);
    contents.DeleteKey(section, keyName);
    dirty = TRUE;
    return TRUE;
}

int CKOIniFile::GetSectionNames(char* buffer, int size)
{
    Guard guard(lock);
    return contents.ListSectionNames(buffer, size);
}

int CKOIniFile::GetKeyNames(const char* section, char* buffer, int size)
{
    Guard guard(lock);
    return contents.ListKeyNames(section, buffer, size);
}

BOOL CKOIniFile::IsDirty()
{
    Guard guard(lock);
    return dirty;
}

BOOL CKOIniFile::IsLoaded()
{
    Guard guard(lock);
    return loaded;
}
