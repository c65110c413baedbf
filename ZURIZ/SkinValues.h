// Reading the skin's values, and their splitters: a rectangle as "x,y,width,height", an image as a file name
// followed by such a rectangle. Failures go to dglog.txt with the source stdafx.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

class CIniFile;

// The value read into a cleared 260-byte buffer, default def.
std::string SkinValue(CIniFile* ini, const char* section, const char* key, const char* def = "");

// Splits text at its first separator: the part before it goes to fileName (at most
// fileNameSize - 1 bytes, terminated); when there is a separator and rect is given, the rest is
// read as a comma-separated rectangle. Without a separator rect is left alone.
void SplitImageSpec(const char* text, char* fileName, size_t fileNameSize, RECT* rect, char separator);

// Reads up to four numbers x, y, width, height separated by separator into rect as
// (x, y, x + width, y + height); returns how many were read. Missing values count as 0.
int ParseIntList(const char* text, RECT* rect, char separator);
