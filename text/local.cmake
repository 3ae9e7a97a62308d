# The typing benchmark: a keystroke's time and changed screen cells, short record against full.
if(QN_BENCH)
    add_executable(text_bench "${PROJECT_SOURCE_DIR}/tests/text/bench/text_bench.cpp")
    target_link_libraries(text_bench PRIVATE qn_text benchmark::benchmark)
    # FIND WORD over a 16000-record branch that holds no match.
    add_executable(find_bench "${PROJECT_SOURCE_DIR}/tests/text/bench/find_bench.cpp")
    target_link_libraries(find_bench PRIVATE qn_text benchmark::benchmark)
endif()
# Spelling goes through the system's Hunspell.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
target_link_libraries(qn_text PUBLIC PkgConfig::HUNSPELL)
