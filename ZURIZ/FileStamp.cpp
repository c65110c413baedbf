// GetFileStamp over the foundation's checksum, the private-profile reader and the version
// resource reader of the client environment.
#include "FileStamp.h"

#include "ClientEnv.h"
#include "WholeFile.h"

namespace {

constexpr DWORD kNoStamp = 0xFFFFFFFFu;

DWORD PackedVersion(LPCSTR path)
{
    DWORD high = 0, low = 0;
    if (!ReadFileFixedVersion(path, &high, &low))
        return kNoStamp;
    const DWORD major = HIWORD(high) & 0xFF, minor = LOWORD(high) & 0xFF;
    const DWORD build = HIWORD(low) & 0xFF, revision = LOWORD(low) & 0xFF;
    return major << 24 | minor << 16 | build << 8 | revision;
}

}  // namespace

DWORD GetFileStamp(LPCSTR path, int kind)
{
    switch (kind) {
    case kStampChecksum: {
        DWORD checksum = 0;
        return FileChecksum(path, &checksum) ? checksum : kNoStamp;
    }
    case kStampDate: return ::GetPrivateProfileIntA("Settings", "Date", -1, path);
    case kStampVersion: return PackedVersion(path);
    default: return kNoStamp;
    }
}
