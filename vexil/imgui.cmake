# Dear ImGui 1.86 as the target corvane_imgui: Debian's static library for
# native builds, or built from Debian's source package (fetched into
# third_party/imgui-src by scripts/setup.sh) for cross builds such as the
# 32-bit Windows DLL. Both are built without stb's implementations; the
# framework compiles them once (vexil/vexil_stb_impl.cpp, library corvane_stb,
# linked after Dear ImGui so the static link finds them).
if(TARGET corvane_imgui)
  return()
endif()

if(CMAKE_CROSSCOMPILING)
  set(corvane_imgui_source_default ON)
else()
  set(corvane_imgui_source_default OFF)
endif()
option(CORVANE_IMGUI_FROM_SOURCE "Build Dear ImGui from third_party/imgui-src" ${corvane_imgui_source_default})
get_filename_component(corvane_imgui_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CORVANE_IMGUI_SOURCE_DIR ${corvane_imgui_root}/third_party/imgui-src CACHE PATH "Dear ImGui 1.86 sources")

# Only stb's two font headers, in a folder of their own, so a cross compiler
# never sees the host's other system headers.
set(stb_dir ${CMAKE_BINARY_DIR}/generated/stb-include)
foreach(header stb_truetype.h stb_rect_pack.h)
  if(NOT EXISTS /usr/include/stb/${header})
    message(FATAL_ERROR "/usr/include/stb/${header} missing: install libstb-dev (scripts/setup.sh)")
  endif()
  file(COPY /usr/include/stb/${header} DESTINATION ${stb_dir}/stb)
endforeach()
add_library(corvane_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/vexil_stb_impl.cpp)
target_include_directories(corvane_stb SYSTEM PRIVATE ${stb_dir})
target_compile_options(corvane_stb PRIVATE -w)

if(CORVANE_IMGUI_FROM_SOURCE)
  if(NOT EXISTS ${CORVANE_IMGUI_SOURCE_DIR}/imgui_draw.cpp)
    message(FATAL_ERROR "Dear ImGui sources missing in ${CORVANE_IMGUI_SOURCE_DIR}: run scripts/setup.sh")
  endif()
  add_library(corvane_imgui STATIC
    ${CORVANE_IMGUI_SOURCE_DIR}/imgui.cpp
    ${CORVANE_IMGUI_SOURCE_DIR}/imgui_draw.cpp
    ${CORVANE_IMGUI_SOURCE_DIR}/imgui_tables.cpp
    ${CORVANE_IMGUI_SOURCE_DIR}/imgui_widgets.cpp
    ${CORVANE_IMGUI_SOURCE_DIR}/imgui_demo.cpp)
  target_include_directories(corvane_imgui SYSTEM PUBLIC ${CORVANE_IMGUI_SOURCE_DIR} ${stb_dir})
  target_compile_definitions(corvane_imgui PRIVATE
    IMGUI_DISABLE_STB_RECT_PACK_IMPLEMENTATION "IMGUI_STB_RECT_PACK_FILENAME=<stb/stb_rect_pack.h>"
    IMGUI_DISABLE_STB_TRUETYPE_IMPLEMENTATION "IMGUI_STB_TRUETYPE_FILENAME=<stb/stb_truetype.h>"
    IMGUI_DISABLE_WIN32_FUNCTIONS)
  target_compile_options(corvane_imgui PRIVATE -w)
  target_link_libraries(corvane_imgui PUBLIC corvane_stb)
else()
  find_path(CORVANE_IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui)
  find_library(CORVANE_IMGUI_LIBRARY NAMES libimgui.a imgui)
  if(NOT CORVANE_IMGUI_INCLUDE_DIR OR NOT CORVANE_IMGUI_LIBRARY)
    message(FATAL_ERROR "Dear ImGui not found: install libimgui-dev (scripts/setup.sh)")
  endif()
  add_library(corvane_imgui INTERFACE)
  target_include_directories(corvane_imgui SYSTEM INTERFACE ${CORVANE_IMGUI_INCLUDE_DIR})
  target_link_libraries(corvane_imgui INTERFACE ${CORVANE_IMGUI_LIBRARY} corvane_stb)
endif()
