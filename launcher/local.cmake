# qnstart, the program the user types. It finds the editor beside its own executable, so both
# programs are put into one bin directory of the build tree.
add_executable(qnstart "${CMAKE_CURRENT_SOURCE_DIR}/main.cpp")
target_link_libraries(qnstart PRIVATE qn_launcher)
set_target_properties(qnstart PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
install(TARGETS qnstart RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# A stand-in for the editor that plays its part through the hand-off block as a test tells it;
# the launcher tests run the real qnstart against it.
if(TARGET qn_launcher_tests)
    add_executable(qn_fake_editor "${PROJECT_SOURCE_DIR}/tests/launcher/fake_editor.cpp")
    target_link_libraries(qn_fake_editor PRIVATE qn_state)
    add_dependencies(qn_launcher_tests qnstart qn_fake_editor)
    target_compile_definitions(qn_launcher_tests PRIVATE
        QN_QNSTART_PATH="$<TARGET_FILE:qnstart>"
        QN_FAKE_EDITOR_PATH="$<TARGET_FILE:qn_fake_editor>")
endif()
