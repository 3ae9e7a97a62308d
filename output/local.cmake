# Exchange formats: pugixml writes OPML and HTML and reads OPML, cmark reads Markdown.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(CMARK REQUIRED IMPORTED_TARGET libcmark)
target_link_libraries(qn_output PUBLIC PkgConfig::PUGIXML PkgConfig::CMARK)

# qndoc: checks, dumps and mends documents, exports branches and imports outlines.
add_executable(qndoc "${CMAKE_CURRENT_SOURCE_DIR}/main_qndoc.cpp")
target_link_libraries(qndoc PRIVATE qn_output)
install(TARGETS qndoc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The output tests also run the built qndoc.
if(TARGET qn_output_tests)
    target_compile_definitions(qn_output_tests PRIVATE QN_QNDOC_PATH="$<TARGET_FILE:qndoc>")
    add_dependencies(qn_output_tests qndoc)
endif()
