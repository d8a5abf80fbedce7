# Helpers shared by the folders' CMakeLists.

# The layers. scripts/check-layers holds their table (the one statement of
# the rules, which it also checks against every include); the build reads it,
# so that each layer's library links only the layers the table lists for it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-layers)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layers --links
  OUTPUT_VARIABLE qv_layer_table RESULT_VARIABLE qv_layer_status)
if(NOT qv_layer_status EQUAL 0)
  message(FATAL_ERROR "scripts/check-layers --links failed (${qv_layer_status})")
endif()
# One "folder=allowed;allowed..." line per folder: the allowed folders are
# kept ","-separated while the lines are split.
string(REPLACE ";" "," qv_layer_table "${qv_layer_table}")
string(REPLACE "\n" ";" qv_layer_lines "${qv_layer_table}")
foreach(line IN LISTS qv_layer_lines)
  if(line MATCHES "^([^=]+)=(.*)$")
    set_property(GLOBAL PROPERTY QV_LAYER_ALLOWS_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()

# A call up a layer, through a declaration that no include rule sees, is
# caught by linking: each layer library is also linked on its own, as a
# shared object in <build>/layer-links that holds all of it, against only the
# layers below it, with every symbol required to resolve there (-z defs).
# Clang links the sanitizer runtime into programs only, never into a shared
# object, which then leaves the sanitizers' calls to the loading program:
# instrumented, every shared object would fail the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (QV_SANITIZE OR QV_FUZZ))
  set(QV_LINK_CHECKS OFF)
else()
  set(QV_LINK_CHECKS ON)
endif()
set(QV_LAYER_LINK_SOURCE ${CMAKE_BINARY_DIR}/layer-links/layer.cpp)
# Written only when its text changes, so that a new configure compiles nothing again.
file(CONFIGURE OUTPUT ${QV_LAYER_LINK_SOURCE} CONTENT "// A layer library's link check holds only the library itself.\n")

# qv_layer_links(layer): the link check of layer's library quorvane_<layer>.
function(qv_layer_links layer)
  if(NOT QV_LINK_CHECKS)
    return()
  endif()
  add_library(quorvane_${layer}_links SHARED ${QV_LAYER_LINK_SOURCE})
  target_link_libraries(quorvane_${layer}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorvane_${layer}>")
  # A library that a layer below links back (a loop, against the table) still
  # configures, so that check_layer_links names the link.
  set_property(TARGET quorvane_${layer}_links PROPERTY LINK_LIBRARY_OVERRIDE_quorvane_${layer} WHOLE_ARCHIVE)
  target_link_options(quorvane_${layer}_links PRIVATE -Wl,-z,defs)
  set_target_properties(quorvane_${layer}_links PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer-links
    AUTOMOC OFF UNITY_BUILD OFF)
endfunction()

# qv_layer(layer [SHARED] [LIBS libs...]): the library quorvane_<layer> of the
# folder layer/, static unless SHARED, linked against the layers the table
# allows it and LIBS (outside libraries its own code calls).
function(qv_layer layer)
  cmake_parse_arguments(L "SHARED" "" "LIBS" ${ARGN})
  get_property(known GLOBAL PROPERTY QV_LAYER_ALLOWS_${layer} SET)
  if(NOT known)
    message(FATAL_ERROR "scripts/check-layers has no layer ${layer}")
  endif()
  get_property(allowed GLOBAL PROPERTY QV_LAYER_ALLOWS_${layer})
  if(L_SHARED)
    add_library(quorvane_${layer} SHARED)
  else()
    add_library(quorvane_${layer} STATIC)
  endif()
  target_include_directories(quorvane_${layer} PUBLIC ${CMAKE_SOURCE_DIR})
  string(REPLACE "," ";" allowed "${allowed}")
  foreach(below IN LISTS allowed)
    target_link_libraries(quorvane_${layer} PUBLIC quorvane_${below})
  endforeach()
  target_link_libraries(quorvane_${layer} PUBLIC ${L_LIBS})
endfunction()

# qv_layer_sources(files...): add sources of this folder to its layer's library
# (the layer is the folder's top-level folder).
function(qv_layer_sources)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" layer "${folder}")
  target_sources(quorvane_${layer} PRIVATE ${ARGN})
endfunction()

# Test code is compiled without optimisation: it runs in seconds either way, and
# optimising GoogleTest's expansions costs most of the build's time.
function(qv_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# qv_moc_if_needed(target): Qt's moc runs for the target only when one of its
# sources, or the header beside one, declares a class moc must see. Test and
# benchmark programs rarely do, and for each of the others the moc step would
# scan its files and compile an empty file, some sixty times per build.
function(qv_moc_if_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(needed OFF)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
    cmake_path(REPLACE_EXTENSION file LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(candidate ${file} ${header})
      if(EXISTS ${candidate})
        file(STRINGS ${candidate} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(hits)
          set(needed ON)
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${needed})
endfunction()

# qv_shared_pch(target scope key headers...): with QV_PCH, the first target
# of `key` (a property of the scope, GLOBAL or DIRECTORY) precompiles the
# headers, and every later one reuses its precompiled header.
function(qv_shared_pch target scope key)
  if(NOT QV_PCH)
    return()
  endif()
  get_property(holder ${scope} PROPERTY ${key})
  if(holder)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(${scope} PROPERTY ${key} ${target})
  endif()
endfunction()

# qv_test(NAME name SOURCES files... [LIBS libs...] [PLUGIN] [LABELS labels...])
# One GoogleTest program, run by CTest with Qt offscreen. PLUGIN links the
# plug-in core as well as the platform.
function(qv_test)
  cmake_parse_arguments(T "PLUGIN" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  qv_moc_if_needed(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE qv_test_main qv_test_support quorvane_platform ${T_LIBS})
  qv_test_compile_options(${T_NAME})
  # The test programs share one precompiled header (GoogleTest, Qt and the
  # standard headers): they are compiled with the same definitions, which a
  # precompiled header must match, and the first program builds it. A folder
  # whose programs mostly include one fixture names it in QV_TEST_PCH_HEADERS
  # and gets a header of its own with it, built by its first program.
  if(QV_TEST_PCH_HEADERS)
    qv_shared_pch(${T_NAME} DIRECTORY QV_TEST_PCH <gtest/gtest.h> ${QV_PCH_HEADERS} ${QV_TEST_PCH_HEADERS})
  else()
    qv_shared_pch(${T_NAME} GLOBAL QV_TEST_PCH <gtest/gtest.h> ${QV_PCH_HEADERS})
  endif()
  if(T_PLUGIN)
    target_link_libraries(${T_NAME} PRIVATE quorvane_plugin_core)
  endif()
  # The longest entries take four to five minutes on two busy cores (the
  # server's run of one conformance table is a single case of about four):
  # the deadline stays well clear of them.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # Under the sanitizers a program runs two to three times slower, and CI runs
  # it on two cores beside another: its deadline grows with it.
  if(QV_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  # The long programs start first, the longest first (see QV_LONG_TESTS).
  set(cost 0)
  list(FIND QV_LONG_TESTS ${T_NAME} rank)
  if(rank GREATER_EQUAL 0)
    list(LENGTH QV_LONG_TESTS long)
    math(EXPR cost "100 + 10 * (${long} - ${rank})")
  endif()
  # QV_TEST_TEMPLATE_DIR: the test databases' templates, which the programs
  # of a run share (see support/ErpTestDatabase.cpp).
  set(env "QT_QPA_PLATFORM=offscreen;QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QV_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts;QV_TEST_TEMPLATE_DIR=${CMAKE_BINARY_DIR}/test-templates")
  # A long program runs as SHARDS CTest entries (<name>_1of3, ...), each one
  # GoogleTest shard of its cases: they run side by side, and no entry comes
  # near its timeout on a slow machine.
  set(entries ${T_NAME})
  if(T_SHARDS GREATER 1)
    set(entries "")
    math(EXPR last "${T_SHARDS} - 1")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      list(APPEND entries ${T_NAME}_${n}of${T_SHARDS})
    endforeach()
  endif()
  set(i 0)
  foreach(entry ${entries})
    add_test(NAME ${entry} COMMAND ${T_NAME})
    set(entry_env "${env}")
    if(T_SHARDS GREATER 1)
      list(APPEND entry_env "GTEST_TOTAL_SHARDS=${T_SHARDS}" "GTEST_SHARD_INDEX=${i}")
    endif()
    set_tests_properties(${entry} PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      COST ${cost}
      LABELS "${T_LABELS}"
      ENVIRONMENT "${entry_env}")
    math(EXPR i "${i} + 1")
  endforeach()
  set_property(GLOBAL PROPERTY QV_TEST_ENTRIES_${T_NAME} ${entries})
endfunction()

# qv_test_entries(program var): the CTest entries that run a qv_test program
# (itself, or its shards).
function(qv_test_entries program var)
  get_property(entries GLOBAL PROPERTY QV_TEST_ENTRIES_${program})
  if(NOT entries)
    set(entries ${program})
  endif()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()

# qv_bench(NAME name SOURCES files... [LIBS libs...] [PLUGIN])
function(qv_bench)
  cmake_parse_arguments(B "PLUGIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  qv_moc_if_needed(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark quorvane_platform quorvane_erpdb_whole ${B_LIBS})
  # The benchmarks whose link command check_no_main reads (tests/scripts).
  set_property(TARGET qv_test_main APPEND PROPERTY QV_BENCH_PROGRAMS "$<TARGET_FILE:${B_NAME}>")
  if(B_PLUGIN)
    target_link_libraries(${B_NAME} PRIVATE quorvane_plugin_core)
  endif()
  # Benchmark programs built with the same definitions share one precompiled
  # header (Google Benchmark, Qt and the standard headers), which must match
  # them: the plug-in core brings definitions of its own, and the test
  # support Qt's test library's. The first program of each kind builds it.
  set(kind QV_PCH_BENCH)
  if(B_PLUGIN)
    string(APPEND kind _PLUGIN)
  endif()
  if(qv_test_support IN_LIST B_LIBS OR qv_certificate_form IN_LIST B_LIBS)
    string(APPEND kind _SUPPORT)
  endif()
  qv_shared_pch(${B_NAME} GLOBAL ${kind} <benchmark/benchmark.h> ${QV_PCH_HEADERS})
endfunction()

# qv_fuzz(NAME name SOURCES files... [LIBS libs...] [PLUGIN])
function(qv_fuzz)
  cmake_parse_arguments(F "PLUGIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  qv_moc_if_needed(${F_NAME})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE quorvane_platform quorvane_erpdb_whole ${F_LIBS})
  if(F_PLUGIN)
    target_link_libraries(${F_NAME} PRIVATE quorvane_plugin_core)
  endif()
endfunction()
