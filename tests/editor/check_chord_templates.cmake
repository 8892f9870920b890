# Regenerates the chord templates from their table into a scratch file and
# fails when the committed file differs from what it gives.
# -DPYTHON, -DSCRIPT, -DTABLE, -DCOMMITTED, -DSCRATCH.
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${TABLE}" "${SCRATCH}" RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "the template generator failed (${generated})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${COMMITTED}" "${SCRATCH}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what its table gives (rerun editor/make_chord_templates.py)")
endif()
