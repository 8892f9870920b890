# Regenerates the style and theme tables from their source into a scratch
# folder and fails when any committed table differs from what it gives.
# -DPYTHON, -DSCRIPT, -DTABLES, -DSOURCE_ROOT, -DSCRATCH.
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${TABLES}" "${SCRATCH}" RESULT_VARIABLE generated)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "the table generator failed (${generated})")
endif()
set(stale "")
foreach(table vexil/vexil_style_slots.inc vexil/vexil_style_defaults.inc editor/theme_colours.inc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SOURCE_ROOT}/${table}" "${SCRATCH}/${table}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${table}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "not what the tables give: ${stale} (rerun tests/style/make_style_tables.py)")
endif()
