// A scratch folder of the test's own under %TEMP%, removed with everything in it at the end,
// and whole files written and read back as they are on disk.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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
        path = std::string(base) + "zuriz_test_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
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

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path)
{
    std::string text;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read)
        text.append(chunk, read);
    CloseHandle(file);
    return text;
}

// Creates or replaces the file with exactly these bytes.
inline bool WriteFileText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    return ok;
}

// The same for binary fixtures.
inline std::vector<uint8_t> ReadFileData(const std::string& path)
{
    const std::string bytes = ReadFileText(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline bool WriteFileData(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}
