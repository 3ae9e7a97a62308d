# The real-terminal backend: only the programs' main functions link it, tests use the scripted one.
file(GLOB qn_terminal_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/terminal/*.cpp")
list(FILTER qn_terminal_sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
add_library(qn_terminal STATIC ${qn_terminal_sources})
target_link_libraries(qn_terminal PUBLIC qn_screen)

# A small program that shows colours, cp437 glyphs, both cursor shapes and decoded keys on a
# real terminal; the end-to-end tests drive it in a pseudo-terminal.
add_executable(qn_screen_demo "${CMAKE_CURRENT_SOURCE_DIR}/terminal/main_screen_demo.cpp")
target_link_libraries(qn_screen_demo PRIVATE qn_terminal)

if(QN_FUZZ)
    # The decoder the fuzzer drives must carry libFuzzer's coverage instrumentation, or it sees
    # only its own harness: the layer's sources (`sources` from qn_layer) are built once more so.
    add_library(qn_screen_fuzzing STATIC ${sources})
    target_include_directories(qn_screen_fuzzing PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_options(qn_screen_fuzzing PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    add_executable(key_decoder_fuzz "${PROJECT_SOURCE_DIR}/tests/screen/fuzz/key_decoder_fuzz.cpp")
    target_compile_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(key_decoder_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(key_decoder_fuzz PRIVATE qn_screen_fuzzing)
    add_dependencies(qn_fuzzers key_decoder_fuzz)
    add_test(NAME key_decoder_fuzz_seeds
             COMMAND key_decoder_fuzz -runs=0 "${PROJECT_SOURCE_DIR}/tests/screen/fuzz_corpus/key_decoder")
    set_tests_properties(key_decoder_fuzz_seeds PROPERTIES LABELS fuzz)
    # The seeds alone reach a few hundred edges once the decoder is instrumented; the harness
    # by itself has well under a hundred.
    add_test(NAME key_decoder_fuzz_covers_the_decoder
             COMMAND key_decoder_fuzz -runs=0 "${PROJECT_SOURCE_DIR}/tests/screen/fuzz_corpus/key_decoder")
    set_tests_properties(key_decoder_fuzz_covers_the_decoder PROPERTIES LABELS fuzz
                         PASS_REGULAR_EXPRESSION "INITED cov: ([2-9][0-9][0-9]|[0-9][0-9][0-9][0-9]+) ")
endif()
