# What both kits' checks take from kavori.h, and how they compare its
# constants with an include's. Included by nsh_matches_header.cmake and
# iss_matches_header.cmake, with header, problems and defined set.

# The 21 function declarations of the header, into declarations.
string(REGEX MATCHALL "KAVORI_CALL KAVORI_[A-Za-z]+\\(" declarations "${header}")
list(LENGTH declarations count)
if(NOT count EQUAL 21)
    list(APPEND problems "the header declares ${count} functions, not 21")
endif()

# Every constant of the header with the same value as <prefix>_<name>, and no
# name in defined that is not a constant of the header unless it matches
# own_names (the include's own). Sets constant_names.
macro(compare_constants prefix own_names)
    string(REGEX MATCHALL "KAVORI_[A-Za-z0-9_]+ = -?(0x[0-9A-Fa-f]+|[0-9]+)" constants "${header}")
    set(constant_names "")
    foreach(constant IN LISTS constants)
        string(REGEX REPLACE " = .*" "" name "${constant}")
        string(REGEX REPLACE ".* = " "" value "${constant}")
        list(APPEND constant_names ${name})
        if(NOT DEFINED "${prefix}_${name}")
            list(APPEND problems "${name} is not defined")
            continue()
        endif()
        math(EXPR header_value "${value}")
        math(EXPR kit_value "${${prefix}_${name}}")
        if(NOT header_value EQUAL kit_value)
            list(APPEND problems "${name} is ${${prefix}_${name}}, not ${value}")
        endif()
    endforeach()
    foreach(name IN LISTS defined)
        if(NOT name IN_LIST constant_names AND NOT name MATCHES "${own_names}")
            list(APPEND problems "${name} is not a constant of the header")
        endif()
    endforeach()
endmacro()
