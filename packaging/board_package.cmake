# board_package.cmake -- varnox-board in a plain install (beside the game), and its own Debian
# package: `cpack --config CPackBoardConfig.cmake` in the build folder makes
# varnox-board_<version>_<arch>.deb, with its own copy of the game's data, a systemd unit, a
# system user and its config in /etc/varnox-board/.

# A component of its own, so that the game's package (files, package_programs, package_docs) keeps
# exactly what it had.
install(TARGETS varnox-board RUNTIME DESTINATION ${VARNOX_INSTALL_BINDIR} COMPONENT board)
add_custom_command(OUTPUT ${PACKAGING_OUT}/varnox-board.8.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}
  COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/board/varnox-board.8
    > ${PACKAGING_OUT}/varnox-board.8.gz
  DEPENDS packaging/board/varnox-board.8 VERBATIM)
add_custom_target(board_manual ALL DEPENDS ${PACKAGING_OUT}/varnox-board.8.gz)
install(FILES ${PACKAGING_OUT}/varnox-board.8.gz DESTINATION share/man/man8 COMPONENT board)
install(FILES ${BOARD_DOCS} DESTINATION share/doc/varnox/docs COMPONENT board)

# The package's tree, from / (it has files in /etc and /lib as well as /usr).
install(TARGETS varnox-board RUNTIME DESTINATION usr/bin COMPONENT board_package EXCLUDE_FROM_ALL)
install(DIRECTORY data/ DESTINATION usr/share/varnox-board/data COMPONENT board_package
  EXCLUDE_FROM_ALL)
install(FILES ${PACKAGING_OUT}/varnox-board.8.gz DESTINATION usr/share/man/man8
  COMPONENT board_package EXCLUDE_FROM_ALL)
install(FILES packaging/copyright ${PACKAGING_OUT}/changelog.gz ${BOARD_DOCS}
  DESTINATION usr/share/doc/varnox-board COMPONENT board_package EXCLUDE_FROM_ALL)
install(FILES packaging/board/varnox-board.service DESTINATION lib/systemd/system
  COMPONENT board_package EXCLUDE_FROM_ALL)
install(FILES packaging/board/varnox-board.conf DESTINATION etc/varnox-board
  COMPONENT board_package EXCLUDE_FROM_ALL)

# The package's settings: the game's, then what differs.
string(JOIN "\n" BOARD_DESCRIPTION
  "A public score board for Varnox that proves every score by re-playing it."
  "Players upload the replays the game records; the board re-plays each game"
  "with the game's own code, in a process of its own with resource limits, and"
  "accepts a score only when the re-play ends as the replay says. It serves a"
  "plain HTML board and a JSON API, on SQLite or on a PostgreSQL database that"
  "several servers share.")
file(WRITE ${CMAKE_BINARY_DIR}/CPackBoardConfig.cmake
"# CPackBoardConfig.cmake -- the board's package, made by board_package.cmake.
include(\${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake)
set(CPACK_PACKAGE_NAME varnox-board)
set(CPACK_PACKAGE_FILE_NAME varnox-board-${PROJECT_VERSION}-Linux)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"score board that verifies Varnox runs by re-playing them\")
set(CPACK_PACKAGE_DESCRIPTION \"${BOARD_DESCRIPTION}\")
set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};varnox;board_package;/\")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  \"${CMAKE_SOURCE_DIR}/packaging/board/postinst;${CMAKE_SOURCE_DIR}/packaging/board/conffiles\")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_CONFIG_FILE \"${CMAKE_BINARY_DIR}/CPackBoardConfig.cmake\")
")
