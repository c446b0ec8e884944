# board_tests.cmake -- what the board's tests need besides varnox-board: a tool that records
# replays as the game does, the board with its workers' sandbox probe built in, and the programs'
# paths for the Python tests.
add_executable(record_replay tools/record_replay.cpp)
target_link_libraries(record_replay PRIVATE varnox::verify varnox::programs_common
  varnox::backend_headless)
add_executable(varnox-board-probe ${CMAKE_SOURCE_DIR}/src/programs/varnox-board/main.cpp)
target_link_libraries(varnox-board-probe PRIVATE varnox::varnox-board_parts
  varnox::backend_headless varnox_sandbox_probe_on)
set(BOARD_TEST_ENVIRONMENT "VARNOX_BOARD=$<TARGET_FILE:varnox-board>"
  "VARNOX_BOARD_PROBE=$<TARGET_FILE:varnox-board-probe>"
  "VARNOX_RECORD_REPLAY=$<TARGET_FILE:record_replay>")
# A board server with its clock ahead of the database's: a library preloaded into it.
add_library(clock_ahead SHARED tools/clock_ahead.cpp)
target_link_libraries(clock_ahead PRIVATE ${CMAKE_DL_LIBS})
list(APPEND BOARD_TEST_ENVIRONMENT "VARNOX_CLOCK_AHEAD_LIBRARY=$<TARGET_FILE:clock_ahead>")
