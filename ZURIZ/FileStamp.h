// GetFileStamp: one of three stamps of a file, by which the game tells versions apart.
#pragma once
#include <windows.h>

enum FileStampKind {
    kStampChecksum = 0,  // the foundation's checksum of the whole file
    kStampDate = 1,      // [Settings] Date of the file read as an INI file
    kStampVersion = 2,   // the file version, major.minor.build.revision one byte each
};

// The stamp, or 0xFFFFFFFF when the file has none of that kind (or the kind is unknown).
// Version parts are cut to their low 8 bits: 3.0.300.1 gives 0x03002C01.
DWORD GetFileStamp(LPCSTR path, int kind);
