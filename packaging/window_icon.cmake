# window_icon.cmake -- the window's icon and class: the 64 px icon is built into the game as a byte
# array, so that an installed copy needs no file for it, and the application id names the window.
set(WINDOW_ICON ${CMAKE_SOURCE_DIR}/packaging/icons/varnox-64.png)
set(WINDOW_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/window_icon_png.cpp)
add_custom_command(OUTPUT ${WINDOW_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${WINDOW_ICON} -DOUTPUT=${WINDOW_ICON_SOURCE}
    -DHEADER=${CMAKE_SOURCE_DIR}/src/backends/sdl/window_icon.h -DNAME=WINDOW_ICON_PNG
    -P ${CMAKE_SOURCE_DIR}/tools/embed_file.cmake
  DEPENDS ${WINDOW_ICON} ${CMAKE_SOURCE_DIR}/tools/embed_file.cmake VERBATIM)
target_sources(varnox_backend_sdl PRIVATE ${WINDOW_ICON_SOURCE})
target_compile_definitions(varnox_backend_sdl PRIVATE VARNOX_APP_ID="${VARNOX_APP_ID}")
# The backend's folder builds the source made here: it learns that the file is generated, and waits.
add_custom_target(window_icon_source DEPENDS ${WINDOW_ICON_SOURCE})
set_source_files_properties(${WINDOW_ICON_SOURCE} TARGET_DIRECTORY varnox_backend_sdl
  PROPERTIES GENERATED TRUE)
add_dependencies(varnox_backend_sdl window_icon_source)
