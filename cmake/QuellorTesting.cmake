# quellor_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest executable and registers each of its cases with CTest.
# GUI tests get a QApplication on the offscreen platform, the others a QCoreApplication.
find_package(GTest REQUIRED)

function(quellor_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE quellor_options ${T_LIBS} GTest::gtest)
    if(T_GUI)
        target_link_libraries(${name} PRIVATE quellor_testsupport_gui)
    else()
        target_link_libraries(${name} PRIVATE quellor_testsupport)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
                   TIMEOUT 120)
endfunction()
