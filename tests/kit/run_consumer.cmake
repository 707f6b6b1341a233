# What an installer author gets, used as an author uses it: a kavori tree laid
# out as documented, a package that find_package accepts for the right
# versions only, and a small project that builds against it and runs.
#   cmake -DFROM=install -DTREE=<directory> ...  the tree of cmake --install
#   cmake -DFROM=archive -DDIST_SCRIPT=<kavori_dist.cmake> ...  the unpacked release archive
#   with -DWORK_DIR= -DCONSUMER_DIR= -DDOCS_DIR= -DTOOLCHAIN= -DPACKAGE_ONLY_TOOLCHAIN= -DLINK_CHECK=
#   -DEMULATOR= -DOBJDUMP= -DVERSION= -P run_consumer.cmake
cmake_policy(VERSION 3.21)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(run what)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

# ---- the tree ----------------------------------------------------------------
set(layout
    bin/kavori-check.exe
    bin/kavori.dll
    include/kavori.h
    lib/cmake/kavori/kavoriConfig.cmake
    lib/cmake/kavori/kavoriConfigVersion.cmake
    lib/kavori.lib
    lib/libkavori.dll.a
    share/kavori/examples/inno/harbell.iss
    share/kavori/examples/nsis/harbell.nsi
    share/kavori/examples/suite/harbell.ini
    share/kavori/examples/suite/hbsetup.ini
    share/kavori/examples/suite/plugins.ini
    share/kavori/examples/suite/products.ini
    share/kavori/cmake/mingw-i686.cmake
    share/kavori/kavori.iss
    share/kavori/kavori.nsh
    share/kavori/resources/kavori_sample_res.dll
    share/kavori/resources/kavori_sample_res.rc
    share/kavori/resources/kavori_sample_res_de.dll
    share/kavori/resources/kavori_sample_res_de.rc
    share/kavori/resources/sample_page.bmp)
if(FROM STREQUAL "install")
    set(tree "${TREE}")
elseif(FROM STREQUAL "archive")
    set(name "kavori-${VERSION}-win32")
    run("the release archive's script" "${CMAKE_COMMAND}" "-DKAVORI_DIST_DIR=${WORK_DIR}/dist" -P "${DIST_SCRIPT}")
    set(archive "${WORK_DIR}/dist/${name}.zip")
    if(NOT EXISTS "${archive}")
        message(FATAL_ERROR "the release archive is not ${archive}")
    endif()
    file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")
    run("unpacking ${archive}" "${CMAKE_COMMAND}" -E tar xf "${archive}" WORKING_DIRECTORY "${WORK_DIR}/unpacked")
    # One top directory, named after the version, holds everything.
    file(GLOB top RELATIVE "${WORK_DIR}/unpacked" "${WORK_DIR}/unpacked/*")
    if(NOT top STREQUAL name)
        message(FATAL_ERROR "the archive's top level is '${top}', not '${name}'")
    endif()
    set(tree "${WORK_DIR}/unpacked/${name}")
    file(GLOB docs RELATIVE "${DOCS_DIR}" "${DOCS_DIR}/*.md" "${DOCS_DIR}/*.png")
    list(TRANSFORM docs PREPEND "docs/")
    list(APPEND layout CHANGELOG.md LICENSE README.md ${docs})
else()
    message(FATAL_ERROR "FROM is install or archive")
endif()
file(GLOB_RECURSE files RELATIVE "${tree}" "${tree}/*")
list(SORT files)
list(SORT layout)
if(NOT files STREQUAL layout)
    string(REPLACE ";" "\n  " files "${files}")
    string(REPLACE ";" "\n  " layout "${layout}")
    message(FATAL_ERROR "the tree holds\n  ${files}\nnot\n  ${layout}")
endif()

