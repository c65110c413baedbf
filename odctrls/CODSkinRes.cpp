// CODSkinRes: loading the skin in either mode, and the images, cursors and dialog templates
// it names by id. Rests on CKOIniFile, CPackFile, the image decoders and the layer's message box.
#include "CODSkinRes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ByteOrder.h"
#include "CODImage.h"
#include "FileHandle.h"
#include "GdiHandles.h"
#include "GdiObjects.h"
#include "ImageDecode.h"
#include "IconUtils.h"
#include "MessageBox.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"
#include "StringHelpers.h"

namespace {

// Entry buffers of CPackFile::ReadEntry, freed on every path.
struct PackEntry {
    BYTE* data = nullptr;
    DWORD size = 0;
    BYTE* extra = nullptr;
    DWORD extraSize = 0;
    ~PackEntry()
    {
        free(data);
        free(extra);
    }
    BOOL Read(CPackFile& package, LPCSTR name) { return package.ReadEntry(name, &data, &size, &extra, &extraSize); }
};

void ShowFailure(LPCSTR text) { AfxMessageBox(text, MB_OK | MB_ICONSTOP, 0); }

// The colour and integer format: "#r#g#b", empty for the default, else a decimal number.
int ParseSkinNumber(const char* value, int defaultValue)
{
    if (value[0] == '\0')
        return defaultValue;
    if (value[0] == '#') {
        int parts[3] = {0, 0, 0};
        sscanf(value, "#%d#%d#%d", &parts[0], &parts[1], &parts[2]);
        return int(RGB(parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF));
    }
    return ParseIntSaturating(value);
}

// A cursor from the bytes of a .cur file, made in memory from its first image: the system's
// cursor resource form is the hot spot (two words) followed by the image's DIB.
HCURSOR CreateCursorFromCurData(const BYTE* data, DWORD size)
{
    IconFileImage first;
    if (!FirstIconFileImage(data, size, kCursorFileType, &first))
        return nullptr;
    std::vector<BYTE> resource(4 + first.size);
    StoreU16(resource.data(), first.word1);  // the hot spot
    StoreU16(resource.data() + 2, first.word2);
    memcpy(resource.data() + 4, first.bytes, first.size);
    return HCURSOR(
        CreateIconFromResourceEx(resource.data(), DWORD(resource.size()), FALSE, 0x00030000, 0, 0, LR_DEFAULTCOLOR));
}

// Animated cursors cannot be made from memory: they go through a temporary file of a unique
// name in the temporary folder, removed at once.
HCURSOR CreateCursorThroughTempFile(const BYTE* data, DWORD size)
{
    char folder[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "odc", 0, path))
        return nullptr;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    HCURSOR cursor = nullptr;
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        const BOOL whole = WriteFile(file, data, size, &written, nullptr) && written == size;
        CloseHandle(file);
        if (whole)
            cursor = LoadCursorFromFileA(path);
    }
    DeleteFileA(path);
    return cursor;
}

}  // namespace

CODSkinRes& ODSkinRes()
{
    static CODSkinRes skin;
    return skin;
}

CODSkinRes::~CODSkinRes() { Unload(); }

void CODSkinRes::Unload()
{
    if (mode && module) {
        FreeLibrary(module);
        module = nullptr;
    }
    // Nothing writes to the skin, and it is loaded without a file behind it, so clearing
    // never saves it back.
    ini.Clear();
}

BOOL CODSkinRes::Load(LPCSTR path, int newMode)
{
    if (!path)
        return FALSE;
    Unload();
    mode = newMode;
    if (mode)
        package.Close();  // a package of an earlier load is not needed in DLL mode
    return mode ? LoadFromIniFile(path) : LoadFromPackage(path);
}

BOOL CODSkinRes::LoadFromIniFile(LPCSTR path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes) || !ini.LoadFromMemory(bytes.data(), int(bytes.size()), FALSE, nullptr)) {
        ShowFailure("无法找到配置文件，初始化自绘控件类库失败！");
        ini.Clear();
    }
    char fileName[256];
    ini.GetString("Resource", "ResFile", "ODCtrlRes.dll", fileName, sizeof fileName);
    std::string libraryPath = fileName;
    const char* lastSlash = strrchr(path, '\\');
    if (!strchr(fileName, '\\') && lastSlash)
        libraryPath = std::string(path, lastSlash + 1) + fileName;
    module = LoadLibraryA(libraryPath.c_str());
    if (module)
        return TRUE;
    ShowFailure("无法找到资源文件，初始化自绘控件类库失败！");
    return FALSE;
}

BOOL CODSkinRes::LoadFromPackage(LPCSTR path)
{
    if (!package.Open(path, FALSE)) {
        char text[MAX_PATH + 64];
        snprintf(text, sizeof text, "无法找到资源包%s，初始化自绘控件类库失败", path);
        ShowFailure(text);
        return FALSE;
    }
    PackEntry entry;
    if (!entry.Read(package, "KOTheme.ini")) {
        ShowFailure("无法在资源包中找到配置文件，初始化自绘控件类库失败！");
        return FALSE;
    }
    return ini.LoadFromMemory(entry.data, int(entry.size), FALSE, nullptr);
}

