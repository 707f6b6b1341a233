# A toolchain file for building a 32-bit Windows program against this kavori
# kit with MinGW-w64 (Debian: g++-mingw-w64-i686):
#
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=<kit>/share/kavori/cmake/mingw-i686.cmake
#
# It searches for libraries, headers and packages only under the MinGW root
# and the kit (CMAKE_FIND_ROOT_PATH_MODE_* ONLY, as most MinGW toolchain files
# do), so find_package(kavori) finds the kit with no other option. With a
# toolchain file of your own, add the kit to CMAKE_FIND_ROOT_PATH there, or
# give kavori_DIR=<kit>/lib/cmake/kavori.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

if(NOT KAVORI_MINGW_PREFIX)
    set(KAVORI_MINGW_PREFIX i686-w64-mingw32)
endif()
set(CMAKE_C_COMPILER ${KAVORI_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KAVORI_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${KAVORI_MINGW_PREFIX}-windres)

# This file sits in share/kavori/cmake of the kit.
get_filename_component(_kavori_kit "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${KAVORI_MINGW_PREFIX} "${_kavori_kit}")
unset(_kavori_kit)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