# ---- the package's versions ----------------------------------------------------
# requested version, pointer size, accepted
set(requests "5|4|TRUE" "5.1|4|TRUE" "${VERSION}|4|TRUE" "5.99|4|FALSE" "6.0|4|FALSE" "4.9|4|FALSE" "5.1|8|FALSE")
foreach(request IN LISTS requests)
    string(REPLACE "|" ";" fields "${request}")
    list(GET fields 0 PACKAGE_FIND_VERSION)
    list(GET fields 1 CMAKE_SIZEOF_VOID_P)
    list(GET fields 2 accepted)
    string(REPLACE "." ";" parts "${PACKAGE_FIND_VERSION}")
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    unset(PACKAGE_VERSION_COMPATIBLE)
    unset(PACKAGE_VERSION_UNSUITABLE)
    include("${tree}/lib/cmake/kavori/kavoriConfigVersion.cmake")
    set(found FALSE)
    if(PACKAGE_VERSION_COMPATIBLE AND NOT PACKAGE_VERSION_UNSUITABLE)
        set(found TRUE)
    endif()
    if(NOT found STREQUAL accepted)
        message(FATAL_ERROR "kavori ${PACKAGE_VERSION} for version ${PACKAGE_FIND_VERSION}, "
                            "${CMAKE_SIZEOF_VOID_P}-byte pointers: accepted ${found}, expected ${accepted}")
    endif()
endforeach()

# ---- an author's project -----------------------------------------------------------
# Configured and built three ways: with a toolchain file that searches packages
# outside its root path (CMAKE_PREFIX_PATH is enough), with the kit's own
# toolchain file, and with a common one that searches them only under its root
# (kavori_DIR then names the package).
function(build_consumer way build)
    run("configuring the consumer project (${way})" "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${build}"
        -DCMAKE_BUILD_TYPE=Release ${ARGN})
    run("building the consumer project (${way})" "${CMAKE_COMMAND}" --build "${build}")
endfunction()

set(build "${WORK_DIR}/build")
build_consumer("CMAKE_PREFIX_PATH" "${build}" "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_PREFIX_PATH=${tree}")
build_consumer("the kit's toolchain file" "${WORK_DIR}/build_kit_toolchain"
               "-DCMAKE_TOOLCHAIN_FILE=${tree}/share/kavori/cmake/mingw-i686.cmake")
build_consumer("kavori_DIR, packages only under the root path" "${WORK_DIR}/build_kavori_dir"
               "-DCMAKE_TOOLCHAIN_FILE=${PACKAGE_ONLY_TOOLCHAIN}" "-Dkavori_DIR=${tree}/lib/cmake/kavori")
# That toolchain file alone does not find the kit through CMAKE_PREFIX_PATH,
# which is why the kit documents the other two ways.
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build_prefix_only"
                        "-DCMAKE_TOOLCHAIN_FILE=${PACKAGE_ONLY_TOOLCHAIN}" "-DCMAKE_PREFIX_PATH=${tree}"
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(result EQUAL 0)
    message(FATAL_ERROR "the package-only toolchain file found the kit through CMAKE_PREFIX_PATH: "
                        "the test of the other ways proves nothing")
endif()
foreach(build_dir "${build}" "${WORK_DIR}/build_kit_toolchain" "${WORK_DIR}/build_kavori_dir")
    foreach(program consumer_c consumer_cxx)
        # Linked with the library: it is in the program's import table.
        run("reading ${program}'s imports" "${OBJDUMP}" -p "${build_dir}/${program}.exe")
        if(NOT output MATCHES "DLL Name: kavori\\.dll")
            message(FATAL_ERROR "${build_dir}/${program}.exe does not import kavori.dll")
        endif()
    endforeach()
endforeach()
foreach(program consumer_c consumer_cxx)
    run("${program}" "${EMULATOR}" "${build}/${program}.exe" "${tree}/share/kavori/examples/suite")
    if(NOT output MATCHES "The library answered as expected")
        message(FATAL_ERROR "${program} said:\n${output}")
    endif()
    message("${program}: ${output}")
endforeach()
run("consumer_c, built with the kit's toolchain file" "${EMULATOR}" "${WORK_DIR}/build_kit_toolchain/consumer_c.exe"
    "${tree}/share/kavori/examples/suite")
if(NOT output MATCHES "The library answered as expected")
    message(FATAL_ERROR "consumer_c (the kit's toolchain file) said:\n${output}")
endif()

# ---- the documents ---------------------------------------------------------------
# Every relative link of every page of the archive leads somewhere in it.
if(FROM STREQUAL "archive")
    run("checking the links of the archive's pages" "${CMAKE_COMMAND}" "-DROOT=${tree}" -P "${LINK_CHECK}")
endif()
