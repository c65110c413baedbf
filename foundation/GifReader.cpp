// CGifReader: reads GIF87a/GIF89a streams from memory into frames of index rows.
//
// The format, as read here:
//   header      "GIF87a" or "GIF89a", then the logical screen descriptor: width, height (u16
//               little-endian), packed byte (bit 7: a global table of 2^((packed & 7) + 1)
//               entries follows), background index, aspect byte.
//   blocks      0x21 label sub-blocks (an extension), 0x2C image, 0x3B trailer.
//   image       left, top, width, height (u16), packed byte (bit 7: local table sized as
//               above, bit 6: interlaced), the table, the LZW minimum code size, sub-blocks.
//   sub-blocks  a length byte 1..255 and that many bytes, up to a length byte of 0.
//   LZW codes   packed least significant bit first across the sub-blocks; widths from
//               minimum + 1 up to 12 bits, a clear code 2^minimum and an end code after it.
#include "GifReader.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Every read of a stream goes through one of these: past the end it yields 0 and notes the
// overrun, so no stage can read outside the data, and each stage checks once at its end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, size_t pos) : data(data), size(size), pos(std::min(pos, size)) {}

    uint8_t Byte()
    {
        if (pos >= size) {
            overrun = true;
            return 0;
        }
        return data[pos++];
    }
    uint32_t Word()
    {
        const uint32_t low = Byte();
        return low | (uint32_t(Byte()) << 8);
    }
    void Skip(size_t n)
    {
        if (n > size - pos) {
            pos = size;
            overrun = true;
            return;
        }
        pos += n;
    }
    // Up to n bytes in place; *got says how many there were.
    const uint8_t* Take(size_t n, size_t* got)
    {
        const uint8_t* p = data + pos;
        *got = std::min(n, size - pos);
        if (*got < n)
            overrun = true;
        pos += *got;
        return p;
    }
    bool NextIs(uint8_t value) const { return pos < size && data[pos] == value; }
    void SkipSubBlocks()
    {
        for (;;) {
            const size_t n = Byte();
            if (n == 0 || overrun)
                return;
            Skip(n);
        }
    }
    size_t Pos() const { return pos; }
    size_t Left() const { return size - pos; }
    bool Overrun() const { return overrun; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool overrun = false;
};

bool ReadColourTable(ByteReader& in, uint8_t packed, GifPalette& table)
{
    const uint32_t count = 2u << (packed & 7);
    size_t got = 0;
    const uint8_t* rgb = in.Take(count * 3, &got);
    if (got < count * 3)
        return false;
    std::memcpy(table.rgb, rgb, got);
    table.count = count;
    return true;
}

bool ReadExtension(ByteReader& in, GifFrame& frame)
{
    switch (in.Byte()) {
    case 0xF9: {  // graphic control
        if (in.Byte() != 4)
            return false;
        const uint8_t packed = in.Byte();
        frame.transparentFlag = packed & 1;
        frame.disposal = (packed >> 2) & 7;
        frame.delay = in.Word() * 10;  // hundredths of a second
        frame.transparentIndex = in.Byte();
        in.Byte();  // the block terminator
        break;
    }
    case 0x01:  // plain text: its 12-byte header block, then the text
        in.Skip(13);
        in.SkipSubBlocks();
        break;
    case 0xFF:  // application: its 11-byte identifier block; loop counts are not used
        in.Skip(12);
        in.SkipSubBlocks();
        break;
    default:  // comments, and extensions this reader does not know, which GIF89a says to skip
        in.SkipSubBlocks();
        break;
    }
    return !in.Overrun();
}

// The LZW code stream of one image, read from its sub-blocks. Codes come from a 64-bit bit
// buffer, refilled eight bytes at a time while the current sub-block holds that many, and a
// byte at a time across the ends of sub-blocks.
class CodeReader {
public:
    explicit CodeReader(ByteReader& in) : in(in) {}

    // False once the sub-blocks or the data have ended.
    bool Read(uint32_t width, uint32_t* code)
    {
        if (count < width) {
            Refill();
            if (count < width)
                return false;
        }
        *code = uint32_t(bits) & ((1u << width) - 1);
        bits >>= width;
        count -= width;
        return true;
    }
    // Leaves the reader behind the image's terminating sub-block.
    void SkipRest()
    {
        if (!ended)
            in.SkipSubBlocks();
        ended = true;
    }

private:
    // Fills the buffer to at least 56 bits, or as far as the data goes. The bits above count
    // may already hold the bytes that follow within the sub-block: a word read puts there what
    // the next reads put again, so or-ing them in twice changes nothing.
    void Refill()
    {
        if (blockLeft >= 8) {
            bits |= LoadU64(block) << count;
            const uint32_t taken = (63 - count) >> 3;
            block += taken;
            blockLeft -= taken;
            count += taken * 8;
            return;
        }
        while (count <= 56) {
            if (blockLeft == 0 && !NextBlock())
                return;
            bits |= uint64_t(*block++) << count;
            count += 8;
            --blockLeft;
        }
    }
    bool NextBlock()
    {
        if (ended)
            return false;
        const size_t n = in.Byte();
        size_t got = 0;
        if (n != 0 && !in.Overrun())
            block = in.Take(n, &got);
        blockLeft = got;
        ended = got == 0;
        return !ended;
    }