int CODSkinRes::GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // The default may be the buffer itself: the INI class copies it before it writes.
    std::string fallback = defaultValue ? defaultValue : "";
    return ini.GetString(section, key, fallback.c_str(), buffer, size);
}

int CODSkinRes::GetInt(LPCSTR section, LPCSTR key, int defaultValue) { return ini.GetInt(section, key, defaultValue); }

COLORREF CODSkinRes::GetColor(LPCSTR section, LPCSTR key, COLORREF defaultValue)
{
    char value[256] = {};
    ini.GetString(section, key, "", value, sizeof value);
    return COLORREF(ParseSkinNumber(value, int(defaultValue)));
}

BOOL CODSkinRes::GetPoint(LPCSTR section, LPCSTR key, POINT* point)
{
    char value[256] = {};
    ini.GetString(section, key, "", value, sizeof value);
    if (value[0] == '\0' || !point)
        return FALSE;
    int x = 0, y = 0;
    sscanf(value, "(%d,%d)", &x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

int CODSkinRes::GetSectionNames(LPSTR buffer, int size) { return ini.GetSectionNames(buffer, size); }

int CODSkinRes::GetKeyNames(LPCSTR section, LPSTR buffer, int size) { return ini.GetKeyNames(section, buffer, size); }

void CODSkinRes::ApplyImageSpec(LPCSTR spec, CODImage* image)
{
    if (!spec || !spec[0] || !image)
        return;
    char fields[7][1024] = {};
    ODSplitField out[7];
    for (int i = 0; i < 7; ++i) out[i] = {fields[i], int(sizeof fields[i])};
    const int count = ODSplitString(',', spec, 7, out);
    if (count < 2)
        return;
    const int kind = ParseIntSaturating(fields[0]);
    if (kind == 1) {
        image->LoadGIF(fields[1]);
        return;
    }
    if (kind != 0)
        return;
    auto field = [&](int i, int defaultValue) { return i < count ? ParseIntSaturating(fields[i]) : defaultValue; };
    const GdiObject<HBITMAP> bitmap(LoadImageById(field(1, 0), "KOImage"));
    if (!bitmap.Get())
        return;
    image->SetBitmap(CBitmap::FromHandle(bitmap.Get()), field(2, -1), field(3, 1), field(4, 1), field(5, 1),
                     field(6, 0), FALSE);
}

HBITMAP CODSkinRes::LoadImageById(int id, LPCSTR typeName)
{
    if (!typeName)
        return nullptr;
    if (mode) {
        if (!module)
            return nullptr;
        HBITMAP bitmap = LoadImageBitmap(module, MAKEINTRESOURCEA(WORD(id)), typeName, 0);
        return bitmap ? bitmap : LoadBitmapA(module, MAKEINTRESOURCEA(WORD(id)));
    }
    char name[260];
    ResourceEntryName("KOImage%d", id, name);
    return LoadPackageImage(name);
}

HBITMAP CODSkinRes::LoadPackageImage(LPCSTR name)
{
    if (mode || !name)
        return nullptr;
    PackEntry entry;
    if (!entry.Read(package, name))
        return nullptr;
    return CreateBitmapFromImageData(entry.data, int(entry.size));
}

HBITMAP CODSkinRes::LoadImageByKey(LPCSTR section, LPCSTR key, LPCSTR typeName)
{
    if (!mode) {
        char name[260];
        GetString(section, key, "", name, sizeof name);
        return LoadPackageImage(name);
    }
    const int id = GetInt(section, key, -1);
    return id == -1 ? nullptr : LoadImageById(id, typeName);
}

HCURSOR CODSkinRes::LoadCursorById(int id)
{
    if (mode)
        return LoadCursorA(module, MAKEINTRESOURCEA(WORD(id)));
    char name[260];
    ResourceEntryName("Cursor%d", id, name);
    return LoadCursorFromPackage(name);
}

HCURSOR CODSkinRes::LoadCursorFromPackage(LPCSTR name)
{
    if (mode || !name)
        return nullptr;
    PackEntry entry;
    if (!entry.Read(package, name))
        return nullptr;
    if (entry.size >= 4 && memcmp(entry.data, "RIFF", 4) == 0)
        return CreateCursorThroughTempFile(entry.data, entry.size);
    return CreateCursorFromCurData(entry.data, entry.size);
}

void* CODSkinRes::LoadDialogTemplate(int id)
{
    if (mode) {
        void* block = nullptr;
        if (!module)
            return nullptr;
        LoadDialogResource(&block, module, MAKEINTRESOURCEA(WORD(id)));
        return block;
    }
    char name[260];
    ResourceEntryName("Dialog%d", id, name);
    PackEntry entry;
    if (!name[0] || !entry.Read(package, name) || entry.size == 0)
        return nullptr;
    void* block = malloc(entry.size);
    if (block)
        memcpy(block, entry.data, entry.size);
    return block;
}

void CODSkinRes::ResourceEntryName(LPCSTR form, int id, char (&name)[260])
{
    char key[32];
    snprintf(key, sizeof key, form, id);
    GetString("Resource", key, "", name, sizeof name);
}
