// CODSkinRes: the one skin source of the process, either a skin INI with the control resource
// library it names, or a resource package that holds the INI and the images. Rests on the
// foundation's CKOIniFile and CPackFile; reached through the library's free functions.
#pragma once
#include <windows.h>

#include "KOIniFile.h"
#include "PackFile.h"

class CODImage;

class CODSkinRes {
public:
    CODSkinRes() = default;
    virtual ~CODSkinRes();
    CODSkinRes(const CODSkinRes&) = delete;
    CODSkinRes& operator=(const CODSkinRes&) = delete;

    // mode nonzero: path is the skin INI file; 0: path is the resource package.
    BOOL Load(LPCSTR path, int mode);
    void Unload();

    int GetString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
    int GetInt(LPCSTR section, LPCSTR key, int defaultValue);
    COLORREF GetColor(LPCSTR section, LPCSTR key, COLORREF defaultValue);
    BOOL GetPoint(LPCSTR section, LPCSTR key, POINT* point);
    int GetSectionNames(LPSTR buffer, int size);
    int GetKeyNames(LPCSTR section, LPSTR buffer, int size);
    HMODULE GetModule() const { return module; }
    int GetMode() const { return mode; }

    void ApplyImageSpec(LPCSTR spec, CODImage* image);
    // Bitmaps, cursors and templates below belong to the caller (templates: free()).
    HBITMAP LoadImageById(int id, LPCSTR typeName);
    HBITMAP LoadPackageImage(LPCSTR name);
    HBITMAP LoadImageByKey(LPCSTR section, LPCSTR key, LPCSTR typeName);
    HCURSOR LoadCursorById(int id);
    HCURSOR LoadCursorFromPackage(LPCSTR name);
    void* LoadDialogTemplate(int id);

private:
    BOOL LoadFromIniFile(LPCSTR path);
    BOOL LoadFromPackage(LPCSTR path);
    // The package entry that [Resource] names under key form%d; empty when missing.
    void ResourceEntryName(LPCSTR form, int id, char (&name)[260]);

    CPackFile package;
    CKOIniFile ini;
    int mode = 1;
    HMODULE module = nullptr;
};

// The library's one skin source.
CODSkinRes& ODSkinRes();
