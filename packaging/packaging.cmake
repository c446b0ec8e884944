# packaging.cmake -- what makes the programs an installable desktop application: one application
# id for the desktop entry, the metainfo, the icons and the window class; the window's built-in
# icon; the install rules; the Debian packages (the game, the board).
set(VARNOX_APP_ID org.varnox.Varnox)
include(${CMAKE_CURRENT_LIST_DIR}/window_icon.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/board_package.cmake)
