// The polyphase synthesis into 8-bit samples, one slot at a time (the scalar path).
#include "Mp3SynthesisKernels.h"

namespace mp3 {
namespace {

template <int Shift, bool Stereo>
void SynthesizeScalarPcm8(const DecoderTables& tables, const float (*subbands)[32][kSlotStride],
                          float (*histories)[32][kHistorySlots], uint8_t* out)
{
    SynthesizeGranule<float, Shift, true, Stereo>(tables, subbands, histories, out);
}

}  // namespace

const SynthesisRoutine kScalarPcm8Synthesis[6] = MP3_SYNTHESIS_ROUTINES(SynthesizeScalarPcm8);

}  // namespace mp3
