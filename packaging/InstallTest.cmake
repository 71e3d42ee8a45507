# cmake -DBUILD=... -DPREFIX=... -P InstallTest.cmake (see packaging/CMakeLists.txt)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
foreach(f bin/kestrune share/kestrune/Assets/_Kestrune/Catalogue.json share/kestrune/Assets/Fonts/DejaVuSans.ttf
          share/applications/kestrune.desktop share/metainfo/io.kestrune.Tiles.metainfo.xml
          share/icons/hicolor/48x48/apps/kestrune.png share/icons/hicolor/128x128/apps/kestrune.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# From a folder with no Assets anywhere above it, with no hint where they are.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=KESTRUNE_ASSET_ROOT
    ${PREFIX}/bin/kestrune --headless --frames 30 --data-dir ${PREFIX}/data
  WORKING_DIRECTORY ${PREFIX}/share/icons RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log MATCHES "\\[error\\]")
  message(FATAL_ERROR "the installed game did not start cleanly (exit ${rc}):\n${log}")
endif()
file(REMOVE_RECURSE ${PREFIX})
