# Runs the sample installer and compares its output with the expected
# transcript. Paths differ between builds and machines, so the lines that show
# them are compared with the path replaced by a placeholder.
#   cmake -DINSTALLER=... [-DEMULATOR=...] -DSUITE_DIR=... -DWORK_DIR=... -DEXPECTED=... -DPLAN=... -P this
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${EMULATOR} "${INSTALLER}" --suite "${SUITE_DIR}" --work "${WORK_DIR}" ${PLAN}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "sample installer exited with ${result}\n${output}\n${errors}")
endif()

string(REPLACE "\r\n" "\n" output "${output}")
# The printed trace log path must name the log the library wrote: natively as
# it stands, under Wine the path on the host that it prints beside it.
set(host_line "Trace log")
if(EMULATOR)
    set(host_line "Trace log on the host")
endif()
string(REGEX MATCH "(^|\n)${host_line}: ([^\n]*)" trace_line "${output}")
if(NOT CMAKE_MATCH_2 OR NOT EXISTS "${CMAKE_MATCH_2}")
    message(FATAL_ERROR "the sample installer names a trace log that does not exist: '${CMAKE_MATCH_2}'")
endif()
string(REGEX REPLACE "(^|\n)(Suite|Work directory|Trace log|Trace log on the host): [^\n]*" "\\1\\2: <path>" output
       "${output}")
file(READ "${EXPECTED}" expected)
if(NOT output STREQUAL expected)
    file(WRITE "${WORK_DIR}/actual_output.txt" "${output}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${WORK_DIR}/actual_output.txt")
    message(FATAL_ERROR "sample installer output differs from ${EXPECTED}; actual output in ${WORK_DIR}/actual_output.txt")
endif()

# The settings went into the copy of the suite, and only there.
file(READ "${WORK_DIR}/plugins.ini" written)
if(NOT written MATCHES "InstallationDirectory=C:\\\\Program Files\\\\Tessivar\\\\Harbell\\\\Core")
    message(FATAL_ERROR "the work copy of plugins.ini lacks the installation directory written back:\n${written}")
endif()
foreach(file harbell.ini hbsetup.ini products.ini plugins.ini)
    file(READ "${SUITE_DIR}/${file}" original)
    if(original MATCHES "InstallationDirectory=|DestinationPath=")
        message(FATAL_ERROR "the sample suite's ${file} was written to")
    endif()
endforeach()
