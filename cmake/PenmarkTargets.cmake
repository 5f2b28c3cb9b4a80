# Helpers shared by every target of the project.

# Warnings and warnings-as-errors on CI. No precompiled headers: measured on a
# clean build of this tree they cost more than they save (each target compiles
# its own large .gch and every translation unit maps it in: 2160 CPU-seconds
# with them against 1260 without).
function(penmark_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(PENMARK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# penmark_add_library(name FOLDER dir [GLOB] SOURCES ... LIBS ...)
# A static library of one source folder; with GLOB every .cpp/.h below the
# folder belongs to it (used where many hands add files to one library).
function(penmark_add_library name)
  cmake_parse_arguments(ARG "GLOB" "" "SOURCES;LIBS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_GLOB)
    file(GLOB_RECURSE globbed CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
      "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    list(APPEND sources ${globbed})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  penmark_target_defaults(${name})
endfunction()

# penmark_add_test(name SOURCES ... LIBS ...)
# One GoogleTest program registered with CTest; runs on Qt's offscreen
# platform with a throw-away data folder (the test main sets one per test).
function(penmark_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE penmark_test_support ${ARG_LIBS})
  penmark_target_defaults(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
    TIMEOUT 300)
endfunction()

# penmark_add_bench(name SOURCES ... LIBS ...)
function(penmark_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  penmark_target_defaults(${name})
endfunction()
