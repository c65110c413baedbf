// Reading the game skin: values of Skin.ini as the skin loaders take them, and pictures from
// the skin package through the application's entry reader (a missing entry ends the
// program) decoded with LoadImageFromBytes (an undecodable one is logged and left empty).
#pragma once
#include <windows.h>

#include <vector>

#include "SkinValues.h"

class CKOMemBitmap;
class CPackFile;

// The entry's bytes; a missing entry is logged under sourceFile and entryLine and ends the
// program.
std::vector<BYTE> ReadSkinBytes(CPackFile* package, const char* name, const char* sourceFile, int entryLine);

// The entry decoded into image; FALSE (image empty, "load image error" at decodeLine) when
// its bytes are no picture.
BOOL LoadSkinImage(CPackFile* package, const char* name, CKOMemBitmap* image, const char* sourceFile, int entryLine,
                   int decodeLine);
