# Runs the INI script through Wine's implementation and through the host layer,
# each on fresh fixture files, and fails when the transcripts differ.
#   WINDOWS_PROGRAM  ini_ops.exe of the Windows build
#   HOST_PROGRAM     ini_ops of the host build
#   EMULATOR         the script that runs a Windows program under Wine
#   WORK_DIR         a folder for the fixtures and transcripts (emptied first)
if(NOT EXISTS "${HOST_PROGRAM}")
    message(FATAL_ERROR
        "The host build's ini_ops is missing: ${HOST_PROGRAM}\n"
        "Build the host preset first (cmake --preset host && cmake --build --preset host); "
        "'make test' builds every build before it runs any tests.")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/windows" "${WORK_DIR}/host")

# Wine sees the host's root as drive Z:. Its output goes to files, not pipes:
# the helper processes Wine starts keep a pipe open long after the program ends.
execute_process(COMMAND "${EMULATOR}" "${WINDOWS_PROGRAM}" "Z:${WORK_DIR}/windows"
                OUTPUT_FILE "${WORK_DIR}/windows.raw" ERROR_FILE "${WORK_DIR}/windows.err" RESULT_VARIABLE nWindows)
file(READ "${WORK_DIR}/windows.raw" strWindows)
if(NOT nWindows EQUAL 0)
    file(READ "${WORK_DIR}/windows.err" strWindowsErrors)
    message(FATAL_ERROR "ini_ops under Wine failed (${nWindows}):\n${strWindowsErrors}")
endif()
execute_process(COMMAND "${HOST_PROGRAM}" "${WORK_DIR}/host"
                OUTPUT_VARIABLE strHost ERROR_VARIABLE strHostErrors RESULT_VARIABLE nHost)
if(NOT nHost EQUAL 0)
    message(FATAL_ERROR "ini_ops of the host build failed (${nHost}):\n${strHostErrors}")
endif()

# The Windows program writes its lines in text mode.
string(REPLACE "\r\n" "\n" strWindows "${strWindows}")
file(WRITE "${WORK_DIR}/windows.txt" "${strWindows}")
file(WRITE "${WORK_DIR}/host.txt" "${strHost}")
if(strWindows STREQUAL "")
    message(FATAL_ERROR "ini_ops under Wine printed nothing")
endif()
if(NOT strWindows STREQUAL strHost)
    execute_process(COMMAND diff -u "${WORK_DIR}/windows.txt" "${WORK_DIR}/host.txt" OUTPUT_VARIABLE strDiff)
    message(FATAL_ERROR "The host layer reads or writes differently from Wine (- Wine, + host):\n${strDiff}")
endif()
string(REGEX MATCHALL "\ncase [0-9]+:" aCases "\n${strHost}")
list(LENGTH aCases nCases)
message(STATUS "Wine and the host layer agree on all ${nCases} cases")
