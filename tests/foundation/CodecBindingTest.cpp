// The binding of the codec libraries: a library lacking one export, or absent, counts as
// missing and is not tried again. The once-per-run bindings are tested in child processes, each
// a copy of this program in a folder of its own with the DLLs its case needs.
#include "CodecBinding.h"
#include "GifFile.h"
#include "ImageDecode.h"

#include "BitmapTestUtil.h"
#include "CodecTestImages.h"
#include "GifTestStream.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kChildVariable = "ZURIZ_CODEC_CHILD_DLLS";

// Runs this program's child cases from a copy in `folder`; the exit code, or -1.
int RunChild(const TempFolder& folder)
{
    const std::string program = folder / "codec_tests.exe";
    if (!folder.CopyIn(TestProgramPath(), "codec_tests.exe")) {
        ADD_FAILURE() << "cannot copy the test program (error " << ::GetLastError() << ")";
        return -1;
    }
    ::SetEnvironmentVariableA(kChildVariable, TestBinFolder().c_str());
    const int code = RunCommandLine(QuotedCommandLine(program, ChildCaseArguments("CodecChild.*")), 60000, folder.path);
    ::SetEnvironmentVariableA(kChildVariable, nullptr);
    return code;
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<uint8_t> SmallGif()
{
    giftest::FrameSpec f;
    f.width = f.height = 2;
    f.indices = {0, 1, 1, 0};
    giftest::Builder b;
    b.Header("GIF89a", 2, 2, giftest::Ramp(2)).Frame(f).Trailer();
    return b.bytes;
}

std::vector<uint8_t> SmallBmp()
{
    return bmptest::BmpFile(2, 2, 24, {},
                            [](uint32_t, uint32_t rowBytes) { return std::vector<uint8_t>(rowBytes, 0x80); });
}

// Every format with a library decodes to NULL, BMP still decodes.
void ExpectOnlyBmpDecodes()
{
    const std::vector<uint8_t> gif = SmallGif(), bmp = SmallBmp();
    const std::vector<uint8_t> png = codectest::Png(codectest::Solid(2, 2, 8, 16, 24), 2, 2);
    const std::vector<uint8_t> jpeg = codectest::Jpeg(codectest::Solid(8, 8, 8, 16, 24), 8, 8);
    EXPECT_FALSE(CreateBitmapFromImageData(gif.data(), int(gif.size())));
    EXPECT_FALSE(CreateBitmapFromImageData(png.data(), int(png.size())));
    EXPECT_FALSE(CreateBitmapFromImageData(jpeg.data(), int(jpeg.size())));
    HBITMAP fromBmp = CreateBitmapFromImageData(bmp.data(), int(bmp.size()));
    EXPECT_TRUE(fromBmp);
    if (fromBmp)
        ::DeleteObject(fromBmp);
    CGifFile file;
    EXPECT_EQ(3, file.OpenFromMemory(gif.data(), int(gif.size()), 1));
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(0, CallLoadPNGFromMem(png.data(), int(png.size()), &bitmap, nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, CallFreeDataHandle(1));
    EXPECT_FALSE(LoadGifTgaDll());
    EXPECT_FALSE(LoadPngDll());
    EXPECT_FALSE(LoadJpgDll());
}

const char* const kPngNames[] = {"LoadPNGFromMem", "LoadPNGFile", "WriteBmpToPNGMem", "WriteBmpToPNGFile",
                                 "WriteImageDataToPNGMem"};

}  // namespace

TEST(CodecLibrary, LackingOneExportCountsAsMissingAndIsUnloaded)
{
    const std::string lacking = TestBinFolder() + "\\KOPNG_lacking.dll";
    ASSERT_TRUE(FileExists(lacking));
    CCodecLibrary library(lacking.c_str(), kPngNames, 5, 0);
    EXPECT_FALSE(library.Bind());
    EXPECT_FALSE(library.Export<LoadImageFromMemFn>(0));
    EXPECT_FALSE(::GetModuleHandleA("KOPNG_lacking.dll"));
    EXPECT_FALSE(library.Bind());

    // The same exports with the last one optional: then the library binds.
    CCodecLibrary lenient(lacking.c_str(), kPngNames, 4, 1);
    ASSERT_TRUE(lenient.Bind());
    EXPECT_TRUE(lenient.Export<LoadImageFromMemFn>(0));
    EXPECT_FALSE(lenient.Export<Pass7Fn>(4));
    ::FreeLibrary(::GetModuleHandleA(lacking.c_str()));
}

TEST(CodecLibrary, AFailedLibraryIsNotTriedAgain)
{
    const TempFolder folder;
    const std::string path = folder / "KOPNG.dll";
    CCodecLibrary library(path.c_str(), kPngNames, 5, 0);
    EXPECT_FALSE(library.Bind());
    ASSERT_TRUE(folder.CopyIn(TestBinFolder() + "\\KOPNG.dll", "KOPNG.dll"));
    EXPECT_FALSE(library.Bind());
    CCodecLibrary fresh(path.c_str(), kPngNames, 5, 0);
    ASSERT_TRUE(fresh.Bind());
    const std::vector<uint8_t> png = codectest::Png(codectest::Solid(2, 1, 8, 16, 24), 2, 1);
    HBITMAP bitmap = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(1, fresh.Export<LoadImageFromMemFn>(0)(png.data(), int(png.size()), &bitmap, nullptr, &w, &h));
    EXPECT_EQ(2, w);
    ::DeleteObject(bitmap);
    ::FreeLibrary(::GetModuleHandleA(path.c_str()));
}

TEST(CodecLibraries, AbsentFromTheProgramFolder)
{
    const TempFolder folder;
    EXPECT_EQ(0, RunChild(folder));
    EXPECT_TRUE(FileExists(folder / "done"));
}

TEST(CodecLibraries, EachLackingOneExport)
{
    const TempFolder folder;
    const std::string bin = TestBinFolder();
    for (const char* name : {"KOGIFTGA", "KOPNG", "DODOR"})
        ASSERT_TRUE(folder.CopyIn(bin + "\\" + name + "_lacking.dll", std::string(name) + ".dll")) << name;
    EXPECT_EQ(0, RunChild(folder));
    EXPECT_TRUE(FileExists(folder / "done"));
}

// Runs only as the child of the cases above, from a folder whose codec libraries are missing
// or broken (disabled: the parent's run neither runs nor skips it).
TEST(CodecChild, DISABLED_FormatsWithALibraryFailAndStayFailed)
{
    char goodDlls[MAX_PATH];
    if (!::GetEnvironmentVariableA(kChildVariable, goodDlls, MAX_PATH))
        GTEST_SKIP() << "runs as a child only";
    ExpectOnlyBmpDecodes();
    // Working libraries in place now change nothing for the rest of the run.
    const std::string here = TestBinFolder();
    for (const char* name : {"KOGIFTGA.dll", "KOPNG.dll", "DODOR.dll"})
        ASSERT_TRUE(::CopyFileA((std::string(goodDlls) + "\\" + name).c_str(), (here + "\\" + name).c_str(), FALSE));
    ExpectOnlyBmpDecodes();
    if (::testing::Test::HasFailure())
        return;
    HANDLE done = ::CreateFileA((here + "\\done").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (done != INVALID_HANDLE_VALUE)
        ::CloseHandle(done);
}
