# cmake --install: the headers under include/t418 (so that #include "exchange/JwwGaibu.h" reads as
# in the tree), the static libraries, the package config with its version file and the function
# that makes a tool (t418Tool.cmake); the viewer's program under bin (native builds).
include(CMakePackageConfigHelpers)

get_property(t418_targets GLOBAL PROPERTY T418_EXPORTED_TARGETS)
set(T418_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/t418)
install(TARGETS ${t418_targets} EXPORT t418Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/t418
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/t418)
install(EXPORT t418Targets NAMESPACE t418:: DESTINATION ${T418_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/t418Config.cmake.in
                              ${CMAKE_BINARY_DIR}/t418Config.cmake
                              INSTALL_DESTINATION ${T418_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/t418ConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/t418Config.cmake ${CMAKE_BINARY_DIR}/t418ConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/t418Tool.cmake
        DESTINATION ${T418_CMAKE_DIR})
if(TARGET t418-view)
  install(TARGETS t418-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
