// An entry of a resource package as text, "<unreadable>" when the package cannot give it;
// extra, when given, receives the entry's extra data.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

#include "PackFile.h"

inline std::string PackEntryText(CPackFile& pack, const char* name, std::string* extra = nullptr)
{
    BYTE *data = nullptr, *extraData = nullptr;
    DWORD size = 0, extraSize = 0;
    if (!pack.ReadEntry(name, &data, &size, extra ? &extraData : nullptr, extra ? &extraSize : nullptr))
        return "<unreadable>";
    std::string text(reinterpret_cast<char*>(data), size);
    std::free(data);
    if (extra) {
        *extra = extraData ? std::string(reinterpret_cast<char*>(extraData), extraSize) : "";
        std::free(extraData);
    }
    return text;
}
