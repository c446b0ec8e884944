# board.cmake -- the score board's library and varnox-board (included by src/CMakeLists.txt).
pkg_check_modules(BOARD_DEPS REQUIRED IMPORTED_TARGET sqlite3 libpq libcrypto libseccomp)
find_package(Boost 1.74 REQUIRED)  # Beast and Asio, headers only

varnox_folder_library(varnox_board board)
target_include_directories(varnox_board PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(varnox_board PUBLIC varnox::verify PkgConfig::BOARD_DEPS Boost::headers
  Threads::Threads nlohmann_json::nlohmann_json)

# The tests' look inside the verifier's sandbox: the library has the copy that does nothing (a weak
# symbol), varnox-board-probe (a test build, never installed) adds the working one.
add_library(varnox_sandbox_probe_on OBJECT board/sandbox_probe.cpp)
target_include_directories(varnox_sandbox_probe_on PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(varnox_sandbox_probe_on PRIVATE VARNOX_TEST_HOOKS=1)

varnox_program(varnox-board programs/varnox-board)
target_link_libraries(varnox-board_parts PUBLIC varnox::board varnox::programs_common)
# The verifier re-plays on the headless backend, in a process of its own.
target_link_libraries(varnox-board PRIVATE varnox::backend_headless)
