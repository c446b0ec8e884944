# install.cmake -- what `cmake --install` puts where: the programs, the data, the desktop files.
#
# The programs find their data as ../share/varnox seen from their own folder, so each binaries'
# folder is one folder directly under the prefix. The Debian package takes the programs from a
# component of its own, installed only when asked for, so that it can put them in games/.

set(VARNOX_INSTALL_BINDIR bin CACHE STRING
  "Folder under the install prefix for varnox and varnox-sim")
set(VARNOX_PACKAGE_BINDIR games CACHE STRING
  "Folder under /usr for varnox and varnox-sim in the Debian package")
foreach(folder VARNOX_INSTALL_BINDIR VARNOX_PACKAGE_BINDIR)
  if(NOT ${folder} MATCHES "^[A-Za-z0-9._-]+$" OR ${folder} MATCHES "^\\.\\.?$")
    message(FATAL_ERROR "${folder} (${${folder}}) must name one folder directly under the prefix:"
      " the programs look for their data in ../share/varnox")
  endif()
endforeach()

install(TARGETS varnox varnox-sim RUNTIME DESTINATION ${VARNOX_INSTALL_BINDIR} COMPONENT programs)
install(TARGETS varnox varnox-sim RUNTIME DESTINATION ${VARNOX_PACKAGE_BINDIR}
  COMPONENT package_programs EXCLUDE_FROM_ALL)

install(DIRECTORY data/ DESTINATION share/varnox/data COMPONENT files)

install(FILES packaging/${VARNOX_APP_ID}.desktop DESTINATION share/applications COMPONENT files)
install(FILES packaging/${VARNOX_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT files)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/varnox-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${VARNOX_APP_ID}.png
    COMPONENT files)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants them (and man reads).
find_program(GZIP gzip REQUIRED)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(COMPRESSED)
foreach(source varnox.6 varnox-sim.6 changelog)
  add_custom_command(OUTPUT ${PACKAGING_OUT}/${source}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/${source} > ${PACKAGING_OUT}/${source}.gz
    DEPENDS packaging/${source} VERBATIM)
  list(APPEND COMPRESSED ${PACKAGING_OUT}/${source}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${COMPRESSED})
install(FILES ${PACKAGING_OUT}/varnox.6.gz ${PACKAGING_OUT}/varnox-sim.6.gz
  DESTINATION share/man/man6 COMPONENT files)

install(FILES README.md DESTINATION share/doc/varnox COMPONENT files)
# The README's links reach docs/ beside it, as in the source tree. The board's pages go with the
# board (board_package.cmake), so that the game's package holds nothing of it.
file(GLOB VARNOX_DOCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
set(BOARD_DOCS ${VARNOX_DOCS})
list(FILTER VARNOX_DOCS EXCLUDE REGEX "/board[^/]*\\.md$")
list(FILTER BOARD_DOCS INCLUDE REGEX "/board[^/]*\\.md$")
install(FILES ${VARNOX_DOCS} DESTINATION share/doc/varnox/docs COMPONENT files)
install(FILES LICENSE DESTINATION share/doc/varnox COMPONENT licence)
# The package has the licence in Debian's copyright file instead, and Debian's changelog.
install(FILES packaging/copyright ${PACKAGING_OUT}/changelog.gz DESTINATION share/doc/varnox
  COMPONENT package_docs EXCLUDE_FROM_ALL)
