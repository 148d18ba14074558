# The project's libraries: each a static library whose headers keep their include paths below src
# (and below the generated folder for the version header), installed under include/t418 and
# exported as t418::<name>.
include(GNUInstallDirs)

set(T418_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${T418_GENERATED_DIR}/util/Version.h @ONLY)
set(T418_VERSION_HEADER ${T418_GENERATED_DIR}/util/Version.h)

# t418_add_library(<target> <exported name> HEADERS <public headers> SOURCES <sources>)
function(t418_add_library target export_name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS;SOURCES")
  add_library(${target} STATIC ${arg_SOURCES})
  target_sources(${target} PUBLIC FILE_SET HEADERS
                 BASE_DIRS ${PROJECT_SOURCE_DIR}/src ${T418_GENERATED_DIR} FILES ${arg_HEADERS})
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  add_library(t418::${export_name} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY T418_EXPORTED_TARGETS ${target})
endfunction()
