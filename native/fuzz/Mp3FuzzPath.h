// The vector path that the MP3 fuzz targets decode on: MP3_VECTOR_PATH=scalar, sse2 or
// avx2 forces one through the decoder's own hook (as the tests do), so that each path can
// be fuzzed on its own; without the variable the decoder chooses as it does in use.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "Mp3VectorPath.h"

inline void ForceMp3VectorPathFromEnvironment()
{
    const char* name = std::getenv("MP3_VECTOR_PATH");
    if (!name || !*name)
        return;
    if (Mp3ForceVectorPathByName(name)) {
        std::fprintf(stderr, "MP3 vector path: %s\n", Mp3VectorPathName(Mp3ActiveVectorPath()));
        return;
    }
    // A run that quietly fuzzed another path than the one asked for would mislead.
    std::fprintf(stderr, "MP3_VECTOR_PATH=%s: no such path on this machine\n", name);
    std::abort();
}
