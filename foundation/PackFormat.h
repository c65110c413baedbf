// The KOS resource package file: a 144-byte header (136 in the old version 1), one writing
// mark byte, then entries back to back, each a 276-byte entry header followed by its data
// and its extra block. All numbers little-endian. Portable; no Windows header.
//
//   header  0 magic "KOS\0" | 4 title[128] | 132 u32 version (257, old 1) | 136 f64 date
//   mark    144 (136): 1 while an entry is added or deleted or the file is rebuilt
//   entry   0 u8 state (0 live, 3 deleted) | 1 name[263] | 264 u32 stored size |
//           268 u32 compressed flag | 272 u32 extra size | data | extra block
//
// Compressed data is the compressed block form (CompressedBlock.h) without prefix; the
// stored size counts its length field.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "package records are read as they lie in the file");

constexpr std::uint32_t kPackVersion = 257;
constexpr std::uint32_t kPackOldVersion = 1;
constexpr std::uint32_t kPackHeaderSize = 144;
constexpr std::uint32_t kPackOldHeaderSize = 136;
constexpr std::uint8_t kPackEntryLive = 0;
constexpr std::uint8_t kPackEntryDeleted = 3;
// The longest entry name: it must fit a 260-byte name slot with its terminator.
constexpr std::size_t kPackMaxNameLength = 259;
constexpr std::size_t kPackTitleStored = 126;  // characters of a title that are written
// Offsets are 32-bit fields: a package cannot grow past them.
constexpr long long kPackMaxFileLength = 0xFFFFFFFFLL;

#pragma pack(push, 1)
struct PackHeader {
    char magic[4];
    char title[128];
    std::uint32_t version;
    double date;  // OLE automation date; version 257 only
};

struct PackEntryHeader {
    std::uint8_t state;
    char name[263];
    std::uint32_t storedSize;
    std::uint32_t compressed;
    std::uint32_t extraSize;
};
#pragma pack(pop)

static_assert(sizeof(PackHeader) == kPackHeaderSize && offsetof(PackHeader, version) == 132 &&
              offsetof(PackHeader, date) == kPackOldHeaderSize);
static_assert(sizeof(PackEntryHeader) == 276 && offsetof(PackEntryHeader, storedSize) == 264 &&
              offsetof(PackEntryHeader, extraSize) == 272);

inline std::uint32_t PackMarkOffset(std::uint32_t version)
{
    return version == kPackOldVersion ? kPackOldHeaderSize : kPackHeaderSize;
}

inline std::uint32_t PackFirstEntryOffset(std::uint32_t version) { return PackMarkOffset(version) + 1; }

// What an entry header says about the bytes that follow it, or ok false when the scan must
// stop there: a stored size of 0 or less, or data and extra block running past fileLength.
struct PackEntrySpan {
    bool ok = false;
    long long extraSize = 0;  // sizes above 0x7FFFFFFF count as 0
    long long total = 0;      // header + data + extra block
};

inline PackEntrySpan MeasurePackEntry(const PackEntryHeader& entry, long long offset, long long fileLength)
{
    PackEntrySpan span;
    const long long stored = std::int32_t(entry.storedSize);
    span.extraSize = entry.extraSize > 0x7FFFFFFFu ? 0 : entry.extraSize;
    span.total = static_cast<long long>(sizeof(PackEntryHeader)) + stored + span.extraSize;
    span.ok = stored > 0 && offset + span.total <= fileLength;
    return span;
}

// The entry's name, bounded to its field whatever a damaged file holds there.
inline std::size_t PackNameLength(const PackEntryHeader& entry)
{
    std::size_t n = 0;
    while (n < sizeof entry.name && entry.name[n]) ++n;
    return n;
}
