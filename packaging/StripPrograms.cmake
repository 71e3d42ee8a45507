# CPack's pre-build script (CPACK_PRE_BUILD_SCRIPTS): strips the staged programs as dh_strip
# does, the debugging symbols and the .comment and .note sections.
find_program(STRIP strip REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/${CPACK_KESTRUNE_GAMESDIR}/*")
foreach(program ${programs})
  execute_process(COMMAND ${STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded ${program}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
