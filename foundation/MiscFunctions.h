// Small functions of the compression module that callers look up by name: the version word,
// the command interpreter, a descending comparison and two pass-through functions.
#pragma once
#include "KOBaseTypes.h"

DWORD GetVersionWord();  // 0x04000001
// "CMD" on the NT platform, "C:\\COMMAND.COM" otherwise.
const char* GetCommandInterpreter();
// qsort comparison of two 32-bit values in descending order.
int CompareU32Desc(const void* a, const void* b);
int PassValue(int x);
int PassValue2(int x);
