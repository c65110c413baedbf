// Whole-file reading and writing over fopen, fread and fwrite.
#include "WholeFile.h"

#include "Hashes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Lengths are held in the int-sized counts that callers pass on (HashBytes32, buffers).
constexpr long long kMaxFileBytes = 0x7FFFFFFF;

// The file opened for reading with its length; no file when it cannot be opened, or its
// length cannot be had or exceeds kMaxFileBytes.
struct OpenedFile {
    File file;
    long long length = 0;
};

OpenedFile OpenForReading(const char* path)
{
    OpenedFile opened;
    if (!path)
        return opened;
    File file(fopen(path, "rb"));
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return opened;
    const long length = ftell(file.get());
    if (length < 0 || length > kMaxFileBytes || fseek(file.get(), 0, SEEK_SET) != 0)
        return opened;
    opened.file = std::move(file);
    opened.length = length;
    return opened;
}

}  // namespace

BOOL ReadFileBytes(const char* path, std::vector<BYTE>* bytes)
{
    bytes->clear();
    OpenedFile opened = OpenForReading(path);
    if (!opened.file)
        return FALSE;
    const size_t length = size_t(opened.length);
    bytes->resize(length);
    if (length > 0 && fread(bytes->data(), 1, length, opened.file.get()) != length) {
        bytes->clear();
        return FALSE;
    }
    return TRUE;
}

BOOL WriteNewFileBytes(const char* path, const void* data, size_t size)
{
    if (!path || (!data && size))
        return FALSE;
    FILE* file = fopen(path, "wb");
    if (!file)
        return FALSE;
    const bool written = size == 0 || fwrite(data, 1, size, file) == size;
    const bool closed = fclose(file) == 0;
    return written && closed;
}

BYTE* ReadFileToBuffer(const char* path, DWORD* size, DWORD leadRoom, DWORD tailRoom, DWORD offset, DWORD length)
{
    OpenedFile opened = OpenForReading(path);
    if (!opened.file || offset >= opened.length)
        return nullptr;
    const long long rest = opened.length - offset;
    const long long n = (length != 0 && length <= rest) ? length : rest;
    // Sized by the whole file, not by the part: callers rely on the room behind it.
    const long long blockSize = (long long)leadRoom + opened.length + (tailRoom ? tailRoom : 1);
    if (blockSize > kMaxFileBytes || fseek(opened.file.get(), long(offset), SEEK_SET) != 0)
        return nullptr;
    BYTE* block = static_cast<BYTE*>(malloc(size_t(blockSize)));
    if (!block)
        return nullptr;
    if (fread(block + leadRoom, 1, size_t(n), opened.file.get()) != size_t(n)) {
        free(block);
        return nullptr;
    }
    block[leadRoom + n] = 0;
    if (size)
        *size = DWORD(n);
    return block;
}

int GetFileLength(const char* path)
{
    const OpenedFile opened = OpenForReading(path);
    return opened.file ? int(opened.length) : -1;
}

DWORD GetFileSizeByName(const char* path)
{
    const int length = GetFileLength(path);
    return length < 0 ? 0 : DWORD(length);
}

BOOL FileChecksum(const char* path, DWORD* checksum)
{
    DWORD size = 0;
    BYTE* data = ReadFileToBuffer(path, &size, 0, 0, 0, 0);
    if (!data)
        return FALSE;
    if (checksum)
        *checksum = HashBytes32(data, int(size));
    free(data);
    return TRUE;
}
