// The polyphase synthesis into 16-bit samples, compiled for SSE2, four slots side by side.
#include "Mp3SynthesisKernels.h"

#ifdef MP3_HAS_SSE2_PATH
namespace mp3 {
namespace {

template <int Shift, bool Stereo>
[[gnu::target("sse2")]] void SynthesizeSse2Pcm16(const DecoderTables& tables, const float (*subbands)[32][kSlotStride],
                                                 float (*histories)[32][kHistorySlots], uint8_t* out)
{
    SynthesizeGranule<F4, Shift, false, Stereo>(tables, subbands, histories, out);
}

}  // namespace

const SynthesisRoutine kSse2Pcm16Synthesis[6] = MP3_SYNTHESIS_ROUTINES(SynthesizeSse2Pcm16);

}  // namespace mp3
#endif
