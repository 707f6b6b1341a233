# Both installer kits as an author takes them from the release archive: the
# NSIS and the Inno Setup example installers built against the unpacked
# archive alone, and run silently; and the README's NSIS start.
#   cmake -DDIST_SCRIPT=<kavori_dist.cmake> -DVERSION= -DWORK_DIR= -DMAKENSIS= -DISCC= -DEMULATOR=
#         -P run_kits_archive.cmake
cmake_policy(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installation_check.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/kit_run.cmake")

if(NOT MAKENSIS)
    message(FATAL_ERROR "makensis is not installed (Debian package nsis): run tools/setup.sh as root")
endif()
if(NOT EXISTS "${ISCC}")
    message(FATAL_ERROR "the Inno Setup compiler is not at ${ISCC}: run tools/setup.sh, which fetches it")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
set(name "kavori-${VERSION}-win32")
run("the release archive's script" "${CMAKE_COMMAND}" "-DKAVORI_DIST_DIR=${WORK_DIR}/dist" -P "${DIST_SCRIPT}")
run("unpacking the archive" "${CMAKE_COMMAND}" -E tar xf "${WORK_DIR}/dist/${name}.zip" WORKING_DIRECTORY
    "${WORK_DIR}/unpacked")
set(tree "${WORK_DIR}/unpacked/${name}")
windows_path(windows_tree "${tree}")
windows_path(windows_work "${WORK_DIR}")

run("makensis harbell.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${tree}" "-DOUTFILE=${WORK_DIR}/harbell-nsis.exe"
    "${tree}/share/kavori/examples/nsis/harbell.nsi")
windows_path(example "${tree}/share/kavori/examples/inno/harbell.iss")
run("ISCC harbell.iss" ${EMULATOR} "${ISCC}" /Q "/DKAVORI_PREFIX=${windows_tree}" "/O${windows_work}"
    /Fharbell-inno "${example}")

foreach(kit nsis inno)
    set(destination "${WORK_DIR}/${kit}/Harbell")
    windows_path(windows_destination "${destination}")
    if(kit STREQUAL "nsis")
        run("harbell-nsis.exe /S" ${EMULATOR} "${WORK_DIR}/harbell-nsis.exe" /S "/D=${windows_destination}")
    else()
        run("harbell-inno.exe /VERYSILENT" ${EMULATOR} "${WORK_DIR}/harbell-inno.exe" /VERYSILENT /SUPPRESSMSGBOXES
            "/DIR=${windows_destination}")
    endif()
    check_installation("${destination}" "${windows_destination}" hbcore.dll hbledger.dll hbagent.dll)
    message("the ${kit} example installer from the archive installed the suite's initial selection")
endforeach()

# The archive README's NSIS start, as an author copies it: built against the
# unpacked archive, it initialises and installs; with a file that is not a
# library in the DLL's place, it stops before installing anything.
file(READ "${tree}/README.md" readme)
string(FIND "${readme}" "```nsis\n" snippet_start)
if(snippet_start LESS 0)
    message(FATAL_ERROR "the archive README has no NSIS start")
endif()
math(EXPR snippet_start "${snippet_start} + 8")
string(SUBSTRING "${readme}" ${snippet_start} -1 snippet)
string(FIND "${snippet}" "```" snippet_end)
string(SUBSTRING "${snippet}" 0 ${snippet_end} snippet)
string(REPLACE "C:\\${name}" "${tree}" snippet "${snippet}")
file(WRITE "${WORK_DIR}/readme/setup.ini" "[General]\n")
file(WRITE "${WORK_DIR}/readme/common.ini" "")
file(WRITE "${WORK_DIR}/readme/not-a-library.dll" "not a library\n")
string(REPLACE "${tree}\\bin\\kavori.dll" "${WORK_DIR}/readme/not-a-library.dll" broken "${snippet}")
if(broken STREQUAL snippet)
    message(FATAL_ERROR "the archive README's NSIS start does not take the library from bin\\kavori.dll")
endif()
foreach(kind loads broken)
    if(kind STREQUAL "loads")
        set(text "${snippet}")
    else()
        set(text "${broken}")
    endif()
    windows_path(windows_marker "${WORK_DIR}/readme/installed-${kind}.txt")
    file(WRITE "${WORK_DIR}/readme/${kind}.nsi"
         "${text}\nOutFile \"${WORK_DIR}/readme/${kind}.exe\"\nSection\n"
         "    FileOpen $9 \"${windows_marker}\" w\n    FileClose $9\nSectionEnd\n")
    run("makensis of the README's start (${kind})" "${MAKENSIS}" -V2 -WX "${WORK_DIR}/readme/${kind}.nsi")
    execute_process(COMMAND ${EMULATOR} "${WORK_DIR}/readme/${kind}.exe" /S RESULT_VARIABLE result
                    OUTPUT_QUIET ERROR_QUIET)
    if(kind STREQUAL "loads" AND (NOT result EQUAL 0 OR NOT EXISTS "${WORK_DIR}/readme/installed-${kind}.txt"))
        message(FATAL_ERROR "the README's NSIS start did not install (exit ${result})")
    endif()
    if(kind STREQUAL "broken" AND (result EQUAL 0 OR EXISTS "${WORK_DIR}/readme/installed-${kind}.txt"))
        message(FATAL_ERROR "the README's NSIS start went on without its library (exit ${result})")
    endif()
endforeach()
message("the archive README's NSIS start installs, and stops without its library")
