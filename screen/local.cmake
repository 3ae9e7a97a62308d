# The real-terminal backend: only the programs' main functions link it, tests use the scripted one.
file(GLOB qn_terminal_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/terminal/*.cpp")
list(FILTER qn_terminal_sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
add_library(qn_terminal STATIC ${qn_terminal_sources})
target_link_libraries(qn_terminal PUBLIC qn_screen)

# A small program that shows colours, cp437 glyphs, both cursor shapes and decoded keys on a
# real terminal; the end-to-end tests drive it in a pseudo-terminal.
add_executable(qn_screen_demo "${CMAKE_CURRENT_SOURCE_DIR}/terminal/main_screen_demo.cpp")
target_link_libraries(qn_screen_demo PRIVATE qn_terminal)
