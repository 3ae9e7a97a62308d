# The typing benchmark: a keystroke's time and changed screen cells, short record against full.
if(QN_BENCH)
    add_executable(text_bench "${PROJECT_SOURCE_DIR}/tests/text/bench/text_bench.cpp")
    target_link_libraries(text_bench PRIVATE qn_text benchmark::benchmark)
endif()
