# The tree tests build their documents with the store's test kit and check them with its checker.
if(TARGET qn_tree_tests)
    target_sources(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store/support/store_fixture.cpp")
    target_include_directories(qn_tree_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests/store")
endif()

if(QN_BENCH)
    add_executable(tree_bench "${PROJECT_SOURCE_DIR}/tests/tree/bench/tree_bench.cpp")
    target_link_libraries(tree_bench PRIVATE qn_tree benchmark::benchmark)
endif()

# Branch copies: a 4000-record branch exported and copied, with the file calls counted.
if(QN_BENCH)
    add_executable(branch_copy_bench "${PROJECT_SOURCE_DIR}/tests/tree/bench/branch_copy_bench.cpp")
    target_link_libraries(branch_copy_bench PRIVATE qn_tree benchmark::benchmark)
endif()
