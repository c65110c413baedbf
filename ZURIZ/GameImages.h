// Image helpers of the game: image bytes into a memory bitmap keyed on its first pixel, and a
// stretched copy of part of one image. Rest on the foundation's image decoding and GDI.
#pragma once
#include <windows.h>

#include <vector>

class CKOMemBitmap;
class CPackFile;

// Decodes GIF, PNG, BMP or JPEG bytes into image, whose top-left pixel becomes its transparent
// colour. A failure empties the image and records "load image error" with the caller's source
// file and line in dglog.txt.
BOOL LoadImageFromBytes(CKOMemBitmap* image, const void* data, int size, const char* sourceFile, int line);

// Stretches srcRect of source into a new image of dstRect's size, which replaces destination.
BOOL StretchImageToBitmap(CKOMemBitmap* source, CKOMemBitmap* destination, const RECT* srcRect, const RECT* dstRect);

// The attributes of font, or of the default GUI font when font is NULL or no font: the base
// of the game's texts, which change only their height, width and weight.
LOGFONTA FontLook(HFONT font);

// A package entry's bytes; empty when there is no package, no name or no such entry.
std::vector<BYTE> ReadPackageBytes(CPackFile* package, const char* name);
// A package entry decoded as LoadImageFromBytes does. A missing entry (or an empty name)
// leaves the image empty without a record; bytes that are no picture are recorded.
BOOL LoadPackageImage(CPackFile* package, const char* name, CKOMemBitmap* image, const char* sourceFile, int line);
