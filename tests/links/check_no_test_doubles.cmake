# Fails when BINARY holds code of a test double: a class of the suite whose name begins with
# "Test" or "Fake" (TestShell, TestSpeechService, FakeWebView, ...) or anything of the tests'
# own namespace talvek::test. Its defined symbols are read with NM -C.
# Run: cmake -DNM=<nm> -DBINARY=<file> -P check_no_test_doubles.cmake
cmake_minimum_required(VERSION 3.25)
set(double "talvek::([A-Za-z_][A-Za-z0-9_]*::)*((Test|Fake)[A-Z][A-Za-z0-9_]*|test::[A-Za-z_][A-Za-z0-9_]*)")
execute_process(COMMAND ${NM} -C --defined-only ${BINARY}
  COMMAND grep -oE "${double}"
  OUTPUT_VARIABLE found ERROR_VARIABLE err RESULT_VARIABLE rc)
# grep answers 1 when nothing matched, more when it or nm failed.
if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
  message(FATAL_ERROR "${NM} -C --defined-only ${BINARY} | grep failed: ${err}")
endif()
execute_process(COMMAND ${NM} -C --defined-only ${BINARY} COMMAND grep -c "talvek::"
  OUTPUT_VARIABLE ours OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT ours GREATER 0)
  message(FATAL_ERROR "${BINARY}: no symbol of the suite read; nm cannot read it")
endif()
if(found)
  string(REPLACE "\n" ";" lines "${found}")
  set(found "")
  foreach(name IN LISTS lines)
    # a constructor (X::X) names its class
    if(name MATCHES "^(.*::([A-Za-z0-9_]+))::([A-Za-z0-9_]+)$" AND CMAKE_MATCH_2 STREQUAL CMAKE_MATCH_3)
      set(name "${CMAKE_MATCH_1}")
    endif()
    if(name)
      list(APPEND found "${name}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  list(JOIN found ", " found)
  message(STATUS "holds test doubles: ${found}")
  message(FATAL_ERROR "${BINARY} holds test doubles")
endif()
message(STATUS "${BINARY}: no test double")
