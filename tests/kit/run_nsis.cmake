# The NSIS side of the kit, against an installed kavori tree (-DTREE=).
#   -DMODE=build    builds the example installer and the macro test installer
#                   with makensis, warnings as errors
#   -DMODE=macros   runs the macro test installer and compares its answers
#   -DMODE=silent   the example installer with /S: the whole flow without the page
#   -DMODE=driven   the example installer worked by installer_user with real
#                   clicks: Back from the page and on again, then Next
#   -DMODE=cancel   the same, leaving the page with Cancel
# with -DWORK_DIR= (shared by the modes) -DSOURCE_DIR= and, per mode,
# -DTREE= -DMAKENSIS= (build), -DEMULATOR= (runs), -DINSTALLER_USER= (driven, cancel).
cmake_policy(VERSION 3.21)
set(harbell "${WORK_DIR}/harbell-setup.exe")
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
    run("makensis harbell.nsi" "${MAKENSIS}" -V2 -WX "-DKAVORI_PREFIX=${TREE}" "-DOUTFILE=${harbell}"
        "${TREE}/share/kavori/examples/nsis/harbell.nsi")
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

# ---- the example installer ------------------------------------------------------
# The destination, as the installer is given it: a Windows path on Wine's
# drive Z:, which is the root of the file system.
set(scenario "${WORK_DIR}/${MODE}")
set(destination "${scenario}/Harbell")
string(REPLACE "/" "\\" windows_destination "Z:${destination}")
file(REMOVE_RECURSE "${scenario}")
file(MAKE_DIRECTORY "${scenario}")

# The user's choice, by plug-in and target directory.
set(products hbcore.dll=Core hbledger.dll=Ledger hbcourier.dll=Courier hbbridge.dll=Bridge hbagent.dll=Agent)
if(MODE STREQUAL "silent")
    # The suite's initial selection; the bridge is not made for this system.
    set(installed hbcore.dll hbledger.dll hbagent.dll)
    run("harbell-setup.exe /S" ${EMULATOR} "${harbell}" /S "/D=${windows_destination}")
elseif(MODE STREQUAL "driven")
    # The mail product chosen, Back to the destination and on again, where the
    # page still shows that choice; then the ledger left out. The agent is
    # hidden on the page and keeps its initial selection.
    set(installed hbcore.dll hbcourier.dll hbagent.dll)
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
    return()
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

# What the installation wrote: each chosen product's directory and its
# InstallationDirectory in its plug-in's section, nothing for the others, and
# the suite's destination.
set(plugins "${destination}/Setup/plugins.ini")
if(NOT EXISTS "${plugins}")
    message(FATAL_ERROR "the installation left no ${plugins}")
endif()
file(STRINGS "${plugins}" lines)
set(section "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^\\[(.*)\\]$")
        set(section "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^InstallationDirectory=(.*)$")
        set("written_${section}" "${CMAKE_MATCH_1}")
    endif()
endforeach()
foreach(product IN LISTS products)
    string(REPLACE "=" ";" fields "${product}")
    list(GET fields 0 plugin)
    list(GET fields 1 target)
    if(plugin IN_LIST installed)
        set(expected "${windows_destination}\\${target}")
        if(NOT "${written_${plugin}}" STREQUAL expected OR NOT IS_DIRECTORY "${destination}/${target}")
            message(FATAL_ERROR "[${plugin}] InstallationDirectory is '${written_${plugin}}', not '${expected}', "
                                "or ${destination}/${target} is missing")
        endif()
    elseif(DEFINED "written_${plugin}" OR EXISTS "${destination}/${target}")
        message(FATAL_ERROR "${plugin} was not chosen, but was installed")
    endif()
endforeach()
file(STRINGS "${destination}/Setup/hbsetup.ini" destination_path REGEX "^DestinationPath=")
if(NOT destination_path STREQUAL "DestinationPath=${windows_destination}")
    message(FATAL_ERROR "hbsetup.ini has '${destination_path}' for the destination")
endif()
