// ODMatchWildcard: the list's wildcard match. "*" stands for any run of characters (also none),
// "?" for exactly one character (a double-byte character counts as one), every other character
// for itself without regard to case. The whole text must match the whole pattern.
#pragma once
#include <windows.h>

BOOL ODMatchWildcard(LPCSTR text, LPCSTR pattern);
