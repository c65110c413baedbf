// The INI line scanner: one table of texts under each set of options and the lines they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IniLineScanner.h"

namespace {

using LineEnd = IniLineOptions::LineEnd;

// A line written down as kind letter and parts: E empty, C comment, H:name, T:text with
// "|key|value" when it holds "=", L too long.
std::string Describe(const IniLine& line)
{
    // The kinds without text return at once; only headers and text lines go on to be written out.
    switch (line.kind) {
    case IniLine::Kind::kEmpty: return "E";
    case IniLine::Kind::kComment: return "C";
    case IniLine::Kind::kTooLong: return "L";
    case IniLine::Kind::kHeader:
    case IniLine::Kind::kText: break;
    }
    std::string out(line.kind == IniLine::Kind::kHeader ? "H:" : "T:");
    out.append(line.kind == IniLine::Kind::kHeader ? line.name : line.text);
    // Tested for headers too, so a header wrongly split at "=" would show extra parts and fail its
    // case.
    if (line.hasEquals) {
        out.append("|").append(line.key);
        out.append("|").append(line.value);
    }
    return out;
}

// Collects lines until Next reports the end. Each line is turned into a string of its own before
// the next call refills the same object.
std::vector<std::string> Scan(const std::string& text, const IniLineOptions& options)
{
    std::vector<std::string> lines;
    IniLineScanner scanner(text.data(), text.size(), options);
    for (IniLine line; scanner.Next(&line);) lines.push_back(Describe(line));
    return lines;
}

// Sets every option the table varies. A limit of 0 means none.
IniLineOptions Options(LineEnd end, bool tabs, bool comments, size_t limit)
{
    IniLineOptions options;
    options.lineEnd = end;
    options.tabsAreBlanks = tabs;
    options.comments = comments;
    options.maxLineLength = limit;
    return options;
}

TEST(IniLineScanner, OptionsTable)
{
    // Under the first set CR and LF each end a line, only spaces are blanks and ";" starts a
    // comment. The second wants CR followed later by LF, counts tabs as blanks and has no
    // comments.
    const IniLineOptions ini = Options(LineEnd::kCrOrLf, false, true, 0);
    const IniLineOptions data = Options(LineEnd::kCrThenLf, true, false, 0);
    struct Case {
        const char* name;
        std::string text;
        IniLineOptions options;
        std::vector<std::string> lines;
    };
    // The text part loses its leading blanks but keeps trailing ones and any comment, while key
    // and value are trimmed and the value is cut at ";". With the second option set a CR ends the
    // line and the rest up to the LF is dropped, so "b\rjunk\nc" gives b and c. The length limit
    // applies before trimming: four spaces and "ab" make six characters and exceed a limit of
    // five.
    const Case cases[] = {
        {"CrLfLeavesAnEmptyLineBetween", "a\r\nb", ini, {"T:a", "E", "T:b"}},
        {"LfAndCrAloneEndLines", "a\nb\rc\n", ini, {"T:a", "T:b", "T:c"}},
        {"CrThenLfSkipsToTheLf", "a\r\nb\rjunk\nc", data, {"T:a", "T:b", "T:c"}},
        {"CrThenLfKeepsALoneLf", "k=a\nb\r\n", data, {"T:k=a\nb|k|a\nb"}},
        {"CrThenLfWithoutLfEndsTheText", "a\rb", data, {"T:a"}},
        {"NoLineAfterTheLastEnd", "a\n", ini, {"T:a"}},
        {"EmptyText", "", ini, {}},
        {"SpacesTrimmed", "  k  =  v w  ", ini, {"T:k  =  v w  |k|v w"}},
        {"TabsAreTextInIni", "\tk\t=\tv", ini, {"T:\tk\t=\tv|\tk\t|\tv"}},
        {"TabsAreBlanksInData", "\tk\t=\tv\t", data, {"T:k\t=\tv\t|k|v"}},
        {"CommentLineAndValueCut", ";k=v\r k = v ; note", ini, {"C", "T:k = v ; note|k|v"}},
        {"NoCommentsInData", ";k=v\rx", data, {"T:;k=v|;k|v"}},
        {"HeaderNameTrimmedTextAfterIgnored", "  [ s p ] tail", ini, {"H:s p"}},
        {"HeaderWithTabsInData", "\t[\tMaps\t]", data, {"H:Maps"}},
        {"EmptyHeaderNames", "[]\n[  ]", ini, {"H:", "H:"}},
        {"UnclosedHeaderIsText", "[open=1", ini, {"T:[open=1|[open|1"}},
        {"FirstEqualsSplits", "k=a=b\n=v\nk=", ini, {"T:k=a=b|k|a=b", "T:=v||v", "T:k=|k|"}},
        {"BlankLine", "   \n", ini, {"E"}},
        {"LimitIsTheLongestLineKept",
         "12345\n123456\nx",
         Options(LineEnd::kCrOrLf, false, true, 5),
         {"T:12345", "L", "T:x"}},
        {"LimitCountsLeadingBlanks", "    ab", Options(LineEnd::kCrOrLf, false, true, 5), {"L"}},
    };
    // The case name is printed on failure, since several texts differ only in control characters.
    for (const Case& c : cases) EXPECT_EQ(Scan(c.text, c.options), c.lines) << c.name;
}

}  // namespace
