# What both MinGW-w64 toolchain files share; they set CMAKE_SYSTEM_PROCESSOR and
# GLIMMERDECK_MINGW_TRIPLET first. The compilers are the posix thread model's, named in full
# (where both models are installed, the plain name is the win32 one's); linked statically, so
# that no DLL goes beside the program (-static-libgcc -static-libstdc++ alone still leave
# libwinpthread-1.dll imported).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${GLIMMERDECK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIMMERDECK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIMMERDECK_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GLIMMERDECK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
