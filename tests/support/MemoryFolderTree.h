// A folder tree in memory for the folder pack: files by path below the root ('\\' between
// components), folders made by naming them (empty ones too); listed in name order. Plain C++.
#pragma once
#include "FolderPack.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class MemoryFolderTree : public FolderTreeSource, public FolderTreeSink {
public:
    std::map<std::string, std::vector<BYTE>> files;
    std::set<std::string> folders;  // besides those that hold files
    std::set<std::string> unreadable;

    // The first '\\' of a path, by characters of the ANSI code page (GBK).
    static size_t FirstSeparator(const std::string& path)
    {
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '\\')
                return i;
            if (BYTE(path[i]) >= 0x81 && BYTE(path[i]) <= 0xFE)
                ++i;
        }
        return std::string::npos;
    }

    void AddFile(const std::string& path, const std::string& text) { files[path].assign(text.begin(), text.end()); }

    bool List(const std::string& path, std::vector<Entry>* entries) override
    {
        std::map<std::string, bool> found;  // name -> folder
        const std::string prefix = path.empty() ? "" : path + "\\";
        auto take = [&](const std::string& p, bool isFile) {
            if (p.compare(0, prefix.size(), prefix) != 0 || p.size() == prefix.size())
                return;
            const std::string rest = p.substr(prefix.size());
            const size_t slash = FirstSeparator(rest);
            found[rest.substr(0, slash)] = slash != std::string::npos || !isFile;
        };
        for (const auto& file : files) take(file.first, true);
        for (const std::string& folder : folders) take(folder, false);
        for (const auto& entry : found) entries->push_back({entry.first, entry.second});
        return true;
    }
    DWORD FileSize(const std::string& path) override
    {
        const auto file = files.find(path);
        return file == files.end() || unreadable.count(path) ? 0 : DWORD(file->second.size());
    }
    bool ReadFile(const std::string& path, std::vector<BYTE>* bytes) override
    {
        const auto file = files.find(path);
        if (file == files.end() || unreadable.count(path))
            return false;
        *bytes = file->second;
        return true;
    }
    bool WriteFile(const std::string& path, const BYTE* data, DWORD size) override
    {
        files[path].assign(data, data + size);
        return true;
    }
};
