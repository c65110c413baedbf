// CMD5: the MD5 message digest of RFC 1321, fed in any number of pieces. Portable.
#pragma once
#include "KOBaseTypes.h"

class CMD5 {
public:
    CMD5() { Init(); }
    virtual ~CMD5() = default;

    void Init();
    void Update(const BYTE* data, DWORD length);
    // The 16 raw digest bytes. The object is not reset: hash again with a new one.
    void Final(BYTE digest[16]);
    // The compression function over one block.
    void Transform(const BYTE block[64]);

private:
    BYTE buffer[64];
    DWORD count[2];  // input bits, low word first
    DWORD state[4];
};

// One-shot digests of one buffer; MD5Digest is the same under its other name.
void MD5Buffer(BYTE digest[16], const BYTE* data, DWORD length);
void MD5Digest(BYTE digest[16], const BYTE* data, DWORD length);
