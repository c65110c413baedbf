// Whole-file reading and writing over fopen, fread and fwrite.
#include "WholeFile.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

constexpr long kMaxFileBytes = 0x7FFFFFFF;

}  // namespace

BOOL ReadFileBytes(const char* path, std::vector<BYTE>* bytes)
{
    bytes->clear();
    if (!path)
        return FALSE;
    File file(fopen(path, "rb"));
    if (!file || fseek(file.get(), 0, SEEK_END) != 0)
        return FALSE;
    const long length = ftell(file.get());
    if (length < 0 || length > kMaxFileBytes || fseek(file.get(), 0, SEEK_SET) != 0)
        return FALSE;
    bytes->resize(size_t(length));
    if (length > 0 && fread(bytes->data(), 1, size_t(length), file.get()) != size_t(length)) {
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
