// The 32-bit deliverable as files: the i686 build's game, music library and the libraries and
// controls the game loads are 32-bit x86 images of the right kind, and the music library
// exports its twelve functions by their plain names at ordinals 1 to 12. The images are read
// from the i686 build's folder (ZURIZ_I686_BIN) with a PE reader of the test's own, so that
// the check holds also on a machine that runs no 32-bit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "TestProgram.h"
#include "WholeFile.h"

namespace {

// The PE fields the checks read. Layout: "MZ", the new header's offset at 0x3c; there "PE\0\0",
// the file header (machine +4, section count +6, optional header size +20, characteristics
// +22), the optional header at +24 (magic +0; for PE32 the subsystem at +68, the directory
// count at +92 and the directories at +96, the export directory first); then the section
// table, 40 bytes a section (virtual size +8, address +12, raw size +16, raw offset +20).
const uint16_t kMachineI386 = 0x14c;
const uint16_t kMagicPe32 = 0x10b;
const uint16_t kFileIsDll = 0x2000;
const uint16_t kSubsystemGui = 2;

struct PeImage {
    std::string error;  // empty when the image was read
    uint16_t machine = 0;
    uint16_t magic = 0;
    uint16_t characteristics = 0;
    uint16_t subsystem = 0;
    std::map<uint32_t, std::string> exports;  // by ordinal, the named ones
};

// Bounded reads over the file: every offset is checked, a short or lying image gives an error.
class PeReader {
public:
    explicit PeReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    bool Has(uint64_t offset, uint64_t size) const
    {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }
    uint16_t U16(uint64_t offset) const { return Has(offset, 2) ? LoadU16(&m_bytes[offset]) : 0; }
    uint32_t U32(uint64_t offset) const { return Has(offset, 4) ? LoadU32(&m_bytes[offset]) : 0; }

    // The file offset of an address inside the image, or 0 when no section holds it.
    uint64_t FileOffset(uint32_t rva) const
    {
        for (uint32_t i = 0; i < m_sectionCount; ++i) {
            const uint64_t section = m_sections + 40ull * i;
            const uint32_t size = std::max(U32(section + 8), U32(section + 16));
            const uint32_t address = U32(section + 12);
            if (rva >= address && rva - address < size)
                return uint64_t(U32(section + 20)) + (rva - address);
        }
        return 0;
    }
    // A NUL-terminated name at an address; empty when it runs off the file.
    std::string Name(uint32_t rva) const
    {
        const uint64_t at = FileOffset(rva);
        std::string name;
        for (uint64_t i = at; at && Has(i, 1); ++i) {
            if (m_bytes[i] == 0)
                return name;
            name += char(m_bytes[i]);
        }
        return {};
    }

    PeImage Read()
    {
        PeImage image;
        if (!Has(0, 0x40) || m_bytes[0] != 'M' || m_bytes[1] != 'Z')
            return Failed("no MZ header");
        const uint64_t pe = U32(0x3c);
        if (!Has(pe, 24) || U32(pe) != 0x00004550)
            return Failed("no PE signature");
        image.machine = U16(pe + 4);
        m_sectionCount = U16(pe + 6);
        const uint16_t optionalSize = U16(pe + 20);
        image.characteristics = U16(pe + 22);
        const uint64_t optional = pe + 24;
        m_sections = optional + optionalSize;
        if (!Has(optional, optionalSize) || !Has(m_sections, 40ull * m_sectionCount))
            return Failed("headers cut short");
        image.magic = U16(optional);
        if (image.magic != kMagicPe32 || optionalSize < 104)
            return image;  // not PE32: the caller says so
        image.subsystem = U16(optional + 68);
        if (U32(optional + 92) < 1 || U32(optional + 96) == 0)
            return image;  // no export directory
        const uint64_t directory = FileOffset(U32(optional + 96));
        if (!directory || !Has(directory, 40))
            return Failed("export directory outside the file");
        const uint32_t base = U32(directory + 16);
        const uint32_t nameCount = U32(directory + 24);
        const uint64_t names = FileOffset(U32(directory + 32));
        const uint64_t ordinals = FileOffset(U32(directory + 36));
        if (nameCount && (!names || !ordinals || !Has(names, 4ull * nameCount) || !Has(ordinals, 2ull * nameCount)))
            return Failed("export name tables outside the file");
        for (uint32_t i = 0; i < nameCount; ++i)
            image.exports[base + U16(ordinals + 2ull * i)] = Name(U32(names + 4ull * i));
        return image;
    }

private:
    PeImage Failed(const char* why)
    {
        PeImage image;
        image.error = why;
        return image;
    }

