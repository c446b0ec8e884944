# web.cmake -- the web build (Emscripten): the game with the web backend, its page and data bundle.
#
# Nothing else of the desktop build comes along: no tests, no SDL, FreeType, libpng or fontconfig.
# What the browser lacks is made at build time on the build machine: the glyph atlas and the CP932
# table by the native tools in tools/web (built as a project of their own), the tune as an Ogg
# recording rendered by FluidSynth with the soundfont the desktop game plays it with.
include(ExternalProject)

set(WEB_GEN_DIR ${CMAKE_BINARY_DIR}/gen)
set(WEB_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(WEB_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH "Soundfont the tune is rendered with")
set(WEB_MUSIC_GAIN 0.5)  # the desktop mixer's music volume: half, peaking near -4 dBFS
set(WEB_OGG_QUALITY 4)
file(MAKE_DIRECTORY ${WEB_GEN_DIR})

ExternalProject_Add(web_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/web
  BINARY_DIR ${WEB_HOST_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${WEB_HOST_DIR}/varnox-cp932-table ${WEB_HOST_DIR}/varnox-glyph-atlas
    ${WEB_HOST_DIR}/varnox-libm-table ${WEB_HOST_DIR}/varnox-libm-check)

add_custom_command(OUTPUT ${WEB_GEN_DIR}/cp932_table.inc
  COMMAND ${WEB_HOST_DIR}/varnox-cp932-table ${WEB_GEN_DIR}/cp932_table.inc
  DEPENDS web_tools ${WEB_HOST_DIR}/varnox-cp932-table
  COMMENT "CP932 table from the system's iconv")
add_custom_command(OUTPUT ${WEB_GEN_DIR}/libm_table.inc
  COMMAND ${WEB_HOST_DIR}/varnox-libm-table ${WEB_GEN_DIR}/libm_table.inc
  DEPENDS web_tools ${WEB_HOST_DIR}/varnox-libm-table
  COMMENT "glibc's atan2, sin and cos exceptions")
add_custom_command(OUTPUT ${WEB_GEN_DIR}/glyphs.bin
  COMMAND ${WEB_HOST_DIR}/varnox-glyph-atlas ${WEB_GEN_DIR}/glyphs.bin
  DEPENDS web_tools ${WEB_HOST_DIR}/varnox-glyph-atlas
  COMMENT "Glyph atlas from the desktop font code")

find_program(FLUIDSYNTH fluidsynth REQUIRED)
find_program(SOX sox REQUIRED)
file(GLOB WEB_TUNES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.mid)
set(WEB_BUNDLE_FILES ${WEB_GEN_DIR}/glyphs.bin)
# SHELL: keeps CMake from merging the repeated --preload-file options into one.
set(WEB_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data --exclude-file '*.mid'"
  "SHELL:--preload-file ${WEB_GEN_DIR}/glyphs.bin@/varnox/glyphs.bin")
foreach(tune ${WEB_TUNES})
  get_filename_component(name ${tune} NAME_WE)
  add_custom_command(OUTPUT ${WEB_GEN_DIR}/${name}.ogg
    COMMAND ${FLUIDSYNTH} -n -i -q -g ${WEB_MUSIC_GAIN} -r 44100 -F ${WEB_GEN_DIR}/${name}.wav
      ${WEB_SOUNDFONT} ${tune}
    COMMAND ${SOX} ${WEB_GEN_DIR}/${name}.wav -C ${WEB_OGG_QUALITY} ${WEB_GEN_DIR}/${name}.ogg
    COMMAND ${CMAKE_COMMAND} -E rm ${WEB_GEN_DIR}/${name}.wav
    DEPENDS ${tune}
    COMMENT "Rendering ${name}.mid with FluidSynth")
  list(APPEND WEB_BUNDLE_FILES ${WEB_GEN_DIR}/${name}.ogg)
  list(APPEND WEB_PRELOAD "SHELL:--preload-file ${WEB_GEN_DIR}/${name}.ogg@/data/${name}.ogg")
endforeach()
file(GLOB WEB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

# The game, the shared platform code, the web backend and the records it reads, whole folders each.
add_subdirectory(src)
file(GLOB WEB_PROGRAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/programs/web/*.cpp)
# Of the folders above the backends, only what the page needs: the game's sample for the recorder,
# and its saved states for practice, instant jumps and the scripted mode's state files.
set(WEB_DUMP_SOURCES play_sample saved_state state_table state_file state_session boss_arrival)
list(TRANSFORM WEB_DUMP_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/dump/)
list(TRANSFORM WEB_DUMP_SOURCES APPEND .cpp)
add_executable(varnox ${WEB_PROGRAM_SOURCES} ${WEB_DUMP_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/programs/common/front_end_view.cpp)
configure_file(${CMAKE_SOURCE_DIR}/src/programs/common/version.h.in ${WEB_GEN_DIR}/version.h @ONLY)
set_target_properties(varnox PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(varnox PRIVATE ${CMAKE_SOURCE_DIR}/src ${WEB_GEN_DIR})
target_link_libraries(varnox PRIVATE varnox::game varnox::settings varnox::backend_web)
# One target makes the tables, so that two targets never run the same generator at once.
add_custom_target(web_tables DEPENDS ${WEB_GEN_DIR}/cp932_table.inc ${WEB_GEN_DIR}/libm_table.inc)
add_dependencies(varnox_backend_web web_tables)
target_include_directories(varnox_backend_web PRIVATE ${WEB_GEN_DIR})
target_include_directories(varnox_backend_web SYSTEM PRIVATE /usr/include/stb)

# The game's functions the page calls: the settings' check, the keys line, and the front end's.
set(WEB_EXPORTS "['_main','_malloc','_free','_varnox_check_settings','_varnox_keys_line',\
'_varnox_front_screen','_varnox_board_here','_varnox_board_answer','_varnox_board_verdict']")
set(WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/src/backends/web/varnox_library.js)
target_link_options(varnox PRIVATE
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['varnox_wait_step']"
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=${WEB_EXPORTS}"
  -sMODULARIZE -sEXPORT_NAME=createVarnox
  "SHELL:--js-library ${WEB_JS_LIBRARY}" ${WEB_PRELOAD})
add_custom_target(web_bundle_inputs DEPENDS ${WEB_BUNDLE_FILES})
add_dependencies(varnox web_bundle_inputs)
set_target_properties(varnox PROPERTIES SUFFIX .js
  LINK_DEPENDS "${WEB_JS_LIBRARY};${WEB_BUNDLE_FILES};${WEB_DATA_FILES}")

# The page: copied beside varnox.js, varnox.wasm and varnox.data, with its app manifest, its
# service worker (named for this version's files) and the icons.
foreach(file index.html page.js page.css records.js board.js manifest.webmanifest)
  configure_file(web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
configure_file(web/service-worker.js ${CMAKE_BINARY_DIR}/service-worker.js @ONLY)
foreach(size 32 128 256)
  configure_file(packaging/icons/varnox-${size}.png ${CMAKE_BINARY_DIR}/icon-${size}.png COPYONLY)
endforeach()

# The web build's atan2, sin and cos, run under node, against glibc's over the game's arguments.
add_executable(libm_check tools/web/libm_check.cpp src/backends/web/libc.cpp
  src/backends/web/glibc_math.cpp)
add_dependencies(libm_check web_tables)
target_include_directories(libm_check PRIVATE ${WEB_GEN_DIR} ${CMAKE_SOURCE_DIR}/src)
set_target_properties(libm_check PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
target_link_options(libm_check PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=node)
find_program(WEB_NODE node REQUIRED)

# The browser tests (tests/web_*_test.py): headless Chromium against this tree's page, and, for the
# frame comparison, the headless runner of the default preset.
enable_testing()
find_program(WEB_TEST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(WEB_TEST_SIM ${CMAKE_SOURCE_DIR}/build/default/varnox-sim CACHE FILEPATH
  "The headless runner the frame test compares with")
file(GLOB WEB_BROWSER_TESTS CONFIGURE_DEPENDS tests/web_*_test.py)
foreach(test ${WEB_BROWSER_TESTS})
  get_filename_component(name ${test} NAME_WE)
  add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/run_in_scratch.bash ${WEB_TEST_PYTHON}
    ${test} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VARNOX_WEB_DIR=${CMAKE_BINARY_DIR};VARNOX_SIM=${WEB_TEST_SIM};VARNOX_NODE=${WEB_NODE}")
endforeach()
