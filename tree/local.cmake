# The tree tests build their documents with the store's test kit and check them with its checker.
if(TARGET qn_tree_tests)
    target_sources(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store/support/store_fixture.cpp")
    target_include_directories(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store")
endif()
