// libFuzzer target of the INI document: the input is a stored INI form, plain or encrypted
// under the default key, decoded and parsed; the parsed contents are saved, listed and
// looked up, and the encrypted form of the text must decode to the same text.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> input(data, data + size);
    const IniStoredText stored = DecodeIniStoredForm(input.empty() ? nullptr : input.data(), input.size(), nullptr);

    IniDocument document;
    if (document.Parse(stored.text.data(), stored.text.size()) != IniDocument::ParseResult::kOk)
        return 0;
    const std::string saved = document.Serialize();

    char names[512];
    document.ListSectionNames(names, sizeof names);
    const IniSection* first = document.FindSection(nullptr);
    if (first && !first->keys.empty())
        IniDocument::FindKey(first, first->keys.front().key.c_str());
    document.ListKeyNames(nullptr, names, 7);
    document.WriteString("fuzz", "key", saved.substr(0, 64).c_str());
    document.DeleteKey("fuzz", "key");

    const std::string encrypted = EncodeIniStoredForm(saved, true, nullptr);
    const IniStoredText back =
        DecodeIniStoredForm(reinterpret_cast<const BYTE*>(encrypted.data()), encrypted.size(), nullptr);
    FUZZ_CHECK(back.encrypted);
    FUZZ_CHECK(back.text == saved);
    return 0;
}
