# The store fuzzer and benchmark (qndoc itself is built in output/, which holds its exports).

if(QN_FUZZ)
    # The store's sources are compiled into the fuzzer itself so that they carry its coverage
    # instrumentation (`sources` is the layer's file list from qn_layer).
    add_executable(store_fuzz "${PROJECT_SOURCE_DIR}/tests/store/fuzz/store_fuzz.cpp" ${sources})
    target_include_directories(store_fuzz PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(store_fuzz PRIVATE qn_platform ZLIB::ZLIB)
    target_compile_options(store_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(store_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(qn_fuzzers store_fuzz)
    # Rewrites the committed seeds: store_make_seeds tests/store/fuzz_corpus
    add_executable(store_make_seeds "${PROJECT_SOURCE_DIR}/tests/store/fuzz/make_seeds.cpp")
    target_link_libraries(store_make_seeds PRIVATE qn_store)
    add_test(NAME store_fuzz_seeds
             COMMAND store_fuzz -runs=0 "${PROJECT_SOURCE_DIR}/tests/store/fuzz_corpus")
    set_tests_properties(store_fuzz_seeds PROPERTIES LABELS fuzz)
endif()

if(QN_BENCH)
    add_executable(store_bench "${PROJECT_SOURCE_DIR}/tests/store/bench/store_bench.cpp")
    target_link_libraries(store_bench PRIVATE qn_store benchmark::benchmark)
    # The anchors, side by side with the store; SQLite is a dependency of this benchmark only.
    find_package(SQLite3 REQUIRED)
    add_executable(store_anchor_bench "${PROJECT_SOURCE_DIR}/tests/store/bench/anchor_bench.cpp")
    target_link_libraries(store_anchor_bench PRIVATE qn_store benchmark::benchmark SQLite::SQLite3)
endif()

# The layout cross-check: a reader, writer and model of the two files written from their layout
# alone (python3) against the store, through a driver program, and qndoc.
add_executable(store_driver "${PROJECT_SOURCE_DIR}/tests/store/crosscheck/store_driver.cpp")
target_link_libraries(store_driver PRIVATE qn_store)
find_program(QN_PYTHON3 python3)
if(QN_PYTHON3)
    add_test(NAME store_layout_crosscheck
             COMMAND "${QN_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/store/crosscheck/layout_crosscheck.py"
                     --driver $<TARGET_FILE:store_driver> --qndoc $<TARGET_FILE:qndoc>)
endif()

# The store tests also run the built qndoc.
target_compile_definitions(qn_store_tests PRIVATE QN_QNDOC_PATH="$<TARGET_FILE:qndoc>")
add_dependencies(qn_store_tests qndoc)
