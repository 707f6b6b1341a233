# What the kit's test scripts share:
#   run(<what> <command>...)   runs it, fails with its output and errors; leaves its output, with LF line ends
#   windows_path(<variable> <path>)   the path as a Windows program under Wine names it: on drive Z:, the root
#   expect_transcript(<actual> <expected> <stem> <what>)   fails with "<what>" and a diff, keeping both texts
#                                     in WORK_DIR as <stem>_expected_all.txt and <stem>_actual.txt
#   kavori_greek                      a name outside the ANSI code page: Omega, mu, epsilon with tonos, gamma, alpha

function(run what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
    endif()
    string(REPLACE "\r\n" "\n" output "${output}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(windows_path variable path)
    string(REPLACE "/" "\\" path "Z:${path}")
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()

function(expect_transcript actual expected stem what)
    string(REPLACE "\r\n" "\n" actual "${actual}")
    string(REPLACE "\r\n" "\n" expected "${expected}")
    if(NOT actual STREQUAL expected)
        file(WRITE "${WORK_DIR}/${stem}_expected_all.txt" "${expected}")
        file(WRITE "${WORK_DIR}/${stem}_actual.txt" "${actual}")
        execute_process(COMMAND diff -u "${WORK_DIR}/${stem}_expected_all.txt" "${WORK_DIR}/${stem}_actual.txt")
        message(FATAL_ERROR "${what}")
    endif()
endfunction()

string(ASCII 206 169 206 188 206 173 206 179 206 177 kavori_greek)
