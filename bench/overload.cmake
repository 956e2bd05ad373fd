# The overload of live view: the real Vistal on two cores under Xvfb with 16 CIF and 48 D1 H.264 channels,
# latency read back off the screen from numbered pictures, against another build's program interleaved.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VISTAL_OVERLOAD_X11 IMPORTED_TARGET x11 xtst xcb)
if(VISTAL_OVERLOAD_X11_FOUND)
  set(VISTAL_OVERLOAD_E2E_DIR ${PROJECT_SOURCE_DIR}/tests/e2e)
  add_executable(bench_vistal_overload ${CMAKE_CURRENT_LIST_DIR}/overload/vistal_overload.cpp
    ${PROJECT_SOURCE_DIR}/tests/app/vistal_fleet.cpp ${VISTAL_OVERLOAD_E2E_DIR}/x_session.cpp
    ${VISTAL_OVERLOAD_E2E_DIR}/x_program.cpp ${VISTAL_OVERLOAD_E2E_DIR}/x_screen_reading.cpp
    ${VISTAL_OVERLOAD_E2E_DIR}/vistal_launch.cpp)
  vistal_apply_defaults(bench_vistal_overload)
  target_link_libraries(bench_vistal_overload PRIVATE vistal_core vistal_dvrsim vistal_homeprep vistal_updater
    vistal_ui vistal_resources PkgConfig::VISTAL_OVERLOAD_X11 GTest::gtest Qt6::Core)
  target_compile_definitions(bench_vistal_overload PRIVATE VISTAL_BINARY="$<TARGET_FILE:Vistal>"
    VISTAL_E2E_PICTURES_DIR="${CMAKE_BINARY_DIR}/pictures/e2e" VISTAL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(bench_vistal_overload Vistal)
endif()
