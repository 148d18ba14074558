# t418_add_tool(NAME SOURCES...): a tool on the run frame, as the package's own tools are made.
#
# The program links t418::frame; it is compiled without contraction into fused multiply-add (the
# exact arithmetic of the library's headers needs every product rounded on its own). For Windows it
# is a GUI program (no console window) linked statically, so the one .exe runs beside the host
# without any DLL. Installed with the package and included by t418Config.cmake.
function(t418_add_tool name)
  if(NOT ARGN)
    message(FATAL_ERROR "t418_add_tool(${name}): no sources")
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE t418::frame)
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_compile_options(${name} PRIVATE -ffp-contract=off)
  if(WIN32)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
