# The sources of the portable MPEG audio Layer III decoder, shared by the MinGW build
# (mplayer/CMakeLists.txt) and the native build (native/CMakeLists.txt).
# The filter banks' units, three for each vector path (Mp3SynthesisRoutines.h); both builds
# give them flags of their own. Those of the vector paths export only their tables of routines.
set(MP3VECTOR_SOURCES
  Mp3SynthesisAvx2.cpp
  Mp3SynthesisAvx2Pcm16.cpp
  Mp3SynthesisAvx2Pcm8.cpp
  Mp3SynthesisSse2.cpp
  Mp3SynthesisSse2Pcm16.cpp
  Mp3SynthesisSse2Pcm8.cpp
)
set(MP3SYNTHESIS_SOURCES
  Mp3Synthesis.cpp
  Mp3SynthesisScalarPcm16.cpp
  Mp3SynthesisScalarPcm8.cpp
  ${MP3VECTOR_SOURCES}
)
set(MP3CORE_SOURCES
  Mp3Decoder.cpp
  Mp3FrameWalk.cpp
  Mp3DecoderTables.cpp
  Mp3Granule.cpp
  Mp3Huffman.cpp
  ${MP3SYNTHESIS_SOURCES}
  Mp3Tables.cpp
)
