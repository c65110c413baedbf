// The safe replace as the portable cores call it: the bytes go to a temporary file beside
// path, which takes the place of path only when every write succeeded, so a failure leaves
// the old file whole. FileHandle.cpp holds it under Windows, native/support/FileReplace.cpp
// in the native build. No Windows header.
#pragma once
#include "KOBaseTypes.h"

BOOL WriteFileReplacing(const char* path, const void* data, DWORD size);
