# The help file: installed with the data, and copied into the build tree's share/quillnest, where
# the programs of the build tree find it beside their bin directory.
set(QN_HELP_FILE_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/HELPSELF.QNF")
target_compile_definitions(qn_menu PRIVATE QN_DATA_DIR="${QN_DATA_DIR}")
install(FILES "${QN_HELP_FILE_SOURCE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/quillnest")

set(QN_HELP_FILE_BUILD_COPY "${CMAKE_BINARY_DIR}/share/quillnest/HELPSELF.QNF")
add_custom_command(OUTPUT "${QN_HELP_FILE_BUILD_COPY}"
                   COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${QN_HELP_FILE_SOURCE}"
                           "${QN_HELP_FILE_BUILD_COPY}"
                   DEPENDS "${QN_HELP_FILE_SOURCE}"
                   COMMENT "Copying HELPSELF.QNF into share/quillnest")
add_custom_target(qn_help_file ALL DEPENDS "${QN_HELP_FILE_BUILD_COPY}")

if(TARGET qn_menu_tests)
    target_compile_definitions(qn_menu_tests PRIVATE QN_HELP_FILE_SOURCE="${QN_HELP_FILE_SOURCE}")
endif()
