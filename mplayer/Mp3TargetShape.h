// The decoder's shape, that of its target's word: a 32-bit target reads its bits 32 at a
// time (Mp3BitReader.h) and has 8 vector registers (Mp3SynthesisKernels.h), a 64-bit one
// 64 and 16. MP3_TARGET_BITS=32 builds the 32-bit shape on a 64-bit host, so that the
// native tests and fuzzing run the i686 build's code where 32-bit programs do not run.
#pragma once

#include <cstdint>
#include <type_traits>

#ifdef MP3_TARGET_BITS
constexpr int kMp3TargetBits = MP3_TARGET_BITS;
#else
constexpr int kMp3TargetBits = 8 * int(sizeof(void*));
#endif
static_assert(kMp3TargetBits == 32 || kMp3TargetBits == 64, "MP3_TARGET_BITS is 32 or 64");

// The word of the decoder's bit reader.
using Mp3Word = std::conditional_t<kMp3TargetBits == 64, uint64_t, uint32_t>;
