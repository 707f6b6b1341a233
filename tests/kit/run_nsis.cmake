# The NSIS side of the kit, against an installed kavori tree (-DTREE=).
#   -DMODE=build           builds the example installer, Unicode and ANSI, and the
#                          macro test installer, ANSI and Unicode, with makensis,
#                          warnings as errors
#   -DMODE=macros          runs the ANSI macro test installer and compares its answers
#   -DMODE=macros_unicode  the same for the Unicode one, with texts outside the code page
#   -DMODE=silent          the example installer with /S: the whole flow without the page
#   -DMODE=driven          the example installer worked by installer_user with real
#                          clicks: Back from the page and on again, then Next
#   -DMODE=cancel          the same, leaving the page with Cancel
#   -DMODE=silent_ansi, driven_ansi  silent and driven with the ANSI example installer
#   -DMODE=refused         /S into a destination outside the ANSI code page
# with -DWORK_DIR= (shared by the modes) -DSOURCE_DIR= and, per mode,
# -DTREE= -DMAKENSIS= (build), -DEMULATOR= (runs), -DINSTALLER_USER= (driven, cancel).
cmake_policy(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installation_check.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/kit_run.cmake")
set(harbell "${WORK_DIR}/harbell-setup.exe")
set(harbell_ansi "${WORK_DIR}/harbell-setup-ansi.exe")
set(macros "${WORK_DIR}/macros.exe")
set(macros_unicode "${WORK_DIR}/macros-unicode.exe")
# Texts outside the code page answer alike on every machine.
set(ENV{LC_ALL} C.UTF-8)

if(MODE STREQUAL "build")
    if(NOT MAKENSIS)
        message(FATAL_ERROR "makensis is not installed (Debian package nsis): run tools/setup.sh as root")
    endif()
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    run("makensis harbell.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" "-DOUTFILE=${harbell}"
        "${TREE}/share/kavori/examples/nsis/harbell.nsi")
    run("makensis -DANSI_INSTALLER harbell.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" -DANSI_INSTALLER
        "-DOUTFILE=${harbell_ansi}" "${TREE}/share/kavori/examples/nsis/harbell.nsi")
    run("makensis macros.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" "-DOUTFILE=${macros}"
        "${SOURCE_DIR}/tests/kit/nsis/macros.nsi")
    run("makensis -DUNICODE_INSTALLER macros.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" -DUNICODE_INSTALLER
        "-DOUTFILE=${macros_unicode}" "${SOURCE_DIR}/tests/kit/nsis/macros.nsi")
    return()
endif()

if(MODE MATCHES "^macros")
    file(REMOVE "${WORK_DIR}/macros_output.txt")
    file(READ "${SOURCE_DIR}/tests/kit/nsis/macros_expected.txt" expected)
    if(MODE STREQUAL "macros")
        run("the macro test installer" ${EMULATOR} "${macros}")
        file(READ "${WORK_DIR}/macros_output.txt" actual)
    else()
        # The same answers, then those of the texts only a Unicode installer has.
        run("the Unicode macro test installer" ${EMULATOR} "${macros_unicode}")
        run("iconv" iconv -f UTF-16LE -t UTF-8 "${WORK_DIR}/macros_output.txt")
        set(actual "${output}")
        file(READ "${SOURCE_DIR}/tests/kit/nsis/macros_unicode_expected.txt" unicode_expected)
        string(APPEND expected "${unicode_expected}")
    endif()
    expect_transcript("${actual}" "${expected}" macros "the macros answered otherwise than expected")
    return()
endif()

# ---- the example installer ------------------------------------------------------
# The destination, as the installer is given it: a Windows path on Wine's
# drive Z:, which is the root of the file system.
set(scenario "${WORK_DIR}/${MODE}")
set(destination "${scenario}/Harbell")
if(MODE STREQUAL "refused")
    set(destination "${scenario}/${kavori_greek}")
endif()
windows_path(windows_destination "${destination}")
file(REMOVE_RECURSE "${scenario}")
file(MAKE_DIRECTORY "${scenario}")
if(MODE MATCHES "_ansi$")
    set(harbell "${harbell_ansi}")
endif()

if(MODE MATCHES "^silent")
    # The suite's initial selection; the bridge is not made for this system.
    run("harbell-setup.exe /S" ${EMULATOR} "${harbell}" /S "/D=${windows_destination}")
    check_installation("${destination}" "${windows_destination}" hbcore.dll hbledger.dll hbagent.dll)
elseif(MODE MATCHES "^driven")
    # The mail product chosen, Back to the destination and on again, where the
    # page still shows that choice; then the ledger left out. The agent is
    # hidden on the page and keeps its initial selection.
    run("installer_user" ${EMULATOR} "${INSTALLER_USER}" next "row=Harbell Courier Mail 2.0.7" page=back next
        "row=Harbell Ledger 3.4" page=next -- "${harbell}" "/D=${windows_destination}")
    message("${output}")
    string(FIND "${output}" "The user clicks Back on the page." back)
    if(back EQUAL -1)
        message(FATAL_ERROR "the user never left the page with Back")
    endif()
    string(SUBSTRING "${output}" ${back} -1 after_back)
    string(FIND "${after_back}" "The user clicks the row" next_click)
    string(SUBSTRING "${after_back}" 0 ${next_click} page_again)
    if(NOT page_again MATCHES "\\[x\\] Harbell Courier Mail 2\\.0\\.7")
        message(FATAL_ERROR "after Back and Next the page did not come back with the user's choice")
    endif()
    if(NOT output MATCHES "The installer exited with 0\\.")
        message(FATAL_ERROR "the installer did not finish")
    endif()
    # Core, ledger, agent and the common components; the mail product added;
    # the same after Back and Next; the ledger, which brought the common
    # components, left out.
    check_driven_page("${output}" 73728 80896 80896 59392)
    check_installation("${destination}" "${windows_destination}" hbcore.dll hbcourier.dll hbagent.dll)
elseif(MODE STREQUAL "cancel")
    run("installer_user" ${EMULATOR} "${INSTALLER_USER}" next "row=Harbell Courier Mail 2.0.7" page=cancel -- "${harbell}"
        "/D=${windows_destination}")
    message("${output}")
    # The installer's own cancel: NSIS's exit code for a user who cancelled.
    if(NOT output MATCHES "The installer exited with 1\\.")
        message(FATAL_ERROR "Cancel on the page did not cancel the installer")
    endif()
    if(EXISTS "${destination}")
        message(FATAL_ERROR "a cancelled installation left ${destination}")
    endif()
elseif(MODE STREQUAL "refused")
    # The example's exit code for a call of the library that failed; a kit
    # that let the path through mangled would have installed into it.
    execute_process(COMMAND ${EMULATOR} "${harbell}" /S "/D=${windows_destination}" RESULT_VARIABLE result)
    if(NOT result EQUAL 2)
        message(FATAL_ERROR "a destination outside the code page was not refused (${result})")
    endif()
    file(GLOB left "${scenario}/*")
    if(left)
        message(FATAL_ERROR "a refused installation left ${left}")
    endif()
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
