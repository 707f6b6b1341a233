# The NSIS side of the kit, against an installed kavori tree (-DTREE=).
#   -DMODE=build    builds the macro test installer with makensis, warnings as errors
#   -DMODE=macros   runs the macro test installer and compares its answers
# with -DWORK_DIR= (shared by the modes) -DSOURCE_DIR= and, per mode,
# -DTREE= -DMAKENSIS= (build), -DEMULATOR= (runs).
cmake_policy(VERSION 3.21)
set(macros "${WORK_DIR}/macros.exe")

function(run what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
    endif()
    string(REPLACE "\r\n" "\n" output "${output}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "build")
    if(NOT MAKENSIS)
        message(FATAL_ERROR "makensis is not installed (Debian package nsis): run tools/setup.sh as root")
    endif()
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    run("makensis macros.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" "-DOUTFILE=${macros}"
        "${SOURCE_DIR}/tests/kit/nsis/macros.nsi")
    return()
endif()

if(MODE STREQUAL "macros")
    file(REMOVE "${WORK_DIR}/macros_output.txt")
    run("the macro test installer" ${EMULATOR} "${macros}")
    file(READ "${WORK_DIR}/macros_output.txt" actual)
    string(REPLACE "\r\n" "\n" actual "${actual}")
    file(READ "${SOURCE_DIR}/tests/kit/nsis/macros_expected.txt" expected)
    if(NOT actual STREQUAL expected)
        file(WRITE "${WORK_DIR}/macros_actual.txt" "${actual}")
        execute_process(COMMAND diff -u "${SOURCE_DIR}/tests/kit/nsis/macros_expected.txt"
                                "${WORK_DIR}/macros_actual.txt")
        message(FATAL_ERROR "the macros answered otherwise than macros_expected.txt")
    endif()
    return()
endif()
message(FATAL_ERROR "unknown MODE ${MODE}")
