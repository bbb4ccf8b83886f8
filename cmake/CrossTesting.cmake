# Tests of a cross-build: GoogleTest built from Debian's sources (package googletest) with the
# cross compilers, and every test program run through an emulator (Wine for Windows) so that
# ctest discovers and runs them as on the build machine.
set(ORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${ORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ORVANE_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It names its targets as find_package(GTest) does on the build machine (GTest::gtest, ...).

if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ORVANE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  find_program(ORVANE_WINE NAMES wine64 wine)
  if(NOT ORVANE_WINE)
    message(FATAL_ERROR "Running the Windows tests needs Wine (Debian package wine64)")
  endif()
  # A private Wine prefix inside the build folder, made on first use by the wrapper.
  set(ORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
  # One server for the prefix from a run's first test to its last: every test that runs in the
  # prefix requires the fixture (tests/CMakeLists.txt).
  set(ORVANE_WINE_RUNNER ${CMAKE_CROSSCOMPILING_EMULATOR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-server.sh.in ${CMAKE_BINARY_DIR}/wine-server.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
endif()

# Listing the tests starts the emulator, whose first start in a fresh prefix takes seconds.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
set(ORVANE_TEST_DISCOVERY_TIMEOUT 120)
