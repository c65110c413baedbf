// CBlockCipher: RC6-32/20 over buffers in place, whole 16-byte blocks in electronic code
// book order and the 0 to 15 bytes of the tail XORed with one constant byte; the cipher of
// the encrypted INI form. Portable; no Windows header.
#pragma once
#include "KOBaseTypes.h"

class CBlockCipher {
public:
    static constexpr int kRounds = 20;
    static constexpr int kRoundKeys = 2 * kRounds + 4;
    // The one byte the tail bytes are XORed with, in both directions. Stored files depend on it.
    static constexpr BYTE kTailConstant = 0xA7;

    CBlockCipher();
    virtual ~CBlockCipher();

    // bits is the key's length in bits; bits / 32 whole little-endian words of the key are
    // used, so the last 1 to 3 bytes of a key whose length is not a multiple of 4 are
    // ignored. A key shorter than 4 bytes keys the cipher as an empty key; keys longer than
    // 256 bytes are cut there.
    void SetKey(const void* key, int bits);
    void EncryptBlock(const BYTE* in, BYTE* out) const;  // 16 bytes; in may be out
    void DecryptBlock(const BYTE* in, BYTE* out) const;
    // In place; without a key the build's fallback key is set first. Return length.
    int EncryptBuffer(void* buffer, int length);
    int DecryptBuffer(void* buffer, int length);
    static const char* GetMarker();  // "ORVANDELLE_CRYPTDATA"

private:
    void EnsureKey();

    DWORD roundKeys[kRoundKeys];
    BOOL keySet;
};
