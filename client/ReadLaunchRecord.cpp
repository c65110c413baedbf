// The launch record readers: the process's arguments, and the lobby's shared-memory block.
// Rests on LaunchArgs.cpp for the argument form and on Win32 file mapping.
#include "ReadLaunchRecord.h"

#include <cstdlib>
#include <cstring>

LaunchRecord theLaunchRecord{};

namespace {

struct MappingHandle {
    HANDLE handle;
    ~MappingHandle()
    {
        if (handle)
            CloseHandle(handle);
    }
};

struct MappedView {
    const void* bytes;
    ~MappedView()
    {
        if (bytes)
            UnmapViewOfFile(bytes);
    }
};

}  // namespace

BOOL ReadLaunchRecordFromSharedMemory(LaunchRecord& record, const char* name)
{
    if (!name || !*name)
        return FALSE;
    const MappingHandle mapping{OpenFileMappingA(FILE_MAP_READ, FALSE, name)};
    if (!mapping.handle)
        return FALSE;
    // A view larger than the block is refused, so a short block never gets read past.
    const MappedView view{MapViewOfFile(mapping.handle, FILE_MAP_READ, 0, 0, sizeof(LaunchRecord))};
    if (!view.bytes)
        return FALSE;
    std::memcpy(&record, view.bytes, sizeof(LaunchRecord));
    return TRUE;
}

BOOL ReadLaunchRecordFrom(LaunchRecord& record, int argc, const char* const argv[])
{
    if (argc == 2) {
        if (!ReadLaunchRecordFromSharedMemory(record, argv[1]))
            return FALSE;
        record.seat -= 1;
        return TRUE;
    }
    return FillLaunchRecordFromArgs(record, argc, argv) ? TRUE : FALSE;
}

BOOL ReadLaunchRecord() { return ReadLaunchRecordFrom(theLaunchRecord, __argc, __argv); }

BOOL ReadLaunchRecordAsGiven()
{
    if (!ReadLaunchRecord())
        return FALSE;
    theLaunchRecord.seat += 1;
    return TRUE;
}
