# The installed kavori-check on the installed sample suite: it runs from the
# tree alone and finds the suite clean.
#   cmake -DTREE=<installed tree> [-DEMULATOR=...] -P run_installed_checker.cmake
set(suite "${TREE}/share/kavori/examples/suite")
execute_process(COMMAND ${EMULATOR} "${TREE}/bin/kavori-check.exe" harbell.ini hbsetup.ini products.ini plugins.ini
                WORKING_DIRECTORY "${suite}" OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT output MATCHES "\nClean: no warnings, no errors.\n$")
    message(FATAL_ERROR "the installed kavori-check exited with ${result} on the installed sample suite:\n${output}\n${errors}")
endif()
