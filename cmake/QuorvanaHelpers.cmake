# Shared build helpers.

set(QUORVANA_HELPERS_DIR ${CMAKE_CURRENT_LIST_DIR})

# quorvana_add_gtest(NAME SOURCES a.cc b.cc [LIBS x y])
# One test executable per unit, discovered into CTest.
function(quorvana_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quorvana_core quorvana_test_support GTest::gtest_main GTest::gmock ${ARG_LIBS})
  # Cases named by index (or by their own name), not by the printed value:
  # a struct prints as raw bytes that change with every build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# quorvana_add_qttest(NAME SOURCES a.cc [LIBS x y] [BROWSER]): a Qt Test
# executable, run offscreen by CTest. BROWSER: over the browser library alone,
# without the widgets.
function(quorvana_add_qttest name)
  cmake_parse_arguments(ARG "BROWSER" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_BROWSER)
    target_link_libraries(${name} PRIVATE quorvana_browser)
  else()
    target_link_libraries(${name} PRIVATE quorvana_gui)
  endif()
  target_link_libraries(${name} PRIVATE quorvana_core Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quorvana_add_unprivileged_test(TARGET FILTER): runs the tests of TARGET that
# match FILTER as the user "nobody" when CTest runs as root, since root writes
# read-only files and folders anyway. Skipped where nobody cannot reach the
# build tree.
function(quorvana_add_unprivileged_test target filter)
  set(bin $<TARGET_FILE:${target}>)
  add_test(NAME ${target}.unprivileged COMMAND sh -c
    "if [ \"$(id -u)\" != 0 ]; then exec '${bin}' --gtest_filter='${filter}'; fi; runuser -u nobody -- test -x '${bin}' || exit 77; exec runuser -u nobody -- '${bin}' --gtest_filter='${filter}'")
  set_tests_properties(${target}.unprivileged PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# quorvana_core_library(FOLDER SOURCES a.cc ... [DEPS folder ...] [APART])
# One static library per folder of src/core, named quorvana_<FOLDER>. Its
# include root holds that folder alone, and a library sees the roots of what
# it links, so a file that includes a folder it does not link fails to
# compile: the layers are kept by the build, not by review. APART: not part
# of quorvana_core (a library with heavy dependencies of its own).
function(quorvana_core_library folder)
  cmake_parse_arguments(ARG "APART" "" "SOURCES;DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/core_layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(quorvana_${folder} STATIC ${ARG_SOURCES})
  target_include_directories(quorvana_${folder} PUBLIC ${root})
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(quorvana_${folder} PUBLIC quorvana_${dep})
  endforeach()
  # The core has no Qt: nothing to moc.
  set_target_properties(quorvana_${folder} PROPERTIES AUTOMOC OFF)
  if(NOT ARG_APART)
    target_link_libraries(quorvana_core INTERFACE quorvana_${folder})
  endif()
endfunction()

# quorvana_add_output_test(NAME [STATUS N] [EXPAND_LISTS] PATTERN REGEX COMMAND cmd args...)
# A test that passes when the command ends with exit status N (default 0)
# and its output matches REGEX (CMake's syntax, as PASS_REGULAR_EXPRESSION).
# EXPAND_LISTS spreads a list that a generator expression gives over several
# arguments (add_test's COMMAND_EXPAND_LISTS); without it a ";" stays inside
# its argument.
# Use it in place of PASS_REGULAR_EXPRESSION, which ignores the exit status:
# a crash after the expected output would pass.
function(quorvana_add_output_test name)
  # PARSE_ARGV keeps a ";" inside an argument (a shell script) in it.
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXPAND_LISTS" "STATUS;PATTERN" "COMMAND")
  if(NOT DEFINED ARG_STATUS)
    set(ARG_STATUS 0)
  endif()
  if(NOT ARG_COMMAND OR NOT DEFINED ARG_PATTERN)
    message(FATAL_ERROR "quorvana_add_output_test(${name}): PATTERN and COMMAND are needed")
  endif()
  set(expand "")
  if(ARG_EXPAND_LISTS)
    set(expand COMMAND_EXPAND_LISTS)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DEXPECT_STATUS=${ARG_STATUS} "-DEXPECT_PATTERN=${ARG_PATTERN}"
            -P ${QUORVANA_HELPERS_DIR}/run_expecting_output.cmake -- ${ARG_COMMAND}
    ${expand})
endfunction()
