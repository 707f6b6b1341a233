# A fresh tree of cmake --install, for the tests that use the kit as installed.
#   cmake -DBUILD_DIR=<windows build> -DTREE=<directory> -P install_tree.cmake
file(REMOVE_RECURSE "${TREE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${TREE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed")
endif()
