# cmake -DCOMPILER=<c++> -DARGS=<file of compiler arguments> -DHEADER=<cmake_pch.hxx>
#       -DBINARY_DIR=<build folder> -P PrecompiledSum.cmake
# Writes <HEADER>.gch.sum, which ccache hashes in place of the precompiled header itself
# (CCACHE_PCH_EXTSUM): GCC never writes the same precompiled header twice, so without it
# a new build folder could not use the objects that another folder put into the cache.
# The sum is made of what the header stands for: the compiler and the headers' text as
# the precompiled header's own flags preprocess them.
file(STRINGS "${ARGS}" args)
# The build folder's own include folders (automoc's) hold none of the headers, and would
# make the sum differ from folder to folder.
set(kept)
foreach(arg IN LISTS args)
  string(FIND "${arg}" "-I${BINARY_DIR}/" at)
  if(NOT at EQUAL 0)
    list(APPEND kept "${arg}")
  endif()
endforeach()
set(args ${kept})
execute_process(COMMAND "${COMPILER}" --version OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${COMPILER}" ${args} -E -P -x c++ -include "${HEADER}" /dev/null
  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
string(SHA256 sum "${version}\n${args}\n${text}")
file(WRITE "${HEADER}.gch.sum.new" "${sum}\n")
file(RENAME "${HEADER}.gch.sum.new" "${HEADER}.gch.sum")
