# kavori.h under every C and C++ standard an installer may be written in, with
# warnings as errors: one row per standard, each compiling header_probe.c.
#   cmake -DC_COMPILER=... -DCXX_COMPILER=... -DINCLUDE_DIR=... -DPROBE=... -P header_table.cmake
cmake_policy(VERSION 3.21)
set(flags -Wall -Wextra -Wpedantic -Werror -fsyntax-only "-I${INCLUDE_DIR}")
# language  standard  compiler        extra flags
set(rows
    "c|c89|${C_COMPILER}|-Wstrict-prototypes"
    "c|c99|${C_COMPILER}|-Wstrict-prototypes"
    "c|c11|${C_COMPILER}|-Wstrict-prototypes"
    "c++|c++98|${CXX_COMPILER}|"
    "c++|c++11|${CXX_COMPILER}|"
    "c++|c++17|${CXX_COMPILER}|")

set(failed "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 language)
    list(GET fields 1 standard)
    list(GET fields 2 compiler)
    list(GET fields 3 extra)
    execute_process(COMMAND "${compiler}" -x ${language} -std=${standard} ${flags} ${extra} "${PROBE}"
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(result EQUAL 0)
        message("  ${standard}: clean")
    else()
        message("  ${standard}: FAILED\n${output}")
        list(APPEND failed ${standard})
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "kavori.h does not compile cleanly as: ${failed}")
endif()
