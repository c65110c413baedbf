// The sound manager on Wine's real DirectSound and MCI. SoundDevice runs with the ALSA null
// device (CTest's sound_tests gives the program a HOME whose .asoundrc names it); NoDevice
// runs without any (sound_nodevice), where DirectSound cannot be created. The null device is
// not paced in real time, so these tests look at buffers and states, never at durations.
#include <gtest/gtest.h>

#include <string>

#include "CKOSoundManager.h"
#include "SoundTestSupport.h"
#include "TempFolder.h"

using soundtest::WaveFile;
using soundtest::WaveSpec;

namespace {

// Two seconds of sound: it still plays while the test looks at it.
constexpr uint32_t kLongPcm = 64000;

// Asks the primary and each entry of m_duplicates for its own state, so a sound with its eight
// duplicates gives 0 to 9. A single play of a fresh sound gives 1.
int PlayingBuffers(const CKOWaveSound& wave)
{
    int n = IsBufferPlaying(wave.m_primary) ? 1 : 0;
    for (LPDIRECTSOUNDBUFFER d : wave.m_duplicates) n += IsBufferPlaying(d) ? 1 : 0;
    return n;
}

// The table must hold an entry when this is called. The reference is good only while that object
// stays in the table, so nothing may be read through it after StopWave.
const CKOWaveSound& OnlyWave(const CKOSoundManager& manager)
{
    return *static_cast<const CKOWaveSound*>(manager.m_waves.GetAt(0));
}

}  // namespace

TEST(SoundDevice, PcmPlaysWithItsEightDuplicates)
{
    soundtest::MainWindowScope main;
    TempFolder folder;
    const std::string path = soundtest::WriteWave(folder, "long.wav", {16, 1, kLongPcm});
    CKOSoundManager manager;
    // Each play needs a buffer of its own: nine plays take the primary and the eight duplicates.
    for (int i = 0; i < 9; ++i) manager.PlayWave(path.c_str(), 0);
    ASSERT_EQ(manager.m_waves.GetSize(), 1);
    const CKOWaveSound& wave = OnlyWave(manager);
    ASSERT_TRUE(wave.m_primary);
    for (LPDIRECTSOUNDBUFFER d : wave.m_duplicates) EXPECT_TRUE(d);
    EXPECT_EQ(PlayingBuffers(wave), 9);
    manager.StopWave(path.c_str());
    EXPECT_EQ(manager.m_waves.GetSize(), 0);
}

TEST(SoundDevice, ALoopingSoundStopsWithStopWave)
{
    soundtest::MainWindowScope main;
    TempFolder folder;
    // 1600 bytes at the header's 16000 bytes a second last a tenth of a second, so the looping bit
    // is checked rather than the sound's length.
    const std::string path = soundtest::WriteWave(folder, "loop.wav", {18, 1, 1600});
    CKOSoundManager manager;
    manager.PlayWaveLooped(path.c_str());
    ASSERT_EQ(manager.m_waves.GetSize(), 1);
    const CKOWaveSound& wave = OnlyWave(manager);
    DWORD status = 0;
    ASSERT_EQ(wave.m_primary->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);
    manager.StopWave(path.c_str());
    EXPECT_EQ(manager.m_waves.GetSize(), 0);
}

TEST(SoundDevice, OnlyWholePcmWavesAreKept)
{
    soundtest::MainWindowScope main;
    TempFolder folder;
    // These 444 bytes are 44 of headers and 400 of data. Cutting off 100 leaves 344, while the
    // data chunk still declares 400.
    const std::string whole = WaveFile({16, 1, 400});
    struct Case {
        const char* name;
        std::string file;
        INT_PTR kept;
    } cases[] = {
        {"16-byte format", WaveFile({16, 1, kLongPcm}), 1},
        {"18-byte format", WaveFile({18, 1, kLongPcm}), 1},
        {"12-byte format", WaveFile({12, 1, 400}), 0},
        {"format tag 2", WaveFile({16, 2, 400}), 0},
        {"data size beyond the file", WaveFile({16, 1, 400, 0x7FFFFFF0}), 0},
        {"data size a little beyond the file", WaveFile({16, 1, 400, 402}), 0},
        {"file cut inside the data", whole.substr(0, whole.size() - 100), 0},
        {"not a WAVE form", WaveFile({16, 1, 400, 0, "AVI "}), 0},
        {"empty file", std::string(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "case.wav";
        WriteFileText(path, c.file);
        // The table starts empty in each round, so the count belongs to this file alone, although
        // the rounds write to the same path.
        CKOSoundManager manager;
        manager.PlayWave(path.c_str(), 0);
        EXPECT_EQ(manager.m_waves.GetSize(), c.kept);
        if (c.kept) {
            EXPECT_EQ(PlayingBuffers(OnlyWave(manager)), 1);
        }
    }
}

namespace {

// A type 0 standard MIDI file of one note.
std::string OneNoteMidi()
{
    // The length 12 must be given because the bytes contain zeros: without it the string would end
    // at its very first byte.
    const std::string track = std::string("\x00\x90\x3C\x40\x60\x80\x3C\x40\x00\xFF\x2F\x00", 12);
    std::string file = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    file += "MTrk";
    // Three zero bytes and the size 12 make a four-byte length, high byte first. One size byte is
    // enough only for a track below 256 bytes.
    file += std::string("\x00\x00\x00", 3) + char(track.size());
    return file + track;
}

// Asks MCI for the device by the alias sq, which PlayMidi opens. Any MCI error counts as "closed",
// since an alias that is not open cannot be asked.
std::string SequencerMode()
{
    char answer[64] = {};
    if (mciSendStringA("status sq mode", answer, sizeof answer, nullptr) != 0)
        return "closed";
    return answer;
}

}  // namespace

TEST(SoundDevice, MidiOnAPathWithABlankPlaysUntilStopped)
{
    // The blank is in the folder's name, so an MCI command with the path unquoted would break
    // there.
    TempFolder folder("with blank");
    const std::string path = folder / "one note.mid";
    WriteFileText(path, OneNoteMidi());
    CKOSoundManager manager;
    manager.PlayMidi(path.c_str());
    EXPECT_EQ(SequencerMode(), "playing");
    manager.StopMidi();
    EXPECT_EQ(SequencerMode(), "closed");
}

TEST(NoDevice, NothingIsKept)
{
    soundtest::MainWindowScope main;
    TempFolder folder;
    const std::string path = soundtest::WriteWave(folder, "a.wav", {16, 1, 400});
    CKOSoundManager manager;
    manager.PlayWave(path.c_str(), 0);
    manager.PlayWaveLooped(path.c_str());
    EXPECT_EQ(manager.m_waves.GetSize(), 0);
    // The table is empty here, so this also runs StopWave for a name that was never kept.
    manager.StopWave(path.c_str());
}
