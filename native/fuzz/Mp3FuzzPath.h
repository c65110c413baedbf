// The vector path that the MP3 fuzz targets decode on: MP3_VECTOR_PATH=scalar, sse2 or
// avx2 forces one through the decoder's own hook (as the tests do), so that each path can
// be fuzzed on its own; without the variable the decoder chooses as it does in use.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mp3VectorPath.h"

inline void ForceMp3VectorPathFromEnvironment()
{
    const char* name = std::getenv("MP3_VECTOR_PATH");
    if (!name || !*name)
        return;
    for (Mp3VectorPath path : {Mp3VectorPath::Scalar, Mp3VectorPath::Sse2, Mp3VectorPath::Avx2}) {
        const char* pathName = Mp3VectorPathName(path);
        bool same = std::strlen(pathName) == std::strlen(name);
        for (size_t i = 0; same && name[i]; ++i)
            same = (name[i] | 0x20) == (pathName[i] | 0x20);
        if (!same)
            continue;
        if (Mp3ForceVectorPath(path)) {
            std::fprintf(stderr, "MP3 vector path: %s\n", pathName);
            return;
        }
        break;
    }
    // A run that quietly fuzzed another path than the one asked for would mislead.
    std::fprintf(stderr, "MP3_VECTOR_PATH=%s: no such path on this machine\n", name);
    std::abort();
}
