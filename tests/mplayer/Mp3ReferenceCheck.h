// The decoder against a reference decode (libmpg123's, in floats of full scale 1.0) at full
// accuracy. Shared by the native tests, which decode with libmpg123 themselves, and the
// Windows build's, which read its decodes from the files that
// tests/mplayer/window-switching-streams writes beside the streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Comparison {
    double rms = 0;       // against the reference rounded to 16 bits as we round
    double rmsFloat = 0;  // against the unrounded reference
    double maxSteps = 0;
    size_t samples = 0;
};

Comparison Compare(const std::vector<int16_t>& ours, const std::vector<float>& reference);

struct StreamFacts {
    std::vector<int16_t> samples;
    int version = 0, channels = 0, rate = 0, frames = 0;
    // Granule channels of each block type: long, start, short, stop; and start or stop
    // blocks with the mixed-block flag.
    int blockTypes[4] = {};
    int mixedStartStop = 0;
};

// Decodes every frame of the stream in order, noting what its side information held.
StreamFacts DecodeWithFacts(const std::vector<uint8_t>& stream);

// One line "NAME RATE CHANNELS MIXED" of a stream list (MIXED 1: its start and stop
// blocks carry the mixed-block flag).
struct ListedStream {
    std::string name;
    int rate = 0, channels = 0, mixed = 0;
    int version = 0;  // checked when not 0; a list does not give it
};
std::vector<ListedStream> ReadStreamList(const std::string& text);

// What a stream's blocks must show: nothing in particular; short blocks; or long, start,
// short and stop blocks all, with the mixed-block flag on start and stop blocks exactly
// when the list says so.
enum class BlockCheck { None, ShortBlocks, EveryBlockType };

// Decodes the stream on the vector path in use (the tests run it on each, Mp3PathTest.h);
// checks its rate, channels (and version) and length, full accuracy against the reference
// (both rounded to 16 bits and unrounded), and its blocks.
void ExpectFullAccuracy(const std::vector<uint8_t>& stream, const std::vector<float>& reference,
                        const ListedStream& expected, BlockCheck blocks);
