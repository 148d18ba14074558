# Unit tests: every tests/*_test.cpp goes into one GoogleTest binary; tests/e2e holds the
# end-to-end scripts, registered by tests/e2e/CMakeLists.txt when present.
if(NOT WIN32)
  find_package(GTest REQUIRED)
  file(GLOB T418_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB T418_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(t418_tests ${T418_TEST_SOURCES} ${T418_TEST_SUPPORT})
  target_link_libraries(t418_tests PRIVATE t418_app GTest::gtest GTest::gtest_main)
  target_include_directories(t418_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(t418_tests PRIVATE
    T418_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    $<$<BOOL:${T418_EXHAUSTIVE}>:T418_EXHAUSTIVE=1>)
  include(GoogleTest)
  gtest_discover_tests(t418_tests DISCOVERY_TIMEOUT 60)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/e2e ${CMAKE_BINARY_DIR}/e2e)
endif()
if(WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/tests/win/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_BINARY_DIR}/win)
endif()
# The layering of the folders, and the installed package used from a project outside the tree.
if(NOT WIN32)
  add_test(NAME layers COMMAND bash ${CMAKE_SOURCE_DIR}/tests/layers/layers_check.sh)
  add_test(NAME package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/package_check.sh
                                ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} --flags
                                "$<$<BOOL:${T418_SANITIZE}>:-fsanitize=address,undefined>")
  set_tests_properties(package PROPERTIES TIMEOUT 300)
  add_test(NAME build_tests_off
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/tests_off_check.sh ${CMAKE_SOURCE_DIR})
endif()
