// The sound manager against the recording sound calls: how many instances of a sound play,
// which objects are kept, reused and dropped, resource waves, system sounds, MIDI commands,
// and the registry helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CKOSoundManager.h"
#include "RecordingSound.h"
#include "SoundTestSupport.h"
#include "TempFolder.h"

using recsound::Recorded;
using soundtest::WaveFile;
using soundtest::WaveSpec;

namespace {

constexpr UINT kWaveResource = 7;  // sound_tests.rc: a short PCM wave

// The recording covers the whole test. Managers are locals of the test bodies, so their
// destructors run before these members go and their releases are still recorded.
class SoundManager : public testing::Test {
protected:
    // Without a spec the file holds 64 bytes of 16-bit mono PCM, which is enough where only the
    // number of buffers matters.
    std::string Wave(const std::string& name, const WaveSpec& spec = {})
    {
        return soundtest::WriteWave(folder_, name, spec);
    }

    recsound::RecordingSoundScope recording_;
    TempFolder folder_;
};

// One started sound with its eight duplicates gives {1, 1, 9, 1}: buffers counts the living ones,
// whether they play or not. {0, 0, 0, 0} means that even the DirectSound object is gone.
struct Outcome {
    INT_PTR kept;    // wave objects in the table
    int playing;     // buffers that play
    size_t buffers;  // living buffers
    int devices;     // living DirectSound objects
};

// Uses EXPECT for all four numbers, so one wrong number does not hide the others.
void ExpectOutcome(const CKOSoundManager& manager, const Outcome& want)
{
    EXPECT_EQ(manager.m_waves.GetSize(), want.kept);
    EXPECT_EQ(recsound::PlayingBuffers(), want.playing);
    EXPECT_EQ(Recorded().buffers.size(), want.buffers);
    EXPECT_EQ(Recorded().livingDevices, want.devices);
}

}  // namespace

