# cmake -DBUILD=... -DPREFIX=... -DGAMES=games -DSYSTEM_FONTS=ON -DFONT_DIR=... -DMANUALS=1
#   -P InstallTest.cmake (see packaging/CMakeLists.txt)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(expected ${GAMES}/kestrune ${GAMES}/kestrune-tools share/kestrune/Assets/_Kestrune/Catalogue.json
  share/kestrune/Assets/Fonts/DejaVuSans.ttf share/kestrune/Assets/Fonts/DejaVuSans-Bold.ttf
  share/applications/kestrune.desktop share/metainfo/io.kestrune.Tiles.metainfo.xml
  share/icons/hicolor/48x48/apps/kestrune.png share/icons/hicolor/128x128/apps/kestrune.png
  share/doc/kestrune/copyright share/doc/kestrune/changelog.gz)
if(MANUALS)
  list(APPEND expected share/man/man6/kestrune.6.gz share/man/man1/kestrune-tools.1.gz
    share/bash-completion/completions/kestrune-tools)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The fonts are fonts-dejavu-core's own files, reached by links, not copies of them.
if(SYSTEM_FONTS)
  foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
    set(link ${PREFIX}/share/kestrune/Assets/Fonts/${face})
    file(REAL_PATH ${link} resolved)
    if(NOT IS_SYMLINK ${link} OR NOT resolved STREQUAL "${FONT_DIR}/${face}")
      message(FATAL_ERROR "${face} is not a link to ${FONT_DIR}/${face} (it resolves to ${resolved})")
    endif()
  endforeach()
endif()
# From a folder with no Assets anywhere above it, with no hint where they are.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KESTRUNE_ASSET_ROOT
    ${PREFIX}/${GAMES}/kestrune --headless --frames 30 --data-dir ${PREFIX}/data
  WORKING_DIRECTORY ${PREFIX}/share/icons RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log MATCHES "\\[error\\]")
  message(FATAL_ERROR "the installed game did not start cleanly (exit ${rc}):\n${log}")
endif()
execute_process(COMMAND ${PREFIX}/${GAMES}/kestrune-tools level count-png ${PREFIX}/share/kestrune/Assets/_Kestrune/Levels/Images
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR NOT out MATCHES "300")
  message(FATAL_ERROR "the installed tools did not count the installed levels (exit ${rc}): ${out}${log}")
endif()
file(REMOVE_RECURSE ${PREFIX})
