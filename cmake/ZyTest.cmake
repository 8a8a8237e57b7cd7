# zy_add_test(NAME SOURCES src... [LIBS lib...]): a GoogleTest program run by CTest under Wine
# from the program folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run
     CONTENT "#!/bin/sh\nZY_BUILD_DIR='${CMAKE_BINARY_DIR}' exec '${CMAKE_SOURCE_DIR}/tools/wine-run.sh' \"$@\"\n")
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)

enable_testing()

# Test programs that show no window. All others take the desktop's foreground in turn: a window that
# one of them shows takes the focus from another's and closes its open menu.
set(ZY_WINDOWLESS_TESTS string_tests sqlite_tests zycommon_tests zylib_tests zylib_dll_tests zyclient_tests
    service_tests commbook_tests gateway_tests download_tests transfer_tests voice_tests pop3_tests softphone_tests
    mail_checker_tests)

function(zy_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gmock gtest_main)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${ZY_PROGRAM_DIR})
    if(NOT name IN_LIST ZY_WINDOWLESS_TESTS)
        # At the end of the folder, so that a RESOURCE_LOCK the folder sets itself does not replace it.
        cmake_language(EVAL CODE
                       "cmake_language(DEFER CALL set_property TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop_foreground)")
    endif()
endfunction()
