# Cross build for 32-bit Windows, the system's own platform: everything, tests included, run
# under Wine where the machine runs 32-bit code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZURIZ_TRIPLET i686-w64-mingw32)
# Floating point in SSE2 registers, not the x87 unit: each operation rounds to its type as on
# x86-64, so both builds compute the same numbers from the same code. The program needs a
# processor with SSE2 (every x86 one since 2003; Windows 8 and later require it too).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
