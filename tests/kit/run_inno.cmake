# The Inno Setup side of the kit, against an installed kavori tree (-DTREE=).
#   -DMODE=build         compiles the example setup and the declarations setup with ISCC
#   -DMODE=declarations  runs the declarations setup and compares its answers
#   -DMODE=declarations_by_path  the same, built to load the library with KAVORI_Load
#   -DMODE=declarations_without_library, declarations_by_path_without_library
#                        the declarations setup built without the library, either way
#   -DMODE=silent        the example setup with /VERYSILENT: the whole flow without the page
#   -DMODE=driven        the example setup worked by installer_user with real
#                        clicks: Back from the page and on again, then Next
#   -DMODE=cancel        the same, leaving the page with Cancel
#   -DMODE=refused       /VERYSILENT into a destination outside the ANSI code page
# with -DWORK_DIR= (shared by the modes) -DSOURCE_DIR= -DEMULATOR= and, per
# mode, -DTREE= -DISCC= (build), -DINSTALLER_USER= (driven, cancel).
cmake_policy(VERSION 3.21)
include("${CMAKE_CURRENT_LIST_DIR}/installation_check.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/kit_run.cmake")
set(harbell "${WORK_DIR}/harbell-setup.exe")
set(declarations "${WORK_DIR}/declarations.exe")

# Texts outside the code page answer alike on every machine.
set(ENV{LC_ALL} C.UTF-8)

if(MODE STREQUAL "build")
    if(NOT EXISTS "${ISCC}")
        message(FATAL_ERROR "the Inno Setup compiler is not at ${ISCC}: run tools/setup.sh, which fetches it")
    endif()
    file(REMOVE_RECURSE "${WORK_DIR}")
    file(MAKE_DIRECTORY "${WORK_DIR}")
    windows_path(tree "${TREE}")
    windows_path(output_dir "${WORK_DIR}")
    windows_path(example "${TREE}/share/kavori/examples/inno/harbell.iss")
    windows_path(declarations_script "${SOURCE_DIR}/tests/kit/inno/declarations.iss")
    run("ISCC harbell.iss" ${EMULATOR} "${ISCC}" /Q "/DKAVORI_PREFIX=${tree}" "/O${output_dir}" /Fharbell-setup
        "${example}")
    run("ISCC declarations.iss" ${EMULATOR} "${ISCC}" /Q "/DKAVORI_PREFIX=${tree}" "/O${output_dir}" /Fdeclarations
        "${declarations_script}")
    run("ISCC /DKAVORI_LOAD_BY_PATH declarations.iss" ${EMULATOR} "${ISCC}" /Q "/DKAVORI_PREFIX=${tree}"
        /DKAVORI_LOAD_BY_PATH "/O${output_dir}" /Fdeclarations-by-path "${declarations_script}")
    run("ISCC /DWITHOUT_LIBRARY declarations.iss" ${EMULATOR} "${ISCC}" /Q "/DKAVORI_PREFIX=${tree}"
        /DWITHOUT_LIBRARY "/O${output_dir}" /Fdeclarations-without-library "${declarations_script}")
    run("ISCC /DWITHOUT_LIBRARY /DKAVORI_LOAD_BY_PATH declarations.iss" ${EMULATOR} "${ISCC}" /Q
        "/DKAVORI_PREFIX=${tree}" /DWITHOUT_LIBRARY /DKAVORI_LOAD_BY_PATH "/O${output_dir}"
        /Fdeclarations-by-path-without-library "${declarations_script}")
    return()
endif()

if(MODE MATCHES "^declarations")
    set(answers "${WORK_DIR}/declarations_output.txt")
    file(REMOVE "${answers}")
    file(READ "${SOURCE_DIR}/tests/kit/inno/declarations_expected.txt" expected)
    set(setup "${declarations}")
    if(MODE STREQUAL "declarations_by_path")
        # KAVORI_Load's answers, then the same as loaded by the files: form.
        set(setup "${WORK_DIR}/declarations-by-path.exe")
        file(READ "${SOURCE_DIR}/tests/kit/inno/declarations_by_path_expected.txt" loading)
        string(PREPEND expected "${loading}")
    elseif(MODE STREQUAL "declarations_without_library")
        # A setup whose kavori.dll is no library, or that never loads it: the
        # first call raises Inno Setup's exception, the message says why.
        set(setup "${WORK_DIR}/declarations-without-library.exe")
        set(expected [=[GetPhase raised an exception
Message: [kavori.dll could not be loaded from "<tmp>\kavori.dll" (Could not call proc).]
]=])
    elseif(MODE STREQUAL "declarations_by_path_without_library")
        set(setup "${WORK_DIR}/declarations-by-path-without-library.exe")
        set(expected [=[GetPhase raised an exception
Message: [kavori.dll is not loaded: load it with KAVORI_Load and its full path before any other function.]
]=])
    endif()
    # The setup answers and then declines to install: Inno's exit code for a
    # setup whose start declined is 1.
    execute_process(COMMAND ${EMULATOR} "${setup}" /VERYSILENT /SUPPRESSMSGBOXES RESULT_VARIABLE result)
    if(NOT result EQUAL 1 OR NOT EXISTS "${answers}")
        message(FATAL_ERROR "the declarations setup ended with ${result} and left no answers")
    endif()
    file(READ "${answers}" actual)
    expect_transcript("${actual}" "${expected}" declarations "kavori.iss answered otherwise than expected")
    return()
