# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX threads
# variant, for std::thread and std::mutex). TONNAGER_WINDOWS_DEPS, when set,
# names the prefix of the cross-built SDL2, libpng and GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TONNAGER_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TONNAGER_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TONNAGER_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TONNAGER_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TONNAGER_MINGW_TRIPLET})
if(DEFINED ENV{TONNAGER_WINDOWS_DEPS})
  set(TONNAGER_WINDOWS_DEPS $ENV{TONNAGER_WINDOWS_DEPS})
endif()
if(TONNAGER_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TONNAGER_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No mingw DLLs beside the program: the GCC runtime, the C++ library and
# winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
