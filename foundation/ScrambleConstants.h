// The scramblers' fixed values. Stored tokens and blocks were made with them: changing any
// one makes every one of them unreadable.
#pragma once
#include "KOBaseTypes.h"

namespace scramble {

// ScrambleInt: (value + kIntAddend), bytes reversed, XOR kIntMask.
constexpr DWORD kIntAddend = 0x2F6B19D3;
constexpr DWORD kIntMask = 0xA5C3E17B;

// ScrambleText's noise alphabet: 87 printable ASCII characters in three parts of 29, joined
// in order.
constexpr const char* kAlphabetParts[3] = {
    "i4<d!2/:+eVft]>oYw5r.6axmKn(A",
    "PhMvL0H-1}Z{?uOlzWg=_^*Eb[kJs",
    "|FTq8BNp~CRGXIScQ3yU7,$D9)j#@",
};
constexpr int kAlphabetPartLength = 29;

// ScrambleBlock: data byte i goes to position kBlockMoves[i]; a seven-cycle over positions 0,
// 2, 5, 8, 10, 12 and 14 (the other eight stay where they are). kBlockMarker begins every
// scrambled block.
constexpr BYTE kBlockMoves[15] = {8, 1, 14, 3, 4, 12, 6, 7, 2, 9, 0, 11, 10, 13, 5};
constexpr BYTE kBlockMarker = '~';

}  // namespace scramble
