// The INI line scanner: line ends first, then the split of one line.
#include "IniLineScanner.h"

#include <cstring>

std::string_view IniLineScanner::Trim(std::string_view text) const
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IniLineScanner::Next(IniLine* line)
{
    std::string_view whole;
    if (!GetLine(&whole))
        return false;
    *line = SplitLine(whole);
    return true;
}

bool IniLineScanner::GetLine(std::string_view* line)
{
    if (at >= end)
        return false;
    const bool crOnly = options.lineEnd == IniLineOptions::LineEnd::kCrThenLf;
    const char* stop = at;
    while (stop < end && *stop != '\r' && (crOnly || *stop != '\n')) ++stop;
    std::string_view whole(at, size_t(stop - at));
    if (stop == end) {
        at = end;
    } else if (crOnly) {
        const void* lf = std::memchr(stop, '\n', size_t(end - stop));
        at = lf ? static_cast<const char*>(lf) + 1 : end;
    } else {
        at = stop + 1;
    }
    *line = whole;
    return true;
}

IniLine IniLineScanner::SplitLine(std::string_view whole) const
{
    IniLine line;
    if (options.maxLineLength && whole.size() > options.maxLineLength) {
        line.kind = IniLine::Kind::kTooLong;
        return line;
    }
    while (!whole.empty() && IsBlank(whole.front())) whole.remove_prefix(1);
    line.text = whole;
    if (whole.empty())
        return line;
    if (options.comments && whole.front() == ';') {
        line.kind = IniLine::Kind::kComment;
        return line;
    }
    line.kind = IniLine::Kind::kText;
    if (whole.front() == '[') {
        const size_t close = whole.find(']');
        if (close != std::string_view::npos) {
            line.kind = IniLine::Kind::kHeader;
            line.name = Trim(whole.substr(1, close - 1));
        }
    }
    const size_t equals = whole.find('=');
    if (equals != std::string_view::npos) {
        line.hasEquals = true;
        line.key = Trim(whole.substr(0, equals));
        std::string_view value = whole.substr(equals + 1);
        if (options.comments)
            value = value.substr(0, value.find(';'));
        line.value = Trim(value);
    }
    return line;
}
