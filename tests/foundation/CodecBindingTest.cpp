// The binding of the codec libraries: a library lacking one export, or absent, counts as
// missing and is not tried again. The once-per-run bindings are tested in child processes, each
// a copy of this program in a folder of its own with the DLLs its case needs.
#include "CodecBinding.h"
#include "GifFile.h"
#include "ImageDecode.h"

#include "BitmapTestUtil.h"
#include "CodecTestImages.h"
#include "GifTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kChildVariable = "ZURIZ_CODEC_CHILD_DLLS";

std::string ProgramPath()
{
    char path[MAX_PATH];
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// A fresh folder under the temporary folder, emptied and removed with the object.
struct Folder {
    std::string path;
    std::vector<std::string> files;
    explicit Folder(const std::string& name)
    {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        path = std::string(temp) + "zuriz-codecs-" + std::to_string(::GetCurrentProcessId()) + "-" + name;
        ::CreateDirectoryA(path.c_str(), nullptr);
    }
    std::string File(const std::string& name)
    {
        files.push_back(path + "\\" + name);
        return files.back();
    }
    bool Copy(const std::string& from, const std::string& name) { return ::CopyFileA(from.c_str(), File(name).c_str(), FALSE); }
    ~Folder()
    {
        for (const std::string& f : files) ::DeleteFileA(f.c_str());
        ::RemoveDirectoryA(path.c_str());
    }
};

// Runs this program's child cases from a copy in `folder`; the exit code, or -1.
int RunChild(Folder& folder)
{
    const std::string program = folder.File("codec_tests.exe");
    if (!::CopyFileA(ProgramPath().c_str(), program.c_str(), FALSE)) return -1;
    folder.File("done");
    for (const char* name : {"KOGIFTGA.dll", "KOPNG.dll", "DODOR.dll"}) folder.File(name);  // the child copies these in
    ::SetEnvironmentVariableA(kChildVariable, FolderOf(ProgramPath()).c_str());
    std::string command = "\"" + program + "\" --gtest_filter=CodecChild.*";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          folder.path.c_str(), &startup, &process);
    ::SetEnvironmentVariableA(kChildVariable, nullptr);
    if (!started) return -1;
    DWORD code = DWORD(-1);
    if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
    else ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return int(code);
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
    return bmptest::BmpFile(2, 2, 24, {}, [](uint32_t, uint32_t rowBytes) { return std::vector<uint8_t>(rowBytes, 0x80); });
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
    if (fromBmp) ::DeleteObject(fromBmp);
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
    const std::string lacking = FolderOf(ProgramPath()) + "\\KOPNG_lacking.dll";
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
    Folder folder("retry");
    const std::string path = folder.File("KOPNG.dll");
    CCodecLibrary library(path.c_str(), kPngNames, 5, 0);
    EXPECT_FALSE(library.Bind());
    ASSERT_TRUE(folder.Copy(FolderOf(ProgramPath()) + "\\KOPNG.dll", "KOPNG.dll"));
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
    Folder folder("absent");
    EXPECT_EQ(0, RunChild(folder));
    EXPECT_TRUE(FileExists(folder.path + "\\done"));
}

TEST(CodecLibraries, EachLackingOneExport)
{
    Folder folder("lacking");
    const std::string bin = FolderOf(ProgramPath());
    for (const char* name : {"KOGIFTGA", "KOPNG", "DODOR"})
        ASSERT_TRUE(folder.Copy(bin + "\\" + name + "_lacking.dll", std::string(name) + ".dll")) << name;
    EXPECT_EQ(0, RunChild(folder));
    EXPECT_TRUE(FileExists(folder.path + "\\done"));
}

// Runs only as the child of the cases above, from a folder whose codec libraries are missing
// or broken.
TEST(CodecChild, FormatsWithALibraryFailAndStayFailed)
{
    char goodDlls[MAX_PATH];
    if (!::GetEnvironmentVariableA(kChildVariable, goodDlls, MAX_PATH)) GTEST_SKIP() << "runs as a child only";
    ExpectOnlyBmpDecodes();
    // Working libraries in place now change nothing for the rest of the run.
    const std::string here = FolderOf(ProgramPath());
    for (const char* name : {"KOGIFTGA.dll", "KOPNG.dll", "DODOR.dll"})
        ASSERT_TRUE(::CopyFileA((std::string(goodDlls) + "\\" + name).c_str(), (here + "\\" + name).c_str(), FALSE));
    ExpectOnlyBmpDecodes();
    if (::testing::Test::HasFailure()) return;
    HANDLE done = ::CreateFileA((here + "\\done").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (done != INVALID_HANDLE_VALUE) ::CloseHandle(done);
}
