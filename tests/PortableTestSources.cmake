# The tests of the portable cores: plain C++ that includes no Windows header. The MinGW build
# runs them under Wine (tests/*/CMakeLists.txt), the native build under the sanitizers
# (native/CMakeLists.txt). Each list names files of its folder under tests/.
set(FOUNDATION_GIF_TESTS
  GifReaderTest.cpp
)
set(FOUNDATION_DATA_TESTS
  BlockCipherTest.cpp
  ByteOrderTest.cpp
  HashesTest.cpp
  IniDocumentTest.cpp
  IniLineScannerTest.cpp
  StringHelpersTest.cpp
)
set(ZURIZ_CORE_TESTS
  DataFileTest.cpp
  IniFileTest.cpp
  KOZurizTest.cpp
  KOZurizItemsTest.cpp
  KOZurizMapTest.cpp
  TextNumbersTest.cpp
)
set(CLIENT_WIRE_TESTS
  MsgFrameTest.cpp
  LoginMessagesTest.cpp
  FrameworkBodiesTest.cpp
)
set(MP3CORE_TESTS
  Mp3DecoderTest.cpp
  Mp3StereoTest.cpp
  Mp3HuffmanTest.cpp
  Mp3FrameWalkTest.cpp
  Mp3FrameBuilder.cpp
  Mp3TestFiles.cpp
  Mp3TestSupport.cpp
)
