// The player manager through the exports, with the recording device: ids, stopping by
// name and id, volumes by name, unlisting, looping, a device that holds its buffers, a
// close that answers "still playing" for a while or for good, many sounds at once, and a
// manager without its lock.
#include "PlaybackFixture.h"

#include <malloc.h>

#include <cstring>

#include "Mp3TestFiles.h"

TEST(MusicManagerWithout, ExportsDoNothingBeforeInit)
{
    EXPECT_EQ(KOMPIsValid(), 0);
    EXPECT_EQ(KOMPPlayFile("x.mp3", 0), 0);
    EXPECT_EQ(KOMPGetMute(), 0);
    KOMPStopPlayName("x.mp3");
    KOMPStopPlayID(1);
    KOMPSetVolume(50);
    KOMPSetVolumeF("x.mp3", 50);
    KOMPSetVolumeD(1, 50);
    KOMPSetMute(1);
    KOMPDeleteMusic(1);
    KOMPCloseAll();
    EXPECT_EQ(KOMPIsValid(), 0);
}

namespace {

// A manager whose mutex could not be made.
struct LocklessManager : CMusicManager {
    LocklessManager()
    {
        CloseHandle(lock_.m_hObject);
        lock_.m_hObject = nullptr;
    }
};

}  // namespace

TEST(MusicManagerWithout, NoManagerWithoutItsLockAndNoListOperationWithoutIt)
{
    EXPECT_EQ(InitMusicManager(new LocklessManager), 0);
    EXPECT_EQ(MusicManager(), nullptr);
    EXPECT_EQ(KOMPIsValid(), 0);
    EXPECT_EQ(InitMusicManager(nullptr), 0);

    RecordingDevice device;
    TempFolder folder;
    std::string path = folder / "tone.mp3";
    std::vector<uint8_t> tone = ToneStream(2).bytes;
    ASSERT_TRUE(WriteFileText(path, std::string(tone.begin(), tone.end())));
    LocklessManager lockless;
    EXPECT_EQ(lockless.PlayFile(path.c_str(), 0), 0);
    EXPECT_EQ(device.Count(), 0u) << "nothing opened without the lock";
    EXPECT_EQ(lockless.Count(), 0);
    lockless.CloseAll();  // returns at once
}

TEST_F(PlaybackTest, IdsCountEveryStreamMadeAlsoFailures)
{
    std::string path = Write("tone.mp3", ToneStream(2).bytes);
    EXPECT_EQ(KOMPIsValid(), 1);
    EXPECT_EQ(KOMPPlayFile(path.c_str(), 0), 1);
    EXPECT_EQ(KOMPPlayFile((folder / "missing.mp3").c_str(), 0), 0);
    EXPECT_EQ(KOMPPlayFile(path.c_str(), 0), 3);
    EXPECT_TRUE(AllEnded());
    KOMPCloseAll();  // with nothing playing it returns at once
}

TEST_F(PlaybackTest, ByNameInOtherCaseStopsBothAndSetsTheFirstsVolume)
{
    std::string path = Write("Tone.mp3", ToneStream(3).bytes);
    std::string other = path;
    for (char& c : other) c = char(toupper(uint8_t(c)));
    device.HoldBuffers(true);
    int first = KOMPPlayFile(path.c_str(), 1), second = KOMPPlayFile(path.c_str(), 1);
    ASSERT_TRUE(first && second);
    KOMPSetVolumeF(other.c_str(), 50);
    EXPECT_EQ(device.Device(0).volumes.back(), 0x7FFF7FFFu);
    EXPECT_EQ(device.Device(1).volumes.back(), 0xFFFFFFFFu);
    KOMPSetVolumeD(second, 99);
    EXPECT_EQ(device.Device(1).volumes.back(), 0xFD6FFD6Fu);
    KOMPStopPlayName(other.c_str());
    device.HoldBuffers(false);
    device.Release();
    EXPECT_TRUE(AllEnded());
    EXPECT_TRUE(device.Device(0).closed && device.Device(1).closed);
}

