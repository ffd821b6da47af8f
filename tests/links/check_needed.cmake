# Fails when the program BINARY needs a shared library outside its ALLOWED list (its NEEDED
# entries, read with READELF -d): a program must start where what it does not use is
# missing. ALLOWED names the libraries, separated by commas; the C and C++ run-time
# libraries (libstdc++, libgcc_s, libc, libm) are allowed to every program, and the dynamic
# loader (ld-linux…) belongs to the C library's package and may stand there too.
# Run: cmake -DREADELF=<readelf> -DBINARY=<file> -DALLOWED=<lib,lib,…> -P check_needed.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
list(APPEND allowed libstdc++.so.6 libgcc_s.so.1 libc.so.6 libm.so.6)
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${BINARY} failed: ${err}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${out}")
set(needed "")
set(extra "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" lib "${entry}")
  list(APPEND needed ${lib})
  if(NOT lib IN_LIST allowed AND NOT lib MATCHES "^ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+$")
    list(APPEND extra ${lib})
  endif()
endforeach()
if(NOT "libQt6Core.so.6" IN_LIST needed)
  message(FATAL_ERROR "${BINARY}: no NEEDED entry for libQt6Core.so.6 read (readelf said: ${out})")
endif()
if(extra)
  list(JOIN extra ", " extra)
  message(STATUS "needs libraries it must not: ${extra}")
  message(FATAL_ERROR "${BINARY} needs libraries it must not")
endif()
list(JOIN needed ", " needed)
message(STATUS "${BINARY} needs only: ${needed}")
