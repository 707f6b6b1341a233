# kavori.iss follows kavori.h: for each function an external declaration of
# that export with the C calling convention and a public function of the same
# name calling it, and each constant of the header with the same value, no
# other. Pascal ignores letter case, so no two names may differ only in case.
#   cmake -DHEADER=<kavori.h> -DISS=<kavori.iss> -P iss_matches_header.cmake
cmake_policy(VERSION 3.21)
file(READ "${HEADER}" header)
file(READ "${ISS}" iss)
set(problems "")

include("${CMAKE_CURRENT_LIST_DIR}/header_constants.cmake")
foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "KAVORI_CALL KAVORI_([A-Za-z]+)\\(" "\\1" name "${declaration}")
    if(NOT iss MATCHES "external 'KAVORI_${name}@\\{#KavoriModule\\} cdecl delayload';")
        list(APPEND problems "no external declaration of KAVORI_${name}, cdecl")
    endif()
    # The public function's body, up to its end.
    string(REGEX MATCH "\n(function|procedure) KAVORI_${name}\\([^\n]*\n(([^\n]*\n)*)end;\n" body "${iss}")
    if(body STREQUAL "")
        list(APPEND problems "no function KAVORI_${name}")
        continue()
    endif()
    string(FIND "${body}" "\nend;\n" end)
    string(SUBSTRING "${body}" 0 ${end} body)
    if(NOT body MATCHES "KavoriDll_${name}(Untitled)?\\(")
        list(APPEND problems "the function KAVORI_${name} does not call the export")
    endif()
endforeach()

string(REGEX MATCHALL "\n  KAVORI_[A-Za-z0-9_]+ = [^;\n]*" defines "${iss}")
set(defined "")
foreach(define IN LISTS defines)
    string(REGEX MATCH "KAVORI_[A-Za-z0-9_]+ = [^;]+" pair "${define}")
    string(REPLACE " = " ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    # Pascal writes hexadecimal as $1F.
    string(REGEX REPLACE "^\\$" "0x" value "${value}")
    set("iss_${name}" "${value}")
    list(APPEND defined ${name})
endforeach()
compare_constants(iss "^$")

# Every name the include gives, in one letter case.
string(REGEX MATCHALL "\n(function|procedure) [A-Za-z0-9_]+" routines "${iss}")
list(TRANSFORM routines REPLACE "\n(function|procedure) " "")
set(seen "")
foreach(name IN LISTS defined routines)
    string(TOLOWER "${name}" folded)
    if(folded IN_LIST seen)
        list(APPEND problems "${name} is given twice, to Pascal")
    endif()
    list(APPEND seen "${folded}")
endforeach()

if(problems)
    string(REPLACE ";" "\n  " problems "${problems}")
    message(FATAL_ERROR "kavori.iss and kavori.h differ:\n  ${problems}")
endif()
list(LENGTH declarations functions)
list(LENGTH constant_names names)
message("kavori.iss: ${functions} functions and ${names} constants as in kavori.h")
