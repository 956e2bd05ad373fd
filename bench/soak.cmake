# The soak of the real Vistal with 64 simulated DVRs restarted at a period (a program, not a Google
# Benchmark: it runs for minutes and prints resident memory, threads and descriptors). With --record it runs
# the program on Xvfb and starts recordings through the screen menu (the e2e launch helpers, which check
# their steps with GoogleTest's assertions).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VISTAL_SOAK_X11 IMPORTED_TARGET x11 xtst xcb)
if(VISTAL_SOAK_X11_FOUND)
  set(VISTAL_SOAK_E2E_DIR ${PROJECT_SOURCE_DIR}/tests/e2e)
  add_executable(bench_vistal_soak ${CMAKE_CURRENT_LIST_DIR}/soak/vistal_soak.cpp
    ${PROJECT_SOURCE_DIR}/tests/app/vistal_fleet.cpp ${VISTAL_SOAK_E2E_DIR}/x_session.cpp
    ${VISTAL_SOAK_E2E_DIR}/x_program.cpp ${VISTAL_SOAK_E2E_DIR}/x_screen_reading.cpp
    ${VISTAL_SOAK_E2E_DIR}/vistal_launch.cpp)
  vistal_apply_defaults(bench_vistal_soak)
  target_link_libraries(bench_vistal_soak PRIVATE vistal_core vistal_dvrsim vistal_homeprep vistal_updater
    vistal_ui vistal_resources PkgConfig::VISTAL_SOAK_X11 GTest::gtest Qt6::Core)
  target_compile_definitions(bench_vistal_soak PRIVATE VISTAL_BINARY="$<TARGET_FILE:Vistal>"
    VISTAL_E2E_PICTURES_DIR="${CMAKE_BINARY_DIR}/pictures/e2e" VISTAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(bench_vistal_soak Vistal)
endif()
