// Whole files for tests, read and written as they are on disk. Plain C++, so that the tests of
// the portable cores read and write through them too.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path)
{
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, read);
    std::fclose(file);
    return text;
}

// Creates or replaces the file with exactly these bytes.
inline bool WriteFileText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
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
