// The self-describing compressed block: [prefix bytes][u32 restored length, little-endian]
// [compressed stream]. Portable core: the compressor comes in as functions, so the form and
// its checks work (and are tested) without any compression library.
#pragma once
#include "KOBaseTypes.h"

typedef int (*BlockCompressFn)(BYTE* dst, int dstCapacity, const BYTE* src, int srcLength, int level);
typedef int (*BlockUncompressFn)(BYTE* dst, int dstLength, const BYTE* src, int srcLength);

// Blocks of this length or less are never compressed: the saving would not pay for the form.
constexpr int kMinCompressibleLength = 101;
// The level by which callers say that nothing is to be compressed.
constexpr int kNoCompressionLevel = -2;
// The longest block that is restored; a larger declared length is taken as damage, so a
// block that lies about its length cannot make us allocate gigabytes.
constexpr DWORD kMaxRestoredLength = 256u << 20;
// The most bytes one stream byte restores to: the stream is deflate (zlib's), whose densest
// code is a 258-byte match in two bits. A declared length beyond this many times the stream
// (plus kExpansionSlack) cannot be true and is refused before anything is allocated.
constexpr long long kMaxExpansion = 1032;
constexpr long long kExpansionSlack = 64;

// Compresses size bytes of data behind prefix caller bytes and the length field. On success
// *size is the stream length + 4 (the prefix is not counted). NULL for data of
// kMinCompressibleLength - 1 bytes or less, for kNoCompressionLevel and when the compressor
// fails. The caller frees the block with free().
BYTE* MakeCompressedBlock(const BYTE* data, int* size, int level, int prefix, BlockCompressFn compress);

// Restores a block made by MakeCompressedBlock (without its prefix). NULL unless the block
// holds its length field, the declared length is at most kMaxRestoredLength and what the
// stream can expand to, and exactly that many bytes come back. On success *size is the
// restored length; the caller frees the block with free().
BYTE* RestoreCompressedBlock(const BYTE* data, int* size, BlockUncompressFn uncompress);
