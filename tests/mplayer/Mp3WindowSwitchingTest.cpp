// The Windows build's decoder on the window-switching streams (clicks and noise bursts that
// make lame switch between long, start, short and stop windows, also with the mixed-block
// flag on the start and stop blocks) against libmpg123's decodes of them, at full accuracy
// on every vector path. The host writes both before the test runs
// (tests/mplayer/window-switching-streams, a CTest fixture); the native tests decode the
// same table's streams with libmpg123 themselves.
#include <gtest/gtest.h>

#include <cstring>

#include "Mp3PathTest.h"
#include "Mp3ReferenceCheck.h"
#include "TempFolder.h"

namespace {

std::vector<float> Floats(const std::string& path)
{
    std::string text = ReadFileText(path);
    std::vector<float> samples(text.size() / sizeof(float));
    std::memcpy(samples.data(), text.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace

using Mp3WindowSwitching = Mp3OnPath<>;
INSTANTIATE_TEST_SUITE_P(EveryPath, Mp3WindowSwitching, testing::ValuesIn(kEveryVectorPath), PathTestName);

TEST_P(Mp3WindowSwitching, StreamsMatchLibmpg123)
{
    const std::string folder = ZURIZ_WINDOW_SWITCHING_STREAMS;
    std::vector<ListedStream> streams = ReadStreamList(ReadFileText(folder + "/streams.txt"));
    EXPECT_EQ(streams.size(), 16u) << "tests/mplayer/window-switching-streams writes them into " << folder;
    for (const ListedStream& s : streams) {
        std::vector<uint8_t> stream = ReadFileData(folder + "/" + s.name + ".mp3");
        std::vector<float> reference = Floats(folder + "/" + s.name + ".f32");
        EXPECT_GT(stream.size(), 1000u) << s.name;
        EXPECT_GT(reference.size(), 10000u) << s.name;
        ExpectFullAccuracy(stream, reference, s, BlockCheck::EveryBlockType);
    }
}
