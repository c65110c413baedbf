# The game's portable cores: plain C++ over bytes in memory and C files, no Windows header.
# Shared by the MinGW build (ZURIZ/CMakeLists.txt) and the native build (native/CMakeLists.txt).
set(ZURIZ_CORE_SOURCES
  DataFile.cpp
  FrameClock.cpp
  GameMessages.cpp
  GameLog.cpp
  IniFile.cpp
  KOZuriz.cpp
  KOZurizItems.cpp
  KOZurizMap.cpp
  NameTables.cpp
  SeatRules.cpp
)
