# Cross-building for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64).
# The posix thread model: the win32 one lacks std::thread and std::mutex in GCC 12.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MIMOSA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MIMOSA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIMOSA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MIMOSA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIMOSA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A player's machine has no mingw DLLs: the C and C++ run-times and winpthreads go in the exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
