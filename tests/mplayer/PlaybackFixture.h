// The playback tests' fixture: the recording device in the wave-out table, a fresh player
// manager, a scratch folder for the files, plays that wait (bounded) for their end, and a wait
// (bounded) for a decoder that holds a frame and finds its ring full.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "CMusicManager.h"
#include "KOMPExports.h"
#include "Mp3Decoder.h"
#include "RecordingDevice.h"
#include "TempFolder.h"

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMusicDecoderWaits(&CountDecoderWaits);
        ASSERT_EQ(KOMPInit(), 1);
    }
    void TearDown() override
    {
        SetMusicDecoderWaits(nullptr);
        device.HoldBuffers(false);
        device.Release();
        KOMPCloseAll();
        EndMusicManager();
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = folder / name;
        EXPECT_TRUE(WriteFileText(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }
    static int Listed() { return MusicManager() ? MusicManager()->Count() : 0; }
    static bool AllEnded()
    {
        return WaitUntil([] { return Listed() == 0; });
    }
    // Plays the file to its end; the id, 0 when it did not play.
    int PlayToEnd(const std::string& path)
    {
        int id = KOMPPlayFile(path.c_str(), 0);
        EXPECT_TRUE(AllEnded());
        return id;
    }

    // True once the decoder of sound id has found its ring full `looks` times from now on,
    // each time holding its next frame; false after WaitUntil's bound.
    static bool DecoderWaitsForRoom(int id, int looks = 1)
    {
        watchedSound = id;
        waitsSeen = 0;
        return WaitUntil([looks] { return waitsSeen >= looks; });
    }

    RecordingDevice device;
    TempFolder folder;

private:
    static void CountDecoderWaits(int id)
    {
        if (id == watchedSound)
            ++waitsSeen;
    }
    static inline std::atomic<int> watchedSound{0};
    static inline std::atomic<int> waitsSeen{0};
};
