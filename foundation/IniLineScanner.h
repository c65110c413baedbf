// The line scanner of the INI-style texts: cuts a text into lines and splits each into what it
// holds (empty, comment, section header, key=value), with the few rules in which the readers
// differ given as options. IniDocument, CIniFile and CDataFile read through it. Portable.
#pragma once
#include <cstddef>
#include <string_view>

struct IniLineOptions {
    enum class LineEnd {
        kCrOrLf,    // a line ends at each CR or LF (so CR LF leaves an empty line between)
        kCrThenLf,  // a line ends at a CR; the next one starts behind the next LF
    };
    LineEnd lineEnd = LineEnd::kCrOrLf;
    bool tabsAreBlanks = false;  // else only spaces are trimmed and tabs are text
    bool comments = true;        // ";" first on a line makes it a comment, and ends a value
    size_t maxLineLength = 0;    // a longer line is reported as kTooLong; 0: no limit
};

struct IniLine {
    enum class Kind {
        kEmpty,  // nothing but blanks
        kComment,
        kHeader,   // "[" first and a "]" after it: name is between them, trimmed
        kText,     // anything else; key and value are set when it holds "="
        kTooLong,  // longer than the limit; nothing else is set
    };
    Kind kind = Kind::kEmpty;
    std::string_view text;  // the line from its first non-blank byte
    std::string_view name;
    // For every line but a comment: hasEquals when it holds "="; key is the text before the
    // first "=", value the text after it (cut at ";" with comments), both trimmed.
    bool hasEquals = false;
    std::string_view key;
    std::string_view value;
};

class IniLineScanner {
public:
    IniLineScanner(const char* text, size_t size, const IniLineOptions& options)
        : at(text), end(text + size), options(options)
    {
    }
    // The next line, split: GetLine, then SplitLine.
    bool Next(IniLine* line);
    // The next line as it stands, without its line end; false once the text is used up (a
    // line end as its last byte gives no further empty line).
    bool GetLine(std::string_view* line);
    // What one line holds by the syntax and the options.
    IniLine SplitLine(std::string_view line) const;

private:
    std::string_view Trim(std::string_view text) const;
    bool IsBlank(char c) const { return c == ' ' || (options.tabsAreBlanks && c == '\t'); }

    const char* at;
    const char* end;
    IniLineOptions options;
};
