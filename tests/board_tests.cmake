# board_tests.cmake -- what the board's tests need besides varnox-board: a tool that records
# replays as the game does, and the programs' paths for the Python tests.
add_executable(record_replay tests/tools/record_replay.cpp)
target_link_libraries(record_replay PRIVATE ${VARNOX_CORE} varnox_backend_headless)
set(BOARD_TEST_ENVIRONMENT "VARNOX_BOARD=$<TARGET_FILE:varnox-board>"
  "VARNOX_RECORD_REPLAY=$<TARGET_FILE:record_replay>")
