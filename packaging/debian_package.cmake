# debian_package.cmake -- CPack settings: `cpack -G DEB` in the build folder makes
# varnox_<version>_<arch>.deb, installed under /usr with the programs in /usr/games.

set(CPACK_PACKAGE_NAME varnox)
set(CPACK_PACKAGE_VENDOR "The Varnox developers")
set(CPACK_PACKAGE_CONTACT "The Varnox developers <maintainers@varnox.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertical-scrolling arcade shoot-'em-up")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://varnox.org/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Everything a plain install has, but the programs from the component that puts them in games/,
# and Debian's copyright file and changelog.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};varnox;files;/"
  "${CMAKE_BINARY_DIR};varnox;package_programs;/"
  "${CMAKE_BINARY_DIR};varnox;package_docs;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The libraries the programs link come from dpkg-shlibdeps; the texts need a Japanese font and
# the music a General MIDI soundfont, both found at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-vlgothic | fonts-ipafont-gothic, timgm6mb-soundfont | fluid-soundfont-gm")
# The summary comes first, then this text; Debian wants its lines at most 80 wide.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Pick one of two fighters, watch it take off and fly it up a long scrolling"
  "map against fliers and ground emplacements. At the top a siren wails and a"
  "flying battleship descends: destroy it for a bonus tally."
  ""
  "The game runs in a 240x320 portrait window scaled up by whole numbers, at a"
  "steady 60 steps a second, with the keyboard or a game controller. The"
  "package also holds varnox-sim, a headless runner of the game for scripted"
  "runs, state dumps and screenshots.")

set(CPACK_GENERATOR DEB)
include(CPack)
