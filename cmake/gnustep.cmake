# GNUstep as the stand-in for Cocoa and AppKit: the INTERFACE target
# corvane_gnustep carries the Objective-C++ flags and the libraries of
# gnustep-config. corvane_objcxx_sources(...) marks .mm files as
# Objective-C++ compiled by the C++ compiler in the calling directory.
if(TARGET corvane_gnustep)
  return()
endif()
find_program(CORVANE_GNUSTEP_CONFIG gnustep-config)
if(NOT CORVANE_GNUSTEP_CONFIG)
  return()
endif()

execute_process(COMMAND ${CORVANE_GNUSTEP_CONFIG} --objc-flags OUTPUT_VARIABLE gs_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CORVANE_GNUSTEP_CONFIG} --gui-libs OUTPUT_VARIABLE gs_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(gs_flags UNIX_COMMAND "${gs_flags}")
separate_arguments(gs_libs UNIX_COMMAND "${gs_libs}")

set(gs_defines)
set(gs_includes)
set(gs_options)
set(gs_objc_options)
foreach(flag ${gs_flags})
  if(flag MATCHES "^-D(.+)")
    list(APPEND gs_defines ${CMAKE_MATCH_1})
  elseif(flag MATCHES "^-I(.+)" AND NOT CMAKE_MATCH_1 STREQUAL ".")
    if(IS_DIRECTORY ${CMAKE_MATCH_1})
      list(APPEND gs_includes ${CMAKE_MATCH_1})
    endif()
  elseif(flag MATCHES "^-f(constant-string-class=.*|objc-exceptions)$")
    list(APPEND gs_objc_options ${flag})
  elseif(flag MATCHES "^-f(exceptions|no-strict-aliasing)$" OR flag STREQUAL "-pthread")
    list(APPEND gs_options ${flag})
  endif()
endforeach()
set(gs_link)
foreach(flag ${gs_libs})
  if(flag MATCHES "^-[lL]" OR flag STREQUAL "-pthread")
    list(APPEND gs_link ${flag})
  endif()
endforeach()
list(REMOVE_DUPLICATES gs_defines)

add_library(corvane_gnustep INTERFACE)
target_compile_definitions(corvane_gnustep INTERFACE ${gs_defines})
target_include_directories(corvane_gnustep SYSTEM INTERFACE ${gs_includes})
target_compile_options(corvane_gnustep INTERFACE ${gs_options})
target_link_libraries(corvane_gnustep INTERFACE ${gs_link})

# The macOS layer's stand-ins for the Apple headers it includes.
target_include_directories(corvane_gnustep INTERFACE
  ${PROJECT_SOURCE_DIR}/stand-ins/mach ${PROJECT_SOURCE_DIR}/stand-ins/coreservices)

# Options only the Objective-C++ compiler takes.
set(CORVANE_GNUSTEP_OBJC_OPTIONS -x objective-c++ ${gs_objc_options} CACHE INTERNAL "")
function(corvane_objcxx_sources)
  set_source_files_properties(${ARGN} PROPERTIES LANGUAGE CXX COMPILE_OPTIONS "${CORVANE_GNUSTEP_OBJC_OPTIONS}")
endfunction()
