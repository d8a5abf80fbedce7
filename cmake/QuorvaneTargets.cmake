# Helpers shared by the folders' CMakeLists.

# qv_platform_sources(files...): add sources of this folder to the platform library.
function(qv_platform_sources)
  target_sources(quorvane_platform PRIVATE ${ARGN})
endfunction()

# qv_plugin_sources(files...): add sources of this folder to the plug-in core.
function(qv_plugin_sources)
  target_sources(quorvane_plugin_core PRIVATE ${ARGN})
endfunction()

# Test code is compiled without optimisation: it runs in seconds either way, and
# optimising GoogleTest's expansions costs most of the build's time.
function(qv_test_compile_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# qv_test(NAME name SOURCES files... [LIBS libs...] [PLUGIN] [LABELS labels...])
# One GoogleTest program, run by CTest with Qt offscreen. PLUGIN links the
# plug-in core as well as the platform.
function(qv_test)
  cmake_parse_arguments(T "PLUGIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qv_test_support quorvane_platform ${T_LIBS})
  qv_test_compile_options(${T_NAME})
  if(T_PLUGIN)
    target_link_libraries(${T_NAME} PRIVATE quorvane_plugin_core)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The long programs start first (see QV_LONG_TESTS).
  set(cost 0)
  if(T_NAME IN_LIST QV_LONG_TESTS)
    set(cost 100)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    COST ${cost}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QV_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QV_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts")
endfunction()

# qv_bench(NAME name SOURCES files... [LIBS libs...] [PLUGIN])
function(qv_bench)
  cmake_parse_arguments(B "PLUGIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark quorvane_platform ${B_LIBS})
  if(B_PLUGIN)
    target_link_libraries(${B_NAME} PRIVATE quorvane_plugin_core)
  endif()
endfunction()

# qv_fuzz(NAME name SOURCES files... [LIBS libs...] [PLUGIN])
function(qv_fuzz)
  cmake_parse_arguments(F "PLUGIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE quorvane_platform ${F_LIBS})
  if(F_PLUGIN)
    target_link_libraries(${F_NAME} PRIVATE quorvane_plugin_core)
  endif()
endfunction()
