# The compiler warnings of the suite's build, and of the fuzz project (fuzz/), which builds
# the same sources with clang: -Wall -Wextra, but not for struct members a designated
# initialiser leaves at their defaults (the controls' option structs are written that way on
# purpose). TALVEK_WERROR=ON (as CI builds) makes every warning an error.
option(TALVEK_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
if(TALVEK_WERROR)
  add_compile_options(-Werror)
endif()