TEST_F(SoundManager, InstancesReuseAndCleanUp)
{
    const std::string a = Wave("a.wav"), b = Wave("b.wav"), compressed = Wave("adpcm.wav", {16, 2});
    // The whole path is put in capitals, not just the file name. The cast to unsigned char is
    // needed because toupper is undefined for a negative char, as a path with non-ASCII letters
    // may hold.
    std::string upperA = a;
    for (char& c : upperA) c = char(toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        bool mainWindow;
        // The functions capture the paths by reference and run later in the loop, so the strings
        // must outlive the table.
        std::function<void(CKOSoundManager&)> run;
        Outcome want;
    } cases[] = {
        {"ten rapid plays: nine instances, the tenth dropped",
         true,
         [&](CKOSoundManager& m) {
             // The primary and eight duplicates serve nine plays. The tenth finds no idle buffer
             // and starts nothing: no second object appears and the count stays at 9.
             for (int i = 0; i < 10; ++i) m.PlayWave(a.c_str(), 0);
         },
         {1, 9, 9, 1}},
        {"a name in other letter case reuses the object",
         true,
         [&](CKOSoundManager& m) {
             m.PlayWave(a.c_str(), 0);
             // Had the name not matched, there would be two objects and 18 buffers instead of one
             // object and 9.
             m.PlayWave(upperA.c_str(), 0);
         },
         {1, 2, 9, 1}},
        {"a finished sound is deleted at the next play of any sound",
         true,
         [&](CKOSoundManager& m) {
             m.PlayWave(a.c_str(), 0);
             // Ending the sounds alone deletes nothing. The next PlayWave removes the finished
             // object, which leaves the 9 buffers of b and not 18.
             recsound::EndAllSounds();
             m.PlayWave(b.c_str(), 0);
         },
         {1, 1, 9, 1}},
        {"a compressed wave plays nothing and leaves nothing",
         true,
         [&](CKOSoundManager& m) { m.PlayWave(compressed.c_str(), 0); },
         {0, 0, 0, 0}},
        {"StopWave of a looping sound stops every instance and deletes it",
         true,
         [&](CKOSoundManager& m) {
             m.PlayWaveLooped(a.c_str());
             // The second looped play starts another instance of the same object, so StopWave has
             // two playing buffers to stop.
             m.PlayWaveLooped(a.c_str());
             m.StopWave(upperA.c_str());
         },
         {0, 0, 0, 0}},
        {"StopWave of an unknown name does nothing",
         true,
         [&](CKOSoundManager& m) {
             m.PlayWaveLooped(a.c_str());
             // The loop of a must go on: one object, one playing buffer, nine living ones.
             m.StopWave(b.c_str());
         },
         {1, 1, 9, 1}},
        {"without a main window nothing plays and nothing is kept",
         false,
         [&](CKOSoundManager& m) { m.PlayWave(a.c_str(), 0); },
         {0, 0, 0, 0}},
        {"a missing file leaves nothing",
         true,
         [&](CKOSoundManager& m) { m.PlayWave((folder_ / "none.wav").c_str(), 0); },
         {0, 0, 0, 0}},
        {"a disabled manager plays nothing",
         true,
         [&](CKOSoundManager& m) {
             m.m_enabled = FALSE;
             m.PlayWave(a.c_str(), 0);
         },
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record outlives a case, so it is emptied here: buffers left over from a failed case
        // would otherwise spoil the counts of the next.
        Recorded().buffers.clear();
        // Declared outside the inner block so that the window outlives the manager, whose
        // destructor runs at the end of that block.
        std::unique_ptr<soundtest::MainWindowScope> main;
        if (c.mainWindow)
            main = std::make_unique<soundtest::MainWindowScope>();
        {
            CKOSoundManager manager;
            c.run(manager);
            ExpectOutcome(manager, c.want);
        }
        EXPECT_TRUE(Recorded().buffers.empty());  // the manager's end releases everything
        EXPECT_EQ(Recorded().livingDevices, 0);
    }
}

TEST_F(SoundManager, LoopingFlagAndTheBufferDescription)
{
    soundtest::MainWindowScope main;
    CKOSoundManager manager;
    manager.PlayWaveLooped(Wave("loop.wav", {18, 1, 100}).c_str());
    // One primary and eight duplicates: they exist after the first play, before a second instance
    // is asked for.
    ASSERT_EQ(Recorded().buffers.size(), 9u);
    EXPECT_EQ(Recorded().buffers[0]->flags, DWORD(DSBPLAY_LOOPING));
    EXPECT_EQ(Recorded().lastDescriptionSize, DWORD(sizeof(DSBUFFERDESC1)));
    EXPECT_EQ(Recorded().lastBufferBytes, 100u);
    EXPECT_EQ(Recorded().cooperativeWindow, main.Handle());
    // The data arrives whole in the buffer.
    const std::string file = WaveFile({18, 1, 100});
    // WaveFile fills the data by a fixed rule, so building the same spec again gives the same
    // bytes. Its last 100 are the sound data, since the data chunk comes last.
    EXPECT_EQ(std::string(Recorded().buffers[0]->data.begin(), Recorded().buffers[0]->data.end()),
              file.substr(file.size() - 100));
}

TEST_F(SoundManager, FailedDuplicatesKeepNothing)
{
    soundtest::MainWindowScope main;
    // With the duplicates failing, the primary and the device must go as well: a sound is kept
    // with its full set of buffers or not at all.
    Recorded().failDuplicate = true;
    CKOSoundManager manager;
    manager.PlayWave(Wave("a.wav").c_str(), 0);
    ExpectOutcome(manager, {0, 0, 0, 0});
}

TEST_F(SoundManager, ResourceWavesAreKeyedByTheirModule)
{
    soundtest::MainWindowScope main;
    // The resource handle is state of the whole program, so it is saved here and put back at the
    // end for the tests that follow.
    const HMODULE previous = AfxGetResourceHandle();
    const HMODULE self = ::GetModuleHandleA(nullptr);
    AfxSetResourceHandle(self);
    // The key is the module handle as a decimal number, an underscore and the resource id, here 7.
    const std::string key = std::to_string(reinterpret_cast<INT_PTR>(self)) + "_7";
    EXPECT_EQ(std::string(CKOSoundManager::ResourceKey(kWaveResource)), key);
    {
        CKOSoundManager manager;
        manager.PlayWaveResource(kWaveResource, 0);
        manager.PlayWaveResource(kWaveResource, 0);
        ASSERT_EQ(manager.m_waves.GetSize(), 1);
        EXPECT_EQ(std::string(static_cast<CKOWaveSound*>(manager.m_waves[0])->m_name), key);
        EXPECT_EQ(recsound::PlayingBuffers(), 2);
        // Another module under the same id is another sound: this one has no such wave.
        AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
        EXPECT_NE(std::string(CKOSoundManager::ResourceKey(kWaveResource)), key);
        manager.PlayWaveResource(kWaveResource, 0);
        // Still the first module's sound: the failed load added no entry and did not remove the
        // one that plays.
        EXPECT_EQ(manager.m_waves.GetSize(), 1);
        // StopWaveResource builds its key from the current resource handle, so the handle must be
        // back at this module for the playing sound to be found.
        AfxSetResourceHandle(self);
        manager.StopWaveResource(kWaveResource);
        ExpectOutcome(manager, {0, 0, 0, 0});
    }
    AfxSetResourceHandle(previous);
}

TEST_F(SoundManager, SystemSoundsPurgeFirst)
{
    CKOSoundManager manager;
    const HMODULE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    // 0x10005 without its upper 16 bits is 5, which appears as #5 in the record.
    manager.PlaySoundResource(0x10005);  // the low 16 bits name the resource
    manager.PlaySoundFile("C:\\sounds\\click.wav");
    // From here on nothing may be recorded, not even the purge: the four expected lines all come
    // from the two calls above.
    manager.m_enabled = FALSE;
    manager.PlaySoundResource(5);
    manager.PlaySoundFile("C:\\sounds\\click.wav");
    AfxSetResourceHandle(previous);
    EXPECT_EQ(Recorded().calls, (std::vector<std::string>{
                                    "PlaySound - - purge",
                                    "PlaySound #5 module resource async",
                                    "PlaySound - - purge",
                                    "PlaySound C:\\sounds\\click.wav - file async",
                                }));
}

TEST_F(SoundManager, MidiCommandsQuoteThePath)
{
    CKOSoundManager manager;
    {
        soundtest::MainWindowScope main;
        // Each play first sends "close sq", even when nothing is open, because the alias must be
        // free before it is opened again.
        manager.PlayMidi("C:\\my music\\tune.mid");
        EXPECT_TRUE(manager.m_midiPlaying);
    }
    // This play replaces the first without a StopMidi between them: its own close ends the first
    // tune.
    manager.PlayMidi("C:\\tune.mid");  // no main window: no notification window
    manager.StopMidi();
    EXPECT_FALSE(manager.m_midiPlaying);
    EXPECT_EQ(Recorded().calls, (std::vector<std::string>{
                                    "mci close sq",
                                    "mci open \"C:\\my music\\tune.mid\" type sequencer alias sq",
                                    "mci play sq from 0 notify (window)",
                                    "mci close sq",
                                    "mci open \"C:\\tune.mid\" type sequencer alias sq",
                                    "mci play sq from 0 notify",
                                    "mci close sq",
                                }));
}

TEST(SoundRegistry, ReadAndWriteUnderTheServiceKey)
{
    // The helpers take a subkey relative to a parent key that they add themselves, while the
    // deletions name the full path. The test works in the real registry of the current user, so it
    // deletes the key before and after.
    const char* subkey = "ZurizSoundTest";
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvandelle\\ZurizSoundTest");
    const DWORD fallback = 0x1234;
    DWORD value = 0;
    struct Case {
        const char* name;
        // Both readers have this signature, so one table can run them side by side.
        int (*read)(LPCSTR, LPCSTR, void*, DWORD, const void*);
        const char* valueName;
        int result;
        DWORD value;
    };
    // Before any write: the key is missing, so both give the default.
    for (const Case& c : {Case{"read, no key", RegReadValue, "Level", 0, fallback},
                          Case{"read default, no key", RegReadValueDefault, "Level", 0, fallback}}) {
        SCOPED_TRACE(c.name);
        // Cleared before each read, so a value left by the case before cannot pass for a result.
        value = 0;
        EXPECT_EQ(c.read(subkey, c.valueName, &value, sizeof value, &fallback), c.result);
        EXPECT_EQ(value, c.value);
    }
    const DWORD stored = 77;
    EXPECT_EQ(RegWriteValue(subkey, "Level", REG_DWORD, &stored, sizeof stored), 1);
    // A value that cannot be set answers 0: the data is not there to be read.
    EXPECT_EQ(RegWriteValue(subkey, "Broken", REG_BINARY, nullptr, 4), 0);
    // The two readers differ only when the key exists but the value does not: RegReadValue then
    // leaves the 0 set before the call, and RegReadValueDefault gives 0x1234. Both return 0 for
    // it.
    for (const Case& c :
         {Case{"read", RegReadValue, "Level", 1, 77}, Case{"read default", RegReadValueDefault, "Level", 1, 77},
          Case{"read, no value", RegReadValue, "Missing", 0, 0},
          Case{"read default, no value", RegReadValueDefault, "Missing", 0, fallback}}) {
        SCOPED_TRACE(c.name);
        value = 0;
        EXPECT_EQ(c.read(subkey, c.valueName, &value, sizeof value, &fallback), c.result);
        EXPECT_EQ(value, c.value);
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvandelle\\ZurizSoundTest");
}
