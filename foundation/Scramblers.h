// Three keyless scramblers of fixed-size values: a 32-bit integer (one way), 16 bytes to a
// 64-byte token and back, and 15 bytes to a marked 16-byte block and back. Not ciphers: they
// keep values from being read at a glance. Portable; the noise comes from CRandom.
#pragma once
#include "KOBaseTypes.h"

DWORD ScrambleInt(DWORD value);
// encode nonzero: the 16 bytes at buffer[0..15] become a 64-byte token, new each time.
// encode 0: a token in buffer becomes its 16 bytes at buffer[0..15]; a token whose position
// byte is not 16 to 32 is refused with FALSE and buffer unchanged.
BOOL ScrambleText(int encode, BYTE buffer[64]);
// encode nonzero: block[0..14] become a 16-byte block beginning with the marker. encode 0: a
// block beginning with the marker becomes its 15 bytes at block[0..14] (block[15] keeps its
// byte); any other block is left alone.
void ScrambleBlock(BYTE block[16], int encode);
