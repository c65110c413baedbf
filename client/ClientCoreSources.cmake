# The client framework's portable cores: plain C++ over bytes in memory, no Windows header.
# Shared by the MinGW build (client/CMakeLists.txt) and the native build (native/CMakeLists.txt).
set(CLIENT_CORE_SOURCES
  LaunchArgs.cpp
  MsgFrame.cpp
  MsgReassembler.cpp
  LoginMessages.cpp
  FrameworkBodies.cpp
)
