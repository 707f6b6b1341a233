# Runs the random cases through Wine's implementation and through the host
# layer, one process per build for all cases, and fails when any case's
# transcript differs. The cases are the seeds FIRST_SEED to
# FIRST_SEED + SEED_COUNT - 1 and every case file in CASE_DIR.
#   WINDOWS_PROGRAM  ini_random.exe of the Windows build
#   HOST_PROGRAM     ini_random of the host build
#   EMULATOR         the script that runs a Windows program under Wine
#   WORK_DIR         a folder for the files and transcripts (emptied first)
if(NOT EXISTS "${HOST_PROGRAM}")
    message(FATAL_ERROR
        "The host build's ini_random is missing: ${HOST_PROGRAM}\n"
        "Build the host preset first (cmake --preset host && cmake --build --preset host); "
        "'make test' builds every build before it runs any tests.")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/windows" "${WORK_DIR}/host")
file(GLOB aCaseFiles "${CASE_DIR}/*.case")
list(SORT aCaseFiles)
set(aWindowsCases)
foreach(strCase IN LISTS aCaseFiles)
    list(APPEND aWindowsCases "Z:${strCase}")
endforeach()

execute_process(COMMAND "${EMULATOR}" "${WINDOWS_PROGRAM}" "Z:${WORK_DIR}/windows"
                        seeds ${FIRST_SEED} ${SEED_COUNT} ${aWindowsCases}
                OUTPUT_FILE "${WORK_DIR}/windows.raw" ERROR_FILE "${WORK_DIR}/windows.err" RESULT_VARIABLE nWindows)
if(NOT nWindows EQUAL 0)
    file(READ "${WORK_DIR}/windows.err" strWindowsErrors)
    message(FATAL_ERROR "ini_random under Wine failed (${nWindows}):\n${strWindowsErrors}")
endif()
execute_process(COMMAND "${HOST_PROGRAM}" "${WORK_DIR}/host" seeds ${FIRST_SEED} ${SEED_COUNT} ${aCaseFiles}
                OUTPUT_FILE "${WORK_DIR}/host.txt" ERROR_VARIABLE strHostErrors RESULT_VARIABLE nHost)
if(NOT nHost EQUAL 0)
    message(FATAL_ERROR "ini_random of the host build failed (${nHost}):\n${strHostErrors}")
endif()

# The Windows program writes its lines in text mode; the texts are bytes.
file(READ "${WORK_DIR}/windows.raw" strWindows HEX)
string(REPLACE "0d0a" "0a" strWindows "${strWindows}")
file(READ "${WORK_DIR}/host.txt" strHost HEX)
if(strWindows STREQUAL "")
    message(FATAL_ERROR "ini_random under Wine printed nothing")
endif()
if(NOT strWindows STREQUAL strHost)
    execute_process(COMMAND sh -c "tr -d '\\r' < windows.raw > windows.txt && diff -u windows.txt host.txt"
                    WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE strDiff)
    message(FATAL_ERROR "The host layer reads or writes differently from Wine (- Wine, + host):\n${strDiff}")
endif()
file(STRINGS "${WORK_DIR}/host.txt" aCaseLines REGEX "^case ")
file(STRINGS "${WORK_DIR}/host.txt" aSkipped REGEX " skipped: ")
list(LENGTH aCaseLines nCases)
list(LENGTH aSkipped nSkipped)
message(STATUS "Wine and the host layer agree on all ${nCases} cases "
               "(${nSkipped} operations of the named crash classes not compared)")
