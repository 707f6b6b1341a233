# kavori's CMake package, from an installed tree or an unpacked release archive:
#
#   find_package(kavori 5.1 CONFIG REQUIRED)
#   target_link_libraries(setup PRIVATE kavori::kavori)
#
# kavori::kavori links through the import library and carries the include
# directory; $<TARGET_RUNTIME_DLLS:setup> names kavori.dll for copying beside
# the program. Also set: kavori_NSIS_INCLUDE (kavori.nsh) and
# kavori_RESOURCE_DIR (the sample resource module and its source).

# This file sits in lib/cmake/kavori of the tree.
get_filename_component(_kavori_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT WIN32)
    set(kavori_FOUND FALSE)
    set(kavori_NOT_FOUND_MESSAGE "kavori.dll is a 32-bit Windows library: build for Windows to use it.")
    unset(_kavori_prefix)
    return()
endif()

if(NOT TARGET kavori::kavori)
    add_library(kavori::kavori SHARED IMPORTED)
    # The import library in the form the linker in use expects.
    if(MSVC)
        set(_kavori_import_library "${_kavori_prefix}/lib/kavori.lib")
    else()
        set(_kavori_import_library "${_kavori_prefix}/lib/libkavori.dll.a")
    endif()
    set_target_properties(kavori::kavori PROPERTIES
        IMPORTED_LOCATION "${_kavori_prefix}/bin/kavori.dll"
        IMPORTED_IMPLIB "${_kavori_import_library}"
        INTERFACE_INCLUDE_DIRECTORIES "${_kavori_prefix}/include")
    unset(_kavori_import_library)
endif()

set(kavori_NSIS_INCLUDE "${_kavori_prefix}/share/kavori/kavori.nsh")
set(kavori_RESOURCE_DIR "${_kavori_prefix}/share/kavori/resources")
unset(_kavori_prefix)
