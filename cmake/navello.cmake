# Shared compile settings and the test helper for every NAVELLO target.

function(navello_target_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

if(NAVELLO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

include(GoogleTest)

# navello_add_test(name [GUI] SOURCES ... LIBS ...): one GoogleTest executable, run by
# ctest on the offscreen platform with the program directory as the data root.
function(navello_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    navello_target_options(${name})
    if(ARG_GUI)
        # Window tests need a QApplication before the first test runs.
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} navello_gui_test_main GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE navello_testsupport)
    # Every test prints Qt texts readably when a comparison fails.
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/qtprinters.h)
    target_compile_definitions(${name} PRIVATE
        NAVELLO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
        NAVELLO_PROGRAM_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
endfunction()