TEST_F(PlaybackTest, DeletedSoundIsUnreachableAndEndsByItself)
{
    std::string path = Write("tone.mp3", ToneStream(40).bytes);
    device.HoldBuffers(true);
    int id = KOMPPlayFile(path.c_str(), 0);
    ASSERT_NE(id, 0);
    KOMPDeleteMusic(id);
    EXPECT_EQ(Listed(), 0);
    KOMPStopPlayID(id);
    KOMPCloseAll();  // waits for nothing
    EXPECT_FALSE(device.Device(0).closed);
    device.HoldBuffers(false);
    device.Release();
    EXPECT_TRUE(WaitUntil([&] { return device.Device(0).closed; }));
    EXPECT_EQ(device.Device(0).writes, 40) << "it was not stopped";
}

TEST_F(PlaybackTest, ADeviceHoldingItsBuffersStallsTheDecoderAndAStopPlaysWhatIsQueued)
{
    TestStream tone = ToneStream(3);
    std::string path = Write("tone.mp3", tone.bytes);
    device.HoldBuffers(true);
    int id = KOMPPlayFile(path.c_str(), 1);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(WaitUntil([&] { return device.TotalWrites() == 32; }));
    // The decoder holds its next frame and has looked at the full ring twice: nothing more
    // has been written.
    ASSERT_TRUE(DecoderWaitsForRoom(id, 2));
    EXPECT_EQ(device.TotalWrites(), 32);
    KOMPStopPlayID(id);
    device.HoldBuffers(false);
    device.Release();
    EXPECT_TRUE(AllEnded());
    // Only the frame that the decoder held at the stop follows the 32 queued ones.
    RecordedDevice played = device.Device(0);
    EXPECT_EQ(played.writes, 33);
    // The loop went round: the first pass's PCM opens the written data.
    std::vector<uint8_t> firstPass = DecodedPcm(tone.bytes);
    EXPECT_TRUE(std::equal(firstPass.begin(), firstPass.end(), played.pcm.begin()));
}

TEST_F(PlaybackTest, ACloseAnsweringStillPlayingIsTriedAgain)
{
    device.AnswerStillPlaying(1);
    ASSERT_NE(PlayToEnd(Write("tone.mp3", ToneStream(2).bytes)), 0);
    RecordedDevice played = device.Device(0);
    EXPECT_EQ(played.closeCalls, 2);
    EXPECT_TRUE(played.closed);
}

TEST_F(PlaybackTest, ADeviceThatWillNotCloseKeepsItsBuffers)
{
    device.AnswerStillPlaying(1000);
    ASSERT_NE(PlayToEnd(Write("tone.mp3", ToneStream(3).bytes)), 0);
    RecordedDevice played = device.Device(0);
    EXPECT_EQ(played.closeCalls, 50) << "tried, then given up";
    EXPECT_FALSE(played.closed);
    // The device may still write into the last buffer it was given: it is still allocated
    // (a block of the C runtime's heap) and holds what was written.
    ASSERT_NE(played.lastHeader, nullptr);
    ASSERT_EQ(played.lastData.size(), 4608u);
    EXPECT_TRUE(HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, played.lastHeader->lpData));
    EXPECT_EQ(std::memcmp(played.lastHeader->lpData, played.lastData.data(), played.lastData.size()), 0);
}

TEST_F(PlaybackTest, NoDeviceNoSound)
{
    device.FailOpens(MMSYSERR_BADDEVICEID);
    EXPECT_EQ(KOMPPlayFile(Write("tone.mp3", ToneStream(2).bytes).c_str(), 0), 0);
    EXPECT_EQ(Listed(), 0);
}

TEST_F(PlaybackTest, FiftySoundsStartedAndStoppedAtOnceAllEnd)
{
    std::string path = Write("tone.mp3", ToneStream(3).bytes);
    device.HoldBuffers(true);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(KOMPPlayFile(path.c_str(), 1), i + 1);
    EXPECT_EQ(Listed(), 50);
    KOMPStopPlayName(path.c_str());
    device.HoldBuffers(false);
    device.Release();
    KOMPCloseAll();
    EXPECT_EQ(Listed(), 0);
    ASSERT_EQ(device.Count(), 50u);
    for (size_t i = 0; i < 50; ++i) {
        RecordedDevice d = device.Device(i);
        EXPECT_TRUE(d.closed && d.closeCalls == 1) << i;
    }
}