    ByteReader& in;
    const uint8_t* block = nullptr;
    size_t blockLeft = 0;
    uint64_t bits = 0;
    uint32_t count = 0;
    bool ended = false;
};

constexpr uint32_t kMaxCodes = 4096;  // 12-bit codes

// The decoded bytes of one frame, grown as the code stream delivers them: a frame that declares
// more pixels than its data holds costs only what the data gives. Never larger than the frame.
class DecodedLines {
public:
    DecodedLines(size_t total, size_t expected) : total(total), expected(std::min(total, expected)) {}

    // Room for the bytes before end (end <= total); false when memory runs out.
    bool Reserve(size_t end)
    {
        if (end <= capacity)
            return true;
        const size_t grown = std::min(total, std::max({end, capacity * 2, expected}));
        auto* moved = static_cast<uint8_t*>(std::realloc(block.get(), grown));
        if (!moved)
            return false;
        block.release();
        block.reset(moved);
        capacity = grown;
        return true;
    }
    uint8_t* Data() const { return block.get(); }
    size_t Capacity() const { return capacity; }
    GifPixels Release() { return std::move(block); }

private:
    GifPixels block;
    size_t capacity = 0;
    size_t total;
    size_t expected;
};

// Writes the n bytes at lines + from to lines + to (from + n <= to). With room for 8 bytes
// past the run it moves whole words: bytes read from at or past `to` land only past the run.
inline void CopyRun(uint8_t* lines, size_t capacity, size_t from, size_t to, size_t n)
{
    uint8_t* d = lines + to;
    const uint8_t* s = lines + from;
    if (to + n + 8 <= capacity) {
        for (size_t i = 0; i < n; i += 8) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            std::memcpy(d + i, &word, 8);
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
}

// Decodes the code stream into out (at most total bytes, one frame line after another).
// Returns false on a corrupt code or when memory runs out; *produced says how many bytes were
// written.
//
// Every table entry past the roots is the string of the code before it and the first byte of
// the code after it, and both were written to out one after the other: so an entry is a run
// of out (where the earlier code's string starts, one byte longer), and a code's string is
// copied from there. Only the entry added by this very step (a code naming it) is not whole
// yet: its last byte is its own first one.
bool DecodeLzw(CodeReader& codes, uint32_t minCodeSize, DecodedLines& out, size_t total, size_t* produced)
{
    uint32_t start[kMaxCodes];  // where in out an entry's run starts
    uint16_t length[kMaxCodes];

    const uint32_t clearCode = 1u << minCodeSize;
    const uint32_t endCode = clearCode + 1;
    for (uint32_t i = 0; i < clearCode; ++i) length[i] = 1;
    uint32_t codeSize = minCodeSize + 1, nextSlot = clearCode + 2, topSlot = 1u << codeSize;
    uint32_t prev = 0;
    size_t prevPos = 0;     // where the string of prev was written
    bool havePrev = false;  // the first code after a clear adds no entry
    size_t pos = 0;
    bool corrupt = false;

    uint32_t code;
    while (codes.Read(codeSize, &code)) {
        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            nextSlot = clearCode + 2;
            topSlot = 1u << codeSize;
            havePrev = false;
            continue;
        }
        if (code == endCode)
            break;
        // A code may name at most the entry that this very step adds.
        if (code > nextSlot || (code == nextSlot && !havePrev)) {
            corrupt = true;
            break;
        }
        const bool namesNewEntry = code == nextSlot;
        if (havePrev && nextSlot < kMaxCodes) {
            start[nextSlot] = uint32_t(prevPos);
            length[nextSlot] = uint16_t(length[prev] + 1);
            ++nextSlot;
        }
        if (pos < total) {
            // What would run past the frame is dropped.
            const size_t len = length[code];
            const size_t n = std::min<size_t>(len, total - pos);
            if (!out.Reserve(pos + n)) {
                corrupt = true;
                break;
            }
            uint8_t* const lines = out.Data();
            if (code < clearCode) {
                lines[pos] = uint8_t(code);
            } else if (!namesNewEntry) {
                CopyRun(lines, out.Capacity(), start[code], pos, n);
            } else {
                // The earlier string again, then its own first byte.
                CopyRun(lines, out.Capacity(), start[code], pos, std::min(n, len - 1));
                if (n == len)
                    lines[pos + len - 1] = lines[start[code]];
            }
            prevPos = pos;
            pos += n;
        }
        prev = code;
        havePrev = true;
        // At 12 bits the table stays full until the next clear code.
        if (nextSlot >= topSlot && codeSize < 12) {
            topSlot <<= 1;
            ++codeSize;
        }
    }
    *produced = pos;
    return !corrupt;
}

