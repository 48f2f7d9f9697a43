# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix ones, whose
# std::thread and std::mutex work (the -win32 ones have none).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TELLWICK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TELLWICK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TELLWICK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TELLWICK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TELLWICK_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TELLWICK_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the per-user cache of the
# cross-built libraries (passed as CMAKE_PREFIX_PATH); programs come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TELLWICK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The cache of cross-built libraries (Qt, libsndfile and its codecs) is searched as a root too.
if(DEFINED ENV{TELLWICK_WIN_PREFIX})
  set(TELLWICK_WIN_PREFIX "$ENV{TELLWICK_WIN_PREFIX}" CACHE PATH "")
endif()
if(TELLWICK_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TELLWICK_WIN_PREFIX})
  list(APPEND CMAKE_PREFIX_PATH ${TELLWICK_WIN_PREFIX})
endif()

# Qt's build tools (moc, rcc, uic) are the build machine's own Qt of the same version.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
