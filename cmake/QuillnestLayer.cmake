# qn_layer(NAME DEPENDS dep...): the library of one layer folder, made of every .cpp in it except
# the programs' main files (main*.cpp), and the layer's test program made of every *_test.cpp in
# tests/NAME (subfolders included), with the helpers every test program shares (tests/support).
# Extra targets of a layer go into its local.cmake.
function(qn_layer name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
    if(sources)
        add_library(qn_${name} STATIC ${sources})
    else()
        add_library(qn_${name} INTERFACE)
    endif()
    if(sources)
        target_include_directories(qn_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(qn_${name} PUBLIC ${ARG_DEPENDS})
    else()
        target_include_directories(qn_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(qn_${name} INTERFACE ${ARG_DEPENDS})
    endif()

    set(test_dir "${PROJECT_SOURCE_DIR}/tests/${name}")
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${test_dir}/*_test.cpp")
    file(GLOB_RECURSE test_support CONFIGURE_DEPENDS "${test_dir}/support/*.cpp"
         "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
    if(tests)
        add_executable(qn_${name}_tests ${tests} ${test_support})
        target_include_directories(qn_${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}" "${test_dir}")
        target_link_libraries(qn_${name}_tests PRIVATE qn_${name} GTest::gtest GTest::gmock
                              GTest::gtest_main)
        gtest_discover_tests(qn_${name}_tests WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                             DISCOVERY_TIMEOUT 60)
    endif()
    include("${CMAKE_CURRENT_SOURCE_DIR}/local.cmake" OPTIONAL)
endfunction()
