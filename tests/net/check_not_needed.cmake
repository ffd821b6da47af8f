# Fails when the program BINARY names a shared library matching FORBIDDEN among its NEEDED
# entries (read with READELF -d): what it must load only when it is used.
# Run: cmake -DREADELF=<readelf> -DBINARY=<file> -DFORBIDDEN=<regex> -P check_not_needed.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${BINARY} failed: ${err}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${out}")
if(NOT entries)
  message(FATAL_ERROR "${BINARY}: no NEEDED entry read (readelf said: ${out})")
endif()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" lib "${entry}")
  if(lib MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${BINARY} needs ${lib} at its start: it must load it only when it is used")
  endif()
endforeach()
message(STATUS "${BINARY} does not need ${FORBIDDEN}")
