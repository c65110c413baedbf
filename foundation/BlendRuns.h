// The constant-alpha blends' runs of pixels on each vector path, as CKOMemBitmap's blends
// (KOMemBitmapBlt.cpp) take them from the one unit that compiles them for the paths'
// instruction sets (BlendRuns.cpp). Internal to foundation.
#pragma once

#include "KOBaseTypes.h"

// Blends the whole runs of a row from its start (runs start at even pixels, so pairs never
// straddle two) and returns how many pixels it did; the row loop does the rest. src is a row,
// or one colour for the variants that blend a constant source. Keyed: pixels whose keyTest value
// equals key stay, and a pixel whose partner stays blends alone.
using BlendRunsRoutine = int (*)(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key);

// The variants of one path, indexed by keyed × 2 + constant source. These tables are all that the
// unit exports: its objects define no function but the routines they hold (the vector units'
// check, tests/objects).
#if defined(__x86_64__) || defined(__i386__)
#define BLEND_HAS_VECTOR_PATHS 1
extern const BlendRunsRoutine kSse2BlendRuns[4];
extern const BlendRunsRoutine kAvx2BlendRuns[4];
#endif
