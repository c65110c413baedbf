// The scramblers over ScrambleConstants.h and CRandom.
//
// Token (64 bytes) before its chaining: W[0] is the payload position p (16..32), W[1..15]
// record fifteen swaps (b * 16 + a: W[p + a] swapped with W[48 + b]), W[p..p+15] the payload,
// the rest noise from the alphabet. The token is W chained: t[i] = W[i] ^ W[i + 1], t[63] = W[63].
#include "Scramblers.h"

#include "Random.h"
#include "ScrambleConstants.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kTokenSize = 64;
constexpr int kPayloadSize = 16;
constexpr int kSwaps = 15;
constexpr int kNoiseStart = 48;      // the swaps' partners lie in 48..62
constexpr int kLowestPosition = 16;  // p lies in 16..32
constexpr int kPositionChoices = 17;
constexpr int kBlockData = 15;

void EncodeText(BYTE buffer[kTokenSize])
{
    using namespace scramble;
    char alphabet[3 * kAlphabetPartLength + 1] = {};
    for (int part = 0; part < 3; ++part)
        std::memcpy(alphabet + part * kAlphabetPartLength, kAlphabetParts[part], kAlphabetPartLength);
    const int n = 3 * kAlphabetPartLength;
    CRandom random;
    BYTE w[kTokenSize];
    for (int i = 0; i < kTokenSize; ++i) w[i] = BYTE(alphabet[random.Random(n - i)]);
    const int p = random.Random(kPositionChoices) + kLowestPosition;
    w[0] = BYTE(p);
    std::memcpy(w + p, buffer, kPayloadSize);
    for (int k = 0; k < kSwaps; ++k) {
        const int a = random.Random(kSwaps);
        const int b = random.Random(kSwaps);
        std::swap(w[p + a], w[kNoiseStart + b]);
        w[1 + k] = BYTE(b * 16 + a);
    }
    for (int i = 0; i < kTokenSize - 1; ++i) buffer[i] = BYTE(w[i] ^ w[i + 1]);
    buffer[kTokenSize - 1] = w[kTokenSize - 1];
}

BOOL DecodeText(BYTE buffer[kTokenSize])
{
    BYTE w[kTokenSize];
    w[kTokenSize - 1] = buffer[kTokenSize - 1];
    for (int i = kTokenSize - 2; i >= 0; --i) w[i] = BYTE(buffer[i] ^ w[i + 1]);
    const int p = static_cast<signed char>(w[0]);
    // Any other position would reach outside the token.
    if (p < kLowestPosition || p >= kLowestPosition + kPositionChoices)
        return FALSE;
    for (int k = kSwaps - 1; k >= 0; --k) {
        const int r = w[1 + k];
        std::swap(w[p + r % 16], w[kNoiseStart + r / 16]);
    }
    std::memcpy(buffer, w + p, kPayloadSize);
    return TRUE;
}

}  // namespace

DWORD ScrambleInt(DWORD value)
{
    const DWORD sum = DWORD(value + scramble::kIntAddend);
    const DWORD reversed = (sum >> 24) | ((sum >> 8) & 0xFF00u) | ((sum << 8) & 0xFF0000u) | DWORD(sum << 24);
    return reversed ^ scramble::kIntMask;
}

BOOL ScrambleText(int encode, BYTE buffer[64])
{
    if (!encode)
        return DecodeText(buffer);
    EncodeText(buffer);
    return TRUE;
}

void ScrambleBlock(BYTE block[16], int encode)
{
    using namespace scramble;
    BYTE moved[kBlockData];
    if (encode) {
        for (int i = 0; i < kBlockData; ++i) moved[kBlockMoves[i]] = block[i];
        for (int i = 0; i < kBlockData - 1; ++i) moved[i] = BYTE(moved[i] ^ moved[i + 1]);
        std::memcpy(block + 1, moved, kBlockData);
        block[0] = kBlockMarker;
        return;
    }
    if (block[0] != kBlockMarker)
        return;
    std::memmove(block, block + 1, kBlockData);
    for (int i = kBlockData - 2; i >= 0; --i) block[i] = BYTE(block[i] ^ block[i + 1]);
    for (int i = 0; i < kBlockData; ++i) moved[i] = block[kBlockMoves[i]];
    std::memcpy(block, moved, kBlockData);
}