endif()

# ---- the example setup ----------------------------------------------------------
set(scenario "${WORK_DIR}/${MODE}")
set(destination "${scenario}/Harbell")
if(MODE STREQUAL "refused")
    set(destination "${scenario}/${kavori_greek}")
endif()
windows_path(windows_destination "${destination}")
set(log_file "${scenario}/setup.log")
windows_path(log "${log_file}")
file(REMOVE_RECURSE "${scenario}")
file(MAKE_DIRECTORY "${scenario}")

if(MODE STREQUAL "silent")
    # The suite's initial selection; the bridge is not made for this system.
    run("harbell-setup.exe /VERYSILENT" ${EMULATOR} "${harbell}" /VERYSILENT /SUPPRESSMSGBOXES
        "/DIR=${windows_destination}" "/LOG=${log}")
    check_installation("${destination}" "${windows_destination}" hbcore.dll hbledger.dll hbagent.dll)
elseif(MODE STREQUAL "driven")
    # The mail product chosen, Back to the destination and on again, where the
    # page still shows that choice; then the ledger left out. The agent is
    # hidden on the page and keeps its initial selection.
    run("installer_user" ${EMULATOR} "${INSTALLER_USER}" next "row=Harbell Courier Mail 2.0.7" page=back next
        "row=Harbell Ledger 3.4" page=next -- "${harbell}" "/DIR=${windows_destination}" "/LOG=${log}")
    message("${output}")
    string(FIND "${output}" "The user clicks Back on the page." back)
    if(back EQUAL -1)
        message(FATAL_ERROR "the user never left the page with Back")
    endif()
    string(SUBSTRING "${output}" ${back} -1 after_back)
    if(NOT after_back MATCHES "The user clicks the wizard's Next\\.")
        message(FATAL_ERROR "Back on the page did not return to the directory page")
    endif()
    string(FIND "${after_back}" "The user clicks the row" next_click)
    string(SUBSTRING "${after_back}" 0 ${next_click} page_again)
    if(NOT page_again MATCHES "\\[x\\] Harbell Courier Mail 2\\.0\\.7")
        message(FATAL_ERROR "after Back and Next the page did not come back with the user's choice")
    endif()
    if(NOT output MATCHES "The installer exited with 0\\.")
        message(FATAL_ERROR "the setup did not finish")
    endif()
    # Core, ledger, agent and the common components; the mail product added;
    # the same after Back and Next; the ledger, which brought the common
    # components, left out.
    check_driven_page("${output}" 73728 80896 80896 59392)
    check_installation("${destination}" "${windows_destination}" hbcore.dll hbcourier.dll hbagent.dll)
elseif(MODE STREQUAL "cancel")
    run("installer_user" ${EMULATOR} "${INSTALLER_USER}" next "row=Harbell Courier Mail 2.0.7" page=cancel --
        "${harbell}" "/DIR=${windows_destination}" "/LOG=${log}")
    message("${output}")
    # Inno's exit code for a user who cancelled before the installation.
    if(NOT output MATCHES "The installer exited with 2\\.")
        message(FATAL_ERROR "Cancel on the page did not cancel the setup")
    endif()
    if(EXISTS "${destination}")
        message(FATAL_ERROR "a cancelled installation left ${destination}")
    endif()
elseif(MODE STREQUAL "refused")
    # Inno's exit code for a setup stopped while preparing to install.
    execute_process(COMMAND ${EMULATOR} "${harbell}" /VERYSILENT /SUPPRESSMSGBOXES "/DIR=${windows_destination}"
                            "/LOG=${log}" RESULT_VARIABLE result)
    file(READ "${log_file}" log_text)
    if(NOT result EQUAL 7 OR NOT log_text MATCHES "outside the ANSI code page")
        message(FATAL_ERROR "a destination outside the code page was not refused (${result}):\n${log_text}")
    endif()
    if(EXISTS "${destination}")
        message(FATAL_ERROR "a refused installation left ${destination}")
    endif()
else()
    message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
