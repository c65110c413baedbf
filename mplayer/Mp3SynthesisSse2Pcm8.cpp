// The polyphase synthesis into 8-bit samples, compiled for SSE2, four slots side by side.
#include "Mp3SynthesisKernels.h"

#ifdef MP3_HAS_SSE2_PATH
namespace mp3 {
namespace {

template <int Shift, bool Stereo>
[[gnu::target("sse2")]] void SynthesizeSse2Pcm8(const DecoderTables& tables, const float (*subbands)[32][kSlotStride],
                                                float (*histories)[32][kHistorySlots], uint8_t* out)
{
    SynthesizeGranule<F4, Shift, true, Stereo>(tables, subbands, histories, out);
}

}  // namespace

const SynthesisRoutine kSse2Pcm8Synthesis[6] = MP3_SYNTHESIS_ROUTINES(SynthesizeSse2Pcm8);

}  // namespace mp3
#endif