// Copies the first `count` decoded lines into the frame's cleared rows: in order, or in the
// four passes of an interlaced image (rows 0, 8, 16...; 4, 12...; 2, 6...; 1, 3, 5...).
void PlaceLines(const uint8_t* lines, size_t count, GifFrame& frame)
{
    uint8_t* rows = frame.pixels.get();
    if (!frame.interlaced) {
        for (size_t r = 0; r < count; ++r) std::memcpy(rows + r * frame.stride, lines + r * frame.width, frame.width);
        return;
    }
    static const struct {
        uint32_t start, step;
    } passes[4] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    size_t line = 0;
    for (const auto& pass : passes) {
        for (size_t r = pass.start; r < frame.height && line < count; r += pass.step, ++line)
            std::memcpy(rows + r * frame.stride, lines + line * frame.width, frame.width);
    }
}

// The frame's index rows from its LZW data. False only for a corrupt code or when memory runs
// out; data that ends early leaves the rest of the frame 0. The rows are allocated once the
// data is decoded, cleared by the allocator, so rows the data never reaches are not touched.
bool DecodePixels(ByteReader& in, GifFrame& frame)
{
    const uint32_t minCodeSize = in.Byte();
    CodeReader codes(in);
    const size_t total = size_t(frame.width) * frame.height;
    // A first guess at the frame's bytes from the data left: LZW rarely packs more than this.
    DecodedLines lines(total, std::min(in.Left(), total) * 4);
    size_t produced = 0;
    // Only 2 to 9 make sense with 12-bit codes; other values leave the frame blank.
    const bool decodable = total != 0 && !in.Overrun() && minCodeSize >= 2 && minCodeSize <= 9;
    const bool ok = !decodable || DecodeLzw(codes, minCodeSize, lines, total, &produced);
    codes.SkipRest();
    if (!ok)
        return false;
    if (total == 0)
        return true;  // a frame of no pixels has no rows
    // A line that the stream leaves unfinished is dropped, as if never decoded.
    const size_t count = produced / frame.width;
    if (count == frame.height && !frame.interlaced && frame.stride == frame.width) {
        frame.pixels = lines.Release();  // whole, and already in place
        return true;
    }
    frame.pixels.reset(static_cast<uint8_t*>(std::calloc(size_t(frame.stride) * frame.height, 1)));
    if (!frame.pixels)
        return false;
    PlaceLines(lines.Data(), count, frame);
    return true;
}

bool ReadImage(ByteReader& in, GifFrame& frame)
{
    frame.left = in.Word();
    frame.top = in.Word();
    frame.width = in.Word();
    frame.height = in.Word();
    const uint8_t packed = in.Byte();
    if (in.Overrun())
        return false;
    frame.interlaced = (packed & 0x40) != 0;
    frame.stride = (frame.width + 3) & ~3u;
    if ((packed & 0x80) && !ReadColourTable(in, packed, frame.localTable))
        return false;
    if (frame.delay == 0)
        frame.delay = CGifReader::kDefaultDelayMs;

    if (uint64_t(frame.width) * frame.height > CGifReader::kMaxFramePixels) {
        in.Byte();
        in.SkipSubBlocks();
        return false;
    }
    if (!DecodePixels(in, frame))
        return false;
    if (in.NextIs(0x3B))
        in.Skip(1);
    return true;
}

}  // namespace

bool CGifReader::Open(const uint8_t* data, size_t size, bool withSignature)
{
    stream.clear();
    readPos = 0;
    screenWidth = screenHeight = backgroundIndex = 0;
    globalTable.count = 0;
    if (!data || size == 0)
        return false;

    ByteReader in(data, size, 0);
    if (withSignature) {
        size_t got = 0;
        const uint8_t* sig = in.Take(6, &got);
        if (!IsGifSignature(sig, got))
            return false;
    }
    const uint32_t width = in.Word();
    const uint32_t height = in.Word();
    const uint8_t packed = in.Byte();
    const uint32_t background = in.Byte();
    in.Byte();  // pixel aspect ratio
    if (in.Overrun())
        return false;
    if ((packed & 0x80) && !ReadColourTable(in, packed, globalTable))
        return false;
    screenWidth = width;
    screenHeight = height;
    backgroundIndex = background;
    stream.assign(data + in.Pos(), data + size);
    return true;
}

GifStep CGifReader::ReadFrame(GifFrame& frame)
{
    frame = GifFrame{};
    if (AtEnd())
        return GifStep::end;
    ByteReader in(stream.data(), stream.size(), readPos);
    GifStep step = GifStep::error;
    uint8_t introducer = in.Byte();
    bool extensionsOk = true;
    while (introducer == 0x21) {
        extensionsOk = ReadExtension(in, frame);
        if (!extensionsOk)
            break;
        introducer = in.Byte();
    }
    if (!extensionsOk || in.Overrun())
        step = GifStep::error;
    else if (introducer != 0x2C)
        step = GifStep::end;
    else
        step = ReadImage(in, frame) ? GifStep::frame : GifStep::error;
    readPos = in.Pos();
    if (step != GifStep::frame)
        frame = GifFrame{};
    return step;
}
