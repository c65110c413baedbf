// Zuriz_Res.dll as the client's start-up check and its loaders see it: version block,
// InternalName, texts in the ANSI code page, dialog templates, pictures and the hand cursor.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestProgram.h"

namespace {

// The defaults stand for a file without a version block. found turns true once the fixed part is
// read, so internalName can still be empty when found is true.
struct VersionFacts {
    bool found = false;
    DWORD fileType = 0;
    unsigned long long version = 0;
    std::string internalName;
};

// Loads the whole version block, takes type and number from its fixed part, then uses the block's
// first language entry to build the path to InternalName. A step that fails returns the facts
// gathered up to then.
VersionFacts ReadVersion(const std::string& path)
{
    VersionFacts facts;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return facts;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
        return facts;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &len) || !fixed)
        return facts;
    facts.found = true;
    facts.fileType = fixed->dwFileType;
    // The high half holds the first two parts of the version and the low half the last two, so
    // 1,0,0,4 becomes 0x0001000000000004 and versions compare as plain integers.
    facts.version = (static_cast<unsigned long long>(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
    WORD* translation = nullptr;
    // The translation value is a list of language and code page pairs of two words each; less than
    // 4 bytes means there is not even one pair.
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len) ||
        len < 4)
        return facts;
    // The path needs 37 characters and a terminator. Both words are written as four hex digits:
    // 0x0409 and 0x04B0 would give 040904b0.
    char query[64];
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\InternalName", translation[0], translation[1]);
    char* name = nullptr;
    // name points into block, so the text is copied into the result before block is freed on
    // return.
    if (VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&name), &len) && name)
        facts.internalName = name;
    return facts;
}

// Loads the library once for the whole suite and shares the handle through a static member. SetUp
// checks that handle before each test, so a missing library shows up as a failed assertion there
// and the test body is not run.
class ZurizRes : public testing::Test {
protected:
    static void SetUpTestSuite() { module_ = LoadLibraryA("Zuriz_Res.dll"); }
    static void TearDownTestSuite() { FreeLibrary(module_); }
    void SetUp() override { ASSERT_TRUE(module_); }

    // LoadStringA returns the length without the terminator, and 0 for an id that is not there, so
    // a missing text comes back as an empty string.
    static std::string String(UINT id)
    {
        char buf[1024];
        const int n = LoadStringA(module_, id, buf, sizeof buf);
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }

    static HMODULE module_;
};

HMODULE ZurizRes::module_;

