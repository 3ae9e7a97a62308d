# qnmain, the editor, goes into the same bin directory as qnstart: the launcher looks for it
# beside its own executable.
set(QN_PROGRAM_DIR "${PROJECT_BINARY_DIR}/bin")

if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp" AND TARGET qn_terminal)
    add_executable(qnmain "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp")
    target_link_libraries(qnmain PRIVATE qn_control qn_terminal)
    set_target_properties(qnmain PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QN_PROGRAM_DIR}")
    install(TARGETS qnmain RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

# The demo folder: a sample document written by the store itself, and the help file.
add_executable(qn_demo_maker "${CMAKE_CURRENT_SOURCE_DIR}/main_demo.cpp")
target_link_libraries(qn_demo_maker PRIVATE qn_control)
set(QN_DEMO_DIR "${PROJECT_BINARY_DIR}/demo")
set(QN_HELP_FILE "${PROJECT_SOURCE_DIR}/menu/HELPSELF.QNF")
add_custom_target(demo_folder
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${QN_DEMO_DIR}"
    COMMAND "${CMAKE_COMMAND}" -DHELP_FILE=${QN_HELP_FILE} -DDEMO_DIR=${QN_DEMO_DIR}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/copy_help.cmake"
    COMMAND "$<TARGET_FILE:qn_demo_maker>" "${QN_DEMO_DIR}/guide"
    COMMENT "Preparing the demo folder ${QN_DEMO_DIR}"
    VERBATIM)
add_dependencies(demo_folder qn_demo_maker)
if(TARGET qnmain)
    add_dependencies(demo_folder qnmain)
endif()

# Tests that read files of the source tree (the help file) find them here.
if(TARGET qn_control_tests)
    target_compile_definitions(qn_control_tests PRIVATE QN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The file list on a folder of 2000 documents, on the scripted console.
if(QN_BENCH)
    add_executable(file_list_bench "${PROJECT_SOURCE_DIR}/tests/control/bench/file_list_bench.cpp"
                   "${PROJECT_SOURCE_DIR}/tests/control/support/editor_fixture.cpp"
                   "${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp")
    target_include_directories(file_list_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/control")
    target_link_libraries(file_list_bench PRIVATE qn_control benchmark::benchmark)
endif()
