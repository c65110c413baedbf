// Playing files through the library to the recording device: the PCM written is the
// decoder's for the file's frames, the device's format and volumes, muting, files that
// do not play (nothing opened, no handle left open), a failing device or thread start, and
// sounds that end after their manager.
#include "PlaybackFixture.h"

#include <atomic>
#include <new>

#include "FailingAllocations.h"

#include "Mp3TestFiles.h"

namespace {

// A file that no handle holds can be opened exclusively.
bool NothingHolds(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::vector<uint8_t> Fixture(const char* name)
{
    std::string path = ZURIZ_MPLAYER_FIXTURES;  // appended: GCC 12 warns falsely on "literal" + string chains
    path.append("/").append(name);
    std::string text = ReadFileText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

TEST_F(PlaybackTest, WritesTheDecodersPcmForEveryKindOfFile)
{
    TestStream tone = ToneStream(6);
    const struct {
        std::vector<uint8_t> file;
        std::vector<uint8_t> pcm;
        const char* name;
    } cases[] = {
        {Wrap(Wrapping::kPlain, tone.bytes).bytes, DecodedPcm(tone.bytes), "plain"},
        {Wrap(Wrapping::kId3v2, tone.bytes).bytes, DecodedPcm(tone.bytes), "ID3v2 whose tag holds 0xFF 0xFB"},
        {Wrap(Wrapping::kId3v1, tone.bytes).bytes, DecodedPcm(tone.bytes), "ID3v1"},
        {Wrap(Wrapping::kRiffFact, tone.bytes).bytes, DecodedPcm(tone.bytes), "RIFF with fact"},
        {Wrap(Wrapping::kRiffData, tone.bytes).bytes, DecodedPcm(tone.bytes), "RIFF with data"},
        {Wrap(Wrapping::kRmp3, tone.bytes).bytes, DecodedPcm(tone.bytes), "RMP3"},
        {Mpeg25Stream(4).bytes, DecodedPcm(Mpeg25Stream(4).bytes), "MPEG 2.5 at 8 kHz mono"},
        {LowRateStream(5).bytes, DecodedPcm(LowRateStream(5).bytes), "32 kbit/s"},
        {XingVbrStream().bytes, DecodedPcm(XingVbrStream().bytes), "VBR with a Xing frame"},
        {WithBrokenFrame(tone, 3), PcmWithLostFrame(tone, 3), "a corrupted middle frame"},
        {CutInStream(4).bytes, DecodedPcm(CutInStream(4).bytes), "cut in the middle"},
        {Fixture("tone-440hz-lame.mp3"), DecodedPcm(Fixture("tone-440hz-lame.mp3")), "lame"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string path = Write(std::to_string(i).append(".mp3"), cases[i].file);
        ASSERT_NE(PlayToEnd(path), 0) << cases[i].name;
        RecordedDevice played = device.Device(device.Count() - 1);
        EXPECT_TRUE(played.closed) << cases[i].name;
        EXPECT_EQ(played.pcm.size(), cases[i].pcm.size()) << cases[i].name;
        EXPECT_TRUE(played.pcm == cases[i].pcm) << cases[i].name;
        EXPECT_TRUE(NothingHolds(path)) << cases[i].name;
    }
}

TEST_F(PlaybackTest, FilesThatDoNotPlay)
{
    TestStream tone = ToneStream(2);
    std::vector<uint8_t> cutRiff = Wrap(Wrapping::kRiffFact, tone.bytes).bytes;
    cutRiff.resize(60);
    const struct {
        std::vector<uint8_t> file;
        const char* name;
    } cases[] = {
        {PcmWave(5000), "PCM WAVE"},
        {cutRiff, "cut RIFF"},
        {{}, "empty"},
        {RandomText(20000, 3), "random text"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string path = Write(std::to_string(i).append("-bad.mp3"), cases[i].file);
        EXPECT_EQ(KOMPPlayFile(path.c_str(), 0), 0) << cases[i].name;
        EXPECT_TRUE(NothingHolds(path)) << cases[i].name;
    }
    EXPECT_EQ(KOMPPlayFile((folder / "missing.mp3").c_str(), 0), 0);
    EXPECT_EQ(KOMPPlayFile(nullptr, 0), 0);
    EXPECT_EQ(device.Count(), 0u);
    EXPECT_EQ(Listed(), 0);
}

TEST_F(PlaybackTest, DeviceFormatFollowsTheStream)
{
    const struct {
        std::vector<uint8_t> file;
        WORD channels;
        DWORD rate;
    } cases[] = {{ToneStream(2).bytes, 2, 44100}, {Mpeg25Stream(2).bytes, 1, 8000}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_NE(PlayToEnd(Write(std::to_string(i).append(".mp3"), cases[i].file)), 0);
        WAVEFORMATEX format = device.Device(i).format;
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, cases[i].channels);
        EXPECT_EQ(format.nSamplesPerSec, cases[i].rate);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nBlockAlign, 2 * cases[i].channels);
        EXPECT_EQ(format.nAvgBytesPerSec, cases[i].rate * 2 * cases[i].channels);
        EXPECT_EQ(format.cbSize, 0);
    }
}

TEST_F(PlaybackTest, VolumesReachTheDevice)
{
    std::string path = Write("tone.mp3", ToneStream(3).bytes);
    device.HoldBuffers(true);  // the looping sound waits on its full ring meanwhile
    ASSERT_NE(KOMPPlayFile(path.c_str(), 1), 0);
    EXPECT_EQ(device.Device(0).volumes.back(), 0xFFFFFFFFu) << "the start";
    const struct {
        int volume;
        DWORD level;
    } cases[] = {{50, 32767}, {99, 64879}, {100, 0}, {150, 32767}, {-30, 0}};
    for (const auto& c : cases) {
        KOMPSetVolume(c.volume);
        EXPECT_EQ(device.Device(0).volumes.back(), c.level | c.level << 16) << c.volume;
    }
    device.HoldBuffers(false);
    device.Release();
    KOMPCloseAll();
    // A new sound opens at the last default: -30 opens it muted, the device at 30, and a
    // muted sound queues nothing.
    ASSERT_NE(PlayToEnd(path), 0);
    RecordedDevice muted = device.Device(1);
    EXPECT_EQ(muted.volumes.back(), 19660u | 19660u << 16);
    EXPECT_EQ(muted.writes, 0);
    EXPECT_TRUE(muted.closed);
}

TEST_F(PlaybackTest, MuteReachesThePlayingSoundsNotLaterOnes)
{
    std::vector<uint8_t> tone = ToneStream(5).bytes;
    std::string path = Write("tone.mp3", tone);
    KOMPSetMute(1);
    EXPECT_EQ(KOMPGetMute(), 1);
    ASSERT_NE(PlayToEnd(path), 0);
    EXPECT_TRUE(device.Device(0).pcm == DecodedPcm(tone)) << "a sound started after the mute plays";
    KOMPSetMute(0);

    // Muted while its ring is full, a looping sound queues only the frame it holds, then
    // decodes on without queuing until it is stopped.
    device.HoldBuffers(true);
    int id = KOMPPlayFile(path.c_str(), 1);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(WaitUntil([&] { return device.TotalWrites() == 5 + 32; }));
    ASSERT_TRUE(DecoderWaitsForRoom(id));
    EXPECT_EQ(device.TotalWrites(), 5 + 32);
    KOMPSetMute(1);
    device.HoldBuffers(false);
    device.Release();
    ASSERT_TRUE(WaitUntil([&] { return device.Device(1).writes >= 33; }));
    KOMPStopPlayID(id);
    EXPECT_TRUE(AllEnded());
    EXPECT_EQ(device.Device(1).writes, 33);
}

namespace {

// Thread starts that fail at the start numbered failingStart (1: the decode thread, 2: the
// output thread), counted from when startsMade was cleared. Each thread started is kept in
// threadsStarted (a handle that can be waited for), in start order; sounds start their
// threads on the thread that plays them, the test's.
std::atomic<int> startsMade{0}, failingStart{0};
std::vector<HANDLE> threadsStarted;

HANDLE WINAPI FailingThreadStart(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE proc,
                                 LPVOID parameter, DWORD flags, LPDWORD id)
{
    if (++startsMade == failingStart) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE thread = CreateThread(security, stack, proc, parameter, flags, id);
    HANDLE kept = nullptr;
    if (thread && DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &kept, SYNCHRONIZE, FALSE, 0))
        threadsStarted.push_back(kept);
    return thread;
}

// Puts the system's thread start back and lets go of the threads kept, as a test ends.
struct ThreadStartReset {
    ~ThreadStartReset()
    {
        SetMusicThreadStart(nullptr);
        for (HANDLE thread : threadsStarted) CloseHandle(thread);
        threadsStarted.clear();
    }
};

// True once the first `count` threads kept have ended; false after WaitUntil's bound.
bool FirstThreadsEnded(size_t count)
{
    return WaitUntil([count] {
        for (size_t i = 0; i < count; ++i)
            if (i >= threadsStarted.size() || WaitForSingleObject(threadsStarted[i], 0) != WAIT_OBJECT_0)
                return false;
        return true;
    });
}

}  // namespace

// A sound that cannot be listed is not started: unlisted, nothing could stop it (a looping one
// would play for ever), and the manager, freed at once, would not wait for the end that calls it.
TEST_F(PlaybackTest, ASoundThatCannotBeListedDoesNotStartSoTheManagerCanGoAtOnce)
{
    std::string path = Write("tone.mp3", ToneStream(5).bytes);
    int id = 0;
    {
        // The list's first slot, one pointer, is the only allocation of that size that
        // KOMPPlayFile makes on the caller's thread, while the new manager's list has no room.
        FailingAllocations failing(FailingAllocations::OfSize{sizeof(MusicEntry*)});
        id = KOMPPlayFile(path.c_str(), 1);
    }
    EndMusicManager();
    EXPECT_EQ(id, 0);
    EXPECT_EQ(device.Count(), 0u) << "no device was opened";
    EXPECT_TRUE(NothingHolds(path));
}

TEST_F(PlaybackTest, FailuresOfTheDeviceOrTheThreadsLeaveNothingRunningOrHeld)
{
    std::vector<uint8_t> tone = ToneStream(5).bytes;
    const struct {
        const char* name;
        MMRESULT writeResult;
        int failingThreadStart;
        bool plays;
        int failedWrites;
    } cases[] = {
        {"every waveOutWrite fails", MMSYSERR_NOMEM, 0, true, 5},
        {"the decode thread does not start", MMSYSERR_NOERROR, 1, false, 0},
        {"the output thread does not start", MMSYSERR_NOERROR, 2, false, 0},
    };
    ThreadStartReset reset;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        std::string path = Write(std::to_string(i).append(".mp3"), tone);
        device.FailWrites(c.writeResult);
        startsMade = 0;
        failingStart = c.failingThreadStart;
        SetMusicThreadStart(&FailingThreadStart);
        int id = KOMPPlayFile(path.c_str(), 0);
        EXPECT_EQ(id != 0, c.plays) << c.name;
        EXPECT_EQ(Listed(), c.plays ? 1 : 0) << c.name;
        EXPECT_TRUE(AllEnded()) << c.name;
        SetMusicThreadStart(nullptr);
        device.FailWrites(MMSYSERR_NOERROR);
        ASSERT_EQ(device.Count(), i + 1) << c.name;
        // The output thread closes the device of a sound that played, Open that of one that did not.
        ASSERT_TRUE(WaitUntil([&] { return device.Device(i).closed; })) << c.name;
        RecordedDevice d = device.Device(i);
        EXPECT_EQ(d.writes, 0) << c.name;
        EXPECT_EQ(d.failedWrites, c.failedWrites) << c.name;
        EXPECT_TRUE(WaitUntil([&] { return NothingHolds(path); })) << c.name;
    }
    // The ids were used up by the sounds that did not start too.
    EXPECT_EQ(KOMPPlayFile(Write("last.mp3", tone).c_str(), 0), 4);
    EXPECT_TRUE(AllEnded());
}

// A sound taken off the list plays on after its manager has gone, and its end must reach no
// manager: not even a new one made where the old one was, whose own sound has the same id.
TEST_F(PlaybackTest, ADeletedSoundEndingAfterItsManagerReachesNoManager)
{
    const int frames = 5;  // all of them fit in the ring and are held at once
    std::string path = Write("tone.mp3", ToneStream(frames).bytes);
    ThreadStartReset reset;
    startsMade = 0;
    failingStart = 0;
    SetMusicThreadStart(&FailingThreadStart);
    device.HoldBuffers(true);
    alignas(CMusicManager) unsigned char place[sizeof(CMusicManager)];
    CMusicManager* first = new (place) CMusicManager;
    const int id = first->PlayFile(path.c_str(), 0);
    ASSERT_EQ(id, 1);
    ASSERT_TRUE(WaitUntil([&] { return device.Device(0).writes == frames; }));
    first->DeleteMusic(id);
    first->~CMusicManager();  // waits for nothing
    ASSERT_FALSE(device.Device(0).closed) << "the deleted sound plays on";

    CMusicManager* second = new (place) CMusicManager;
    ASSERT_EQ(second->PlayFile(path.c_str(), 0), id);
    device.Release(0);
    // The deleted sound's two threads have ended, and with them its completion call.
    ASSERT_TRUE(FirstThreadsEnded(2));
    EXPECT_TRUE(device.Device(0).closed);
    EXPECT_EQ(second->Count(), 1) << "the deleted sound's end took the new manager's sound off its list";

    device.HoldBuffers(false);
    device.Release();
    EXPECT_TRUE(FirstThreadsEnded(4));
    EXPECT_EQ(second->Count(), 0) << "the second sound took itself off";
    second->~CMusicManager();
}
