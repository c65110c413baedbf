// Which vector instructions the decoder's filter banks use: the best one the processor
// has, chosen once at run time, unless a test or benchmark forces another.
#pragma once

enum class Mp3VectorPath : int {
    Scalar,
    Sse2,
    Avx2,
};

// The path the decoder uses now.
Mp3VectorPath Mp3ActiveVectorPath();
// Whether this build and processor can run the path.
bool Mp3VectorPathAvailable(Mp3VectorPath path);
// Makes the decoder use the path (when available; returns false otherwise), or with
// Mp3ChooseVectorPath, the best one again. Every path gives the same output.
bool Mp3ForceVectorPath(Mp3VectorPath path);
void Mp3ChooseVectorPath();
const char* Mp3VectorPathName(Mp3VectorPath path);
// Mp3ForceVectorPath of the path named as Mp3VectorPathName names it, in any case
// ("sse2"); false for a name of no path, or of one this machine cannot run.
bool Mp3ForceVectorPathByName(const char* name);
