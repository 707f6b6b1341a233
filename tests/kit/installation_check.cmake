# What an example installer of the sample suite wrote, as its plug-ins read
# it: each chosen product's directory and its InstallationDirectory in its
# plug-in's section of Setup/plugins.ini, nothing for the others, and the
# suite's DestinationPath in Setup/hbsetup.ini.
#   check_installation(<destination> <its Windows path> <plug-in of each product installed>...)

# The sample suite's products, by plug-in and target directory.
set(kavori_sample_products hbcore.dll=Core hbledger.dll=Ledger hbcourier.dll=Courier hbbridge.dll=Bridge
                           hbagent.dll=Agent)

function(check_installation destination windows_destination)
    set(installed ${ARGN})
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
    foreach(product IN LISTS kavori_sample_products)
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
endfunction()

# What the user saw of the page in the driven run of an example installer:
# the totals each time the page was looked at, from the example's own sizes
# (the common components count while a selected product has an uninstall
# library), and no control of the wizard showing beside the page.
#   check_driven_page(<installer_user's output> <total in KB>...)
function(check_driven_page output)
    string(REGEX MATCHALL "Space required: [0-9]+ KB" seen "${output}")
    string(REGEX REPLACE "Space required: ([0-9]+) KB" "\\1" seen "${seen}")
    if(NOT "${seen}" STREQUAL "${ARGN}")
        message(FATAL_ERROR "the page showed the totals '${seen}' KB, not '${ARGN}'")
    endif()
    if(output MATCHES "Beside the page, the wizard shows")
        message(FATAL_ERROR "the wizard's own controls showed around the selection page")
    endif()
endfunction()
