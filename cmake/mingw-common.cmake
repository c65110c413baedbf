# Shared by both MinGW toolchains; ZURIZ_TRIPLET names the target.
# The posix thread model is required: the win32 model has no std::mutex, and GoogleTest needs it.
set(CMAKE_C_COMPILER ${ZURIZ_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZURIZ_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZURIZ_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZURIZ_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# No runtime DLL has to be found beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
