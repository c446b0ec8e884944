# board_tests.cmake -- what the board's tests need besides varnox-board: a tool that records
# replays as the game does, the board with its workers' sandbox probe built in, and the programs'
# paths for the Python tests.
add_executable(record_replay tests/tools/record_replay.cpp)
target_link_libraries(record_replay PRIVATE ${VARNOX_CORE} varnox_backend_headless)
add_executable(varnox-board-probe src/programs/varnox-board/main.cpp)
target_link_libraries(varnox-board-probe PRIVATE varnox-board_parts varnox_board ${VARNOX_CORE}
  varnox_backend_headless varnox_sandbox_probe_on)
set_target_properties(varnox-board-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(BOARD_TEST_ENVIRONMENT "VARNOX_BOARD=$<TARGET_FILE:varnox-board>"
  "VARNOX_BOARD_PROBE=$<TARGET_FILE:varnox-board-probe>"
  "VARNOX_RECORD_REPLAY=$<TARGET_FILE:record_replay>")
