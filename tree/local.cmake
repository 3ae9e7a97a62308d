# The tree tests build their documents with the store's test kit and check them with its checker.
if(TARGET qn_tree_tests)
    target_sources(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store/support/store_fixture.cpp")
    target_include_directories(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store")
endif()

if(QN_BENCH)
    add_executable(tree_bench "${PROJECT_SOURCE_DIR}/tests/tree/bench/tree_bench.cpp")
    target_link_libraries(tree_bench PRIVATE qn_tree benchmark::benchmark)
endif()
