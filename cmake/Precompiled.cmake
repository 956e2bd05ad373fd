# Precompiled headers. A third of a translation unit's compile time is spent parsing the same Qt, C++
# library and GoogleTest headers again; each library parses them once into a precompiled header of its own,
# and the test programs share one per kind. Only outside headers go in: our own change too often.
#
# On by default with clang (every tree, unless another compiler is named), whose precompiled header (35 MB) is read lazily and cuts
# a unit's time by a third. GCC's (150 MB and more) is loaded whole by every unit, and on a virtual machine,
# where page faults are dear, that costs more than the parsing it saves: the GCC tree builds without them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VISTAL_PRECOMPILE_DEFAULT ON)
else()
  set(VISTAL_PRECOMPILE_DEFAULT OFF)
endif()
option(VISTAL_PRECOMPILE "Precompile the common outside headers" ${VISTAL_PRECOMPILE_DEFAULT})

set(VISTAL_PCH_CORE
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <map> <memory> <mutex> <string> <thread> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList>)
set(VISTAL_PCH_WIDGETS ${VISTAL_PCH_CORE}
  <QApplication> <QDateTime> <QIcon> <QImage> <QPainter> <QPointer> <QTimer> <QWidget>)
set(VISTAL_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# A library with fewer sources than this parses faster than it builds a precompiled header of its own.
set(VISTAL_PCH_MIN_SOURCES 4)

# vistal_links_widgets(out target): TRUE in out when target links Qt Widgets, directly or through our own
# libraries.
function(vistal_links_widgets out target)
  get_property(seen GLOBAL PROPERTY VISTAL_PCH_WALKED_${target})
  if(seen)
    get_property(result GLOBAL PROPERTY VISTAL_PCH_WIDGETS_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result FALSE)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link STREQUAL "Qt6::Widgets")
      set(result TRUE)
      break()
    endif()
    if(TARGET ${link} AND link MATCHES "^vistal_")
      get_target_property(imported ${link} IMPORTED)
      get_target_property(type ${link} TYPE)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        vistal_links_widgets(below ${link})
        if(below)
          set(result TRUE)
          break()
        endif()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VISTAL_PCH_WALKED_${target} TRUE)
  set_property(GLOBAL PROPERTY VISTAL_PCH_WIDGETS_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The two headers the test programs share, compiled once each with the options every test program has and
# the fewest module macros: a program may define more macros than its header was made with (Qt's other
# modules, paths), so the core one is made with Qt Core's alone, the widgets one with Qt Widgets' too.
function(vistal_test_pch_target name)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/precompiled_unit.cpp)
  vistal_apply_defaults(${name})
  target_compile_options(${name} PRIVATE ${VISTAL_TEST_OPT})
  target_link_libraries(${name} PRIVATE GTest::gtest ${ARGN})
endfunction()

# Gives every library and test program of ours its precompiled header; called once all of them exist.
function(vistal_precompile_all)
  if(NOT VISTAL_PRECOMPILE)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY VISTAL_PCH_LIBRARIES)
  foreach(library IN LISTS libraries)
    get_target_property(sources ${library} SOURCES)
    list(LENGTH sources count)
    if(count LESS VISTAL_PCH_MIN_SOURCES)
      continue()
    endif()
    vistal_links_widgets(widgets ${library})
    if(widgets)
      target_precompile_headers(${library} PRIVATE ${VISTAL_PCH_WIDGETS})
    else()
      target_precompile_headers(${library} PRIVATE ${VISTAL_PCH_CORE})
    endif()
  endforeach()

  get_property(tests GLOBAL PROPERTY VISTAL_PCH_TESTS)
  if(NOT tests)
    return()
  endif()
  vistal_test_pch_target(vistal_test_pch_core Qt6::Core)
  target_precompile_headers(vistal_test_pch_core PRIVATE ${VISTAL_PCH_CORE} ${VISTAL_PCH_TEST})
  vistal_test_pch_target(vistal_test_pch_widgets Qt6::Widgets)
  target_precompile_headers(vistal_test_pch_widgets PRIVATE ${VISTAL_PCH_WIDGETS} ${VISTAL_PCH_TEST})
  foreach(test IN LISTS tests)
    vistal_links_widgets(widgets ${test})
    if(widgets)
      target_precompile_headers(${test} REUSE_FROM vistal_test_pch_widgets)
    else()
      target_precompile_headers(${test} REUSE_FROM vistal_test_pch_core)
    endif()
  endforeach()
endfunction()
