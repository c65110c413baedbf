# The sources of the portable MPEG audio Layer III decoder, shared by the MinGW build
# (mplayer/CMakeLists.txt) and the native build (native/CMakeLists.txt).
set(MP3CORE_SOURCES
  Mp3Decoder.cpp
  Mp3FrameWalk.cpp
  Mp3DecoderTables.cpp
  Mp3Granule.cpp
  Mp3Huffman.cpp
  Mp3Synthesis.cpp
  Mp3Tables.cpp
)
