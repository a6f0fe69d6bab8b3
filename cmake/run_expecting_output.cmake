# cmake -DEXPECT_STATUS=N -DEXPECT_PATTERN=REGEX -P run_expecting_output.cmake -- COMMAND ARGS...
#
# Runs COMMAND and passes only when it ends with exit status N and its output
# (stdout and stderr together) matches REGEX. CTest's PASS_REGULAR_EXPRESSION
# alone ignores the exit status, so a program that prints what is wanted and
# then crashes would pass.
# The call names each argument as a quoted variable, so one holding ";" (a
# shell script) stays one argument rather than becoming a list.
set(command "")
set(count 0)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    set(argument_${count} "${CMAKE_ARGV${i}}")
    string(APPEND command " \"\${argument_${count}}\"")
    math(EXPR count "${count} + 1")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(command STREQUAL "")
  message(FATAL_ERROR "run_expecting_output.cmake: no command after --")
endif()
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()

cmake_language(EVAL CODE "execute_process(COMMAND ${command}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)")
# The output as the program gave it, for --output-on-failure.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${output}")
# A program killed by a signal gives a text ("Child aborted"), not a number.
if(NOT status STREQUAL EXPECT_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}")
endif()
if(NOT output MATCHES "${EXPECT_PATTERN}")
  message(FATAL_ERROR "the output does not match: ${EXPECT_PATTERN}")
endif()
