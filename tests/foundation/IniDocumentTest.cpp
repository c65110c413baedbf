// The INI line syntax and saved text, as one table of texts and the text they save as.
#include <gtest/gtest.h>

#include <string>

#include "IniDocument.h"

namespace {

// Parses a text and returns what saving it gives. A parse failure is reported with the text, and
// the saved form is still returned, so the caller's comparison runs as well.
std::string Resaved(const std::string& text)
{
    IniDocument document;
    EXPECT_EQ(document.Parse(text.data(), text.size()), IniDocument::ParseResult::kOk) << text;
    return document.Serialize();
}

TEST(IniSyntax, LinesSaveAsExpected)
{
    struct Case {
        const char *text, *saved;
    };
    const Case cases[] = {
        {"[a]\nk=1\n[A]\nK=2", "\r\n[a]\r\nk=2\r\n"},            // sections and keys merge
        {"k = v ; note", "k=v\r\n"},                             // comment cut, spaces trimmed
        {"k=\n=v\nnoequals", ""},                                // empty value, empty key
        {"\tk=v", "\tk=v\r\n"},                                  // tabs are not trimmed
        {"  [ s p ] tail\r\nx=1", "\r\n[s p]\r\nx=1\r\n"},       // text after ']' ignored
        {"[open\nx=1", "x=1\r\n"},                               // no ']': ignored
        {"[]\n[  ]\nx=1", "x=1\r\n"},                            // empty names: ignored
        {"; c\n   ;c\r\n\r\n  \nx=1", "x=1\r\n"},                // comments and blank lines
        {"top=1\n[s]\nk=v", "top=1\r\n\r\n[s]\r\nk=v\r\n"},      // unnamed section first
        {"[s]\nk==v\nj = a=b", "\r\n[s]\r\nk==v\r\nj=a=b\r\n"},  // first '=' splits
        {"[s]\nk=1\n[t]\n[S]\nm=2", "\r\n[s]\r\nk=1\r\nm=2\r\n\r\n[t]\r\n"},
        {"a\rb=1\n\nc=2", "b=1\r\nc=2\r\n"},                                           // CR alone ends a line
        {"[\xD6\xD0]\n\xCE\xC4=\xD7\xD6", "\r\n[\xD6\xD0]\r\n\xCE\xC4=\xD7\xD6\r\n"},  // GBK bytes kept
    };
    // Comparing the saved text checks parsing and saving together: merged sections, dropped lines
    // and the CR LF endings all show in one string.
    for (const Case& c : cases) EXPECT_EQ(Resaved(c.text), c.saved) << c.text;
}

// The limit counts the characters of one line: 8190 are accepted and 8191 stop the parse. Lines
// before the long one are kept, while "b=2" after it is never reached.
TEST(IniSyntax, LineLengthLimit)
{
    const std::string longest = "k=" + std::string(8188, 'v');  // 8190 characters
    IniDocument document;
    EXPECT_EQ(document.Parse(longest.data(), longest.size()), IniDocument::ParseResult::kOk);
    const std::string tooLong = "a=1\n" + longest + "v\nb=2";
    IniDocument partial;
    EXPECT_EQ(partial.Parse(tooLong.data(), tooLong.size()), IniDocument::ParseResult::kLineTooLong);
    EXPECT_EQ(partial.Serialize(), "a=1\r\n");
}

// A list is written as names with a zero after each and one more zero at the end. The return value
// counts those zeros when the list fits.
TEST(IniSyntax, NameListsAreCutDoubleTerminated)
{
    const std::string text = "[ab]\n[c]\n";
    IniDocument document;
    document.Parse(text.data(), text.size());
    char buffer[10];
    EXPECT_EQ(document.ListSectionNames(buffer, 10), 6);
    // The length is given because the list holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(std::string(buffer, 6), std::string("ab\0c\0\0", 6));
    // Four bytes hold "ab" and its two zeros; "c" would need six in all, so it is left out whole
    // and not cut.
    EXPECT_EQ(document.ListSectionNames(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), std::string("ab\0\0", 4));
    // Too small even for the first name with both zeros: the result is 2 for a buffer of three and
    // 0 for a buffer of one.
    EXPECT_EQ(document.ListSectionNames(buffer, 3), 2);
    EXPECT_EQ(document.ListSectionNames(buffer, 1), 0);
    EXPECT_EQ(document.ListKeyNames("missing", buffer, 10), 0);
}

// The stored form is four marker bytes followed by the text under a cipher that keeps its length.
// Decoding recognises the marker, so it is not told whether the data is encrypted; it needs the
// same key to restore the text.
TEST(IniStoredForm, EncryptedFormIsMagicThenCipheredText)
{
    const std::string text = "\r\n[s]\r\nkey=value\r\n";
    const std::string bytes = EncodeIniStoredForm(text, true, "TRAVQUOX");
    ASSERT_EQ(bytes.size(), text.size() + 4);
    EXPECT_EQ(bytes.substr(0, 4), "\x01\xBE\x02\xED");
    EXPECT_NE(bytes.substr(4), text);
    const IniStoredText back =
        DecodeIniStoredForm(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), "TRAVQUOX");
    EXPECT_TRUE(back.encrypted);
    EXPECT_EQ(back.text, text);
    // Three bytes cannot hold the whole marker, so they count as plain text and all three are
    // kept.
    const IniStoredText plain = DecodeIniStoredForm(reinterpret_cast<const BYTE*>("\x01\xBE\x02"), 3, "TRAVQUOX");
    EXPECT_FALSE(plain.encrypted);
    EXPECT_EQ(plain.text.size(), 3u);
}

}  // namespace
