// A scratch folder of the test's own under %TEMP%, removed with everything in it at the end,
// and whole files written and read back as they are on disk (FileText.h). The native build of
// the portable cores has the folder and its paths only, under the system's temporary folder.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <filesystem>
#include <system_error>
#endif

#include <string>
#include <vector>

#include "FileText.h"

#ifdef _WIN32
class TempFolder {
public:
    TempFolder() : TempFolder(std::string()) {}
    // With a label, which ends the folder's name (after a blank): for a test that needs, say,
    // blanks in a path.
    explicit TempFolder(const std::string& label)
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        path =
            std::string(base) + "zuriz_test_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
        if (!label.empty())
            path += " " + label;
        RemoveTree(path);  // left over by an earlier run of a process of the same id
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "\\" + name; }

    // Copies the file at from into this folder as name, replacing one there.
    bool CopyIn(const std::string& from, const std::string& name) const
    {
        return CopyFileA(from.c_str(), (*this / name).c_str(), FALSE) != 0;
    }

    // Copies the folder at from, with everything under it, into this folder as name.
    bool CopyFolderIn(const std::string& from, const std::string& name) const { return CopyTree(from, *this / name); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::string path;

private:
    static bool CopyTree(const std::string& from, const std::string& to)
    {
        if (!CreateDirectoryA(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((from + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return false;
        bool ok = true;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ok = CopyTree(from + "\\" + name, to + "\\" + name) && ok;
            else
                ok = CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE) != 0 && ok;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return ok;
    }

    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                const std::string child = folder + "\\" + name;
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(child);
                else
                    DeleteFileA(child.c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }
};
#else
class TempFolder {
public:
    TempFolder() : TempFolder(std::string()) {}
    explicit TempFolder(const std::string& label)
    {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("zuriz_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter)))
                   .string();
        if (!label.empty())
            path += " " + label;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);  // left over by an earlier run of the same id
        std::filesystem::create_directory(path, ignored);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};
#endif
