// Stream decoding for the decoder's tests; see Mp3TestSupport.h.
#include "Mp3TestSupport.h"

#include <cstring>
#include <memory>

std::vector<DecodedFrame> DecodeStream(const std::vector<uint8_t>& stream, DecodeOptions options) {
  std::vector<DecodedFrame> frames;
  auto decoder = std::make_unique<CMp3Decoder>();
  decoder->Configure(options.reduction, options.convert, 24000);
  if (!decoder->Init(stream.data(), int(stream.size()))) return frames;
  std::vector<uint8_t> pcm(size_t(decoder->StoredPcmBytes()));
  size_t offset = 0;
  while (offset + 4 < stream.size()) {
    MpegDecodeRequest request{};
    request.frame = stream.data() + offset;
    request.bytes = int(stream.size() - offset);
    request.pcm = pcm.data();
    request.pcmCapacity = int(pcm.size());
    DecodedFrame frame;
    frame.ok = decoder->DecodeFrame(&request);
    if (!frame.ok) break;
    frame.pcmBytes = request.pcmBytes;
    frame.pcm.assign(pcm.begin(), pcm.begin() + request.pcmBytes);
    frames.push_back(frame);
    offset += size_t(request.bytes);
  }
  return frames;
}

std::vector<int16_t> Samples16(const std::vector<DecodedFrame>& frames) {
  std::vector<int16_t> samples;
  for (const DecodedFrame& f : frames) {
    size_t at = samples.size();
    samples.resize(at + f.pcm.size() / 2);
    std::memcpy(samples.data() + at, f.pcm.data(), f.pcm.size() & ~size_t(1));
  }
  return samples;
}
