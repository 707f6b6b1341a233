# Writes docs/settings.md from the checker's listing of the setting tables.
#   cmake -DCHECKER=... -DOUTPUT=... -P this
execute_process(COMMAND "${CHECKER}" --list-settings --markdown OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "kavori-check --list-settings --markdown failed: ${result}")
endif()