// A dialog procedure that leaves every message to the dialog manager.
INT_PTR CALLBACK HandleNothing(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

TEST_F(ZurizRes, VersionBlockPassesTheStartUpCheck)
{
    const VersionFacts library = ReadVersion(TestBinFolder() + "\\Zuriz_Res.dll");
    ASSERT_TRUE(library.found);
    EXPECT_EQ(library.fileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_GE(library.version, 0x0001000000000004ull);  // at least 1,0,0,4
    EXPECT_EQ(library.internalName, "ZurizResource");

    // This program carries the version information meant for Zuriz.exe.
    const VersionFacts program = ReadVersion(TestProgramPath());
    ASSERT_TRUE(program.found);
    EXPECT_EQ(program.fileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(program.internalName, "Zuriz");
    // rfind with start 0 can match only at the front, so this tests that the library's name begins
    // with the program's name.
    EXPECT_EQ(library.internalName.rfind(program.internalName, 0), 0u);
    // Without this check, size() - 8 would wrap around for a shorter name and substr would throw.
    ASSERT_GE(library.internalName.size(), 8u);
    EXPECT_EQ(library.internalName.substr(library.internalName.size() - 8), "Resource");
}

TEST_F(ZurizRes, TextsArriveAsGbkBytes)
{
    struct Case {
        UINT id;
        const char* text;
    };
    // LoadStringA converts the resource text to the ANSI code page, so these literals match only
    // if the compiler stores them in the same code page's bytes.
    const Case cases[] = {
        {29936, "936"},  {57787, "Zomvara"}, {29931, "宋体"},
        {29700, "确定"}, {29706, "取消"},    {29908, "正在连接游戏服务器..."},
        {57673, "水豆"},
    };
    for (const Case& c : cases) EXPECT_EQ(String(c.id), c.text) << c.id;
}

TEST_F(ZurizRes, EveryTextTheProgramLoadsIsThere)
{
    std::vector<UINT> ids = {1, 104, 4003, 4004, 4005, 4006, 57669, 57670, 57813};
    for (UINT id = 29700; id <= 29706; ++id) ids.push_back(id);
    for (UINT id : {29900, 29901, 29902, 29903, 29904, 29905, 29906, 29907, 29908, 29909, 29910, 29912, 29913, 29914,
                    29915, 29917, 29918, 29919, 29920, 29921, 29922, 29923, 29924, 29925, 29926, 29927, 29929, 29930,
                    29931, 29934, 29935, 29936, 29940, 29941, 29942, 29943, 29944, 29945, 29946, 29947})
        ids.push_back(id);
    // Items 2 to 14 have their names at 57672 to 57684 and their descriptions at 57686 to 57698,
    // so the two ranges do not overlap.
    for (UINT item = 2; item <= 14; ++item) {
        ids.push_back(57670 + item);  // item name
        ids.push_back(57684 + item);  // item description
    }
    for (UINT id = 57785; id <= 57817; ++id)
        if (id != 57796 && id != 57810)
            ids.push_back(id);
    for (UINT id : ids) EXPECT_FALSE(String(id).empty()) << id;
}

TEST_F(ZurizRes, DialogTemplatesHoldTheControlsTheirDialogsBind)
{
    struct Case {
        int id;
        std::vector<int> controls;
    };
    // An empty control list still checks that the dialog can be created from its template.
    const Case cases[] = {
        {103, {4003, 4062}},
        {4006, {5000, 5012, 4067, 4031, 4024, 4023, 4030, IDOK, IDCANCEL, 4025, 4028, 4001}},
        {4009, {4068, IDOK}},
        {29663, {}},
        {29733, {29811, 29812, 29813, 29714, 29715, 29716, 29852, 29853}},
        {29734, {29802, 29803, 29804}},
        {29800, {29802, 29803, 29804}},
        {29810, {29811, 29812, 29813, 29714, 29715, 29716, 29852, 29853}},
        {29890, {IDOK}},
    };
    for (const Case& c : cases) {
        // Creation also depends on the window classes of the template's controls, so it tests more
        // than the presence of the resource.
        HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(c.id), nullptr, HandleNothing, 0);
        ASSERT_TRUE(dialog) << c.id;
        for (int control : c.controls) EXPECT_TRUE(GetDlgItem(dialog, control)) << c.id << " control " << control;
        DestroyWindow(dialog);
    }
}

TEST_F(ZurizRes, PicturesAndTheHandCursorLoad)
{
    // LoadIconA hands out a shared icon that must not be destroyed, unlike the bitmaps below,
    // which are deleted after use.
    EXPECT_TRUE(LoadIconA(module_, MAKEINTRESOURCEA(128)));
    struct Case {
        int id;
        LONG width, height;
    };
    const Case bitmaps[] = {{29664, 12, 24}, {29665, 8, 24},  {29666, 12, 24}, {29667, 4, 8},   {29668, 6, 8},
                            {29669, 12, 6},  {29670, 8, 6},   {29671, 12, 6},  {29672, 16, 16}, {29673, 64, 16},
                            {29708, 14, 14}, {29709, 14, 14}, {29712, 14, 14}, {29713, 14, 14}};
    for (const Case& c : bitmaps) {
        HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(c.id));
        ASSERT_TRUE(bitmap) << c.id;
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.width) << c.id;
        EXPECT_EQ(info.bmHeight, c.height) << c.id;
        DeleteObject(bitmap);
    }
    HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(29710), "HANDCURSOR");
    ASSERT_TRUE(found);
    // A 32 x 32 mask at one bit per pixel takes 4 bytes a row and 128 in all; the resource holds
    // two such masks.
    ASSERT_EQ(SizeofResource(module_, found), 256u);
    const BYTE* bits = static_cast<const BYTE*>(LockResource(LoadResource(module_, found)));
    ASSERT_TRUE(bits);
    // CreateCursor takes the AND mask before the XOR mask, while the resource stores them the
    // other way round, hence bits + 128 first. The hot spot is at x 6, y 0.
    HCURSOR cursor = CreateCursor(GetModuleHandleA(nullptr), 6, 0, 32, 32, bits + 128, bits);
    EXPECT_TRUE(cursor);
    DestroyCursor(cursor);
}