    const std::vector<BYTE>& m_bytes;
    uint64_t m_sections = 0;
    uint32_t m_sectionCount = 0;
};

// The reader itself, on this x86-64 test program: the checks below would pass on a reader that
// took every image for a 32-bit one.
TEST(I686Deliverable, ReaderTellsThisX86_64ProgramApart)
{
    std::vector<BYTE> bytes;
    ASSERT_TRUE(ReadFileBytes(TestProgramPath().c_str(), &bytes));
    const PeImage image = PeReader(bytes).Read();
    ASSERT_EQ(image.error, "");
    EXPECT_EQ(image.machine, 0x8664);
    EXPECT_EQ(image.magic, 0x20b);
    bytes.resize(0x100);
    EXPECT_NE(PeReader(bytes).Read().error, "") << "a cut-off image is refused";
}

std::string I686Path(const std::string& file) { return std::string(ZURIZ_I686_BIN) + "/" + file; }

// The image of an i686 build file; a missing file fails the calling test with what to do.
PeImage ReadImage(const std::string& file)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(I686Path(file).c_str(), &bytes)) {
        ADD_FAILURE() << I686Path(file) << " is missing: the i686 build (tools/test builds it in build/win32 "
                      << "before the tests) must exist to check the 32-bit deliverable";
        PeImage missing;
        missing.error = "missing";
        return missing;
    }
    return PeReader(bytes).Read();
}

enum class Kind { GuiProgram, Library };

struct Deliverable {
    const char* file;  // below the i686 build's program folder
    Kind kind;
};

// The game, its music library, and what the game loads or starts: its resource and theme
// libraries, the control library's resources, the chat and avatar control, the tips window's
// browser control, the compression and image-codec libraries, the code-page converter and the
// background music player.
const Deliverable kDeliverables[] = {
    {"Zuriz.exe", Kind::GuiProgram},
    {"KOMPDll.dll", Kind::Library},
    {"Zuriz_Res.dll", Kind::Library},
    {"Zuriz_thm.dll", Kind::Library},
    {"odctrls/ODCtrlRes.dll", Kind::Library},
    {"KOChatEx.ocx", Kind::Library},
    {"webbrowser.dll", Kind::Library},
    {"KOCompress.dll", Kind::Library},
    {"KOZip.dll", Kind::Library},
    {"KOGIFTGA.dll", Kind::Library},
    {"KOPNG.dll", Kind::Library},
    {"DODOR.dll", Kind::Library},
    {"codecvt.dll", Kind::Library},
    {"komusic.exe", Kind::GuiProgram},
};

TEST(I686Deliverable, EveryImageIsA32BitX86ImageOfItsKind)
{
    for (const Deliverable& deliverable : kDeliverables) {
        SCOPED_TRACE(deliverable.file);
        const PeImage image = ReadImage(deliverable.file);
        if (image.error == "missing")
            continue;
        ASSERT_EQ(image.error, "");
        EXPECT_EQ(image.machine, kMachineI386) << "not an i386 image";
        EXPECT_EQ(image.magic, kMagicPe32) << "not a PE32 image";
        if (deliverable.kind == Kind::GuiProgram) {
            EXPECT_EQ(image.characteristics & kFileIsDll, 0) << "a program, not a library";
            EXPECT_EQ(image.subsystem, kSubsystemGui) << "a windowed program, not a console one";
        } else {
            EXPECT_NE(image.characteristics & kFileIsDll, 0) << "a library";
        }
    }
}

TEST(I686Deliverable, MusicLibraryExportsItsTwelveFunctionsByPlainNameAtOrdinalsOneToTwelve)
{
    const std::map<uint32_t, std::string> expected = {
        {1, "KOMPInit"},       {2, "KOMPIsValid"},  {3, "KOMPPlayFile"},    {4, "KOMPStopPlayName"},
        {5, "KOMPStopPlayID"}, {6, "KOMPCloseAll"}, {7, "KOMPDeleteMusic"}, {8, "KOMPSetVolume"},
        {9, "KOMPSetMute"},    {10, "KOMPGetMute"}, {11, "KOMPSetVolumeF"}, {12, "KOMPSetVolumeD"}};
    const PeImage image = ReadImage("KOMPDll.dll");
    if (image.error == "missing")
        return;
    ASSERT_EQ(image.error, "");
    EXPECT_EQ(image.exports, expected);
}

}  // namespace
