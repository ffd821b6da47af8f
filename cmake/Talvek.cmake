# Helpers shared by every folder of the suite.

# talvek_test(NAME <name> SOURCES <files...> LIBS <libs...> [LABELS <extra labels...>])
# One Qt Test binary, registered with CTest. Its first label is the folder it lives in
# below tests/ (forms, common, ...); extra labels such as x11 or e2e follow.
# Tests run on Qt's offscreen platform unless they carry the x11 label, in which case
# they use the shared X server named by TALVEK_TEST_DISPLAY (set by tools/run-tests), one
# such test at a time.
function(talvek_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  talvek_test_run(NAME ${T_NAME} TARGET ${T_NAME} LABELS ${T_LABELS})
endfunction()

# talvek_window_test(NAME <name> [X11] SOURCES <files...> [PROGRAM <program>] [LIBS <libs...>]
#                    [LABELS <extra labels...>])
# A test of windows, as talvek_test: linked with the test support of the program whose
# windows it shows (tests/support/CMakeLists.txt: talvek_test_support_<program>, which
# brings that program's windows; PROGRAM is talvek, contact, starter or systemtest, talvek
# when not given), built after the installed data its program folder starts from. X11
# runs it on the shared X server (label x11), otherwise it runs offscreen. A test of the
# contact programs', the starter's or the system test's windows is held to their link
# rules: it must not link talvek's windows.
function(talvek_window_test)
  cmake_parse_arguments(W "X11" "NAME;PROGRAM" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT W_PROGRAM)
    set(W_PROGRAM talvek)
  endif()
  if(NOT TARGET talvek_test_support_${W_PROGRAM})
    message(FATAL_ERROR "talvek_window_test(${W_NAME}): no test support for the program ${W_PROGRAM}")
  endif()
  if(W_X11)
    list(PREPEND W_LABELS x11)
  endif()
  talvek_test(NAME ${W_NAME} SOURCES ${W_SOURCES} LIBS talvek_test_support_${W_PROGRAM} ${W_LIBS} LABELS ${W_LABELS})
  add_dependencies(${W_NAME} talvek_data)
  # The link rules (cmake/LinkRules.cmake) hold for the test as for its program.
  get_target_property(program talvek_test_support_${W_PROGRAM} TALVEK_PROGRAM)
  if(program)
    set_target_properties(${W_NAME} PROPERTIES TALVEK_PROGRAM ${program})
  endif()
endfunction()

# talvek_test_run(NAME <name> TARGET <test binary> [ENV <VAR=value...>] [LABELS <extra labels...>])
# A CTest run of a test binary made by talvek_test (talvek_test registers its first run
# itself); further runs of the same binary carry their own environment, such as a screen
# of another scale. Labels, platform and the x11 lock as for talvek_test; ENV may name a
# QT_QPA_PLATFORM of its own (the offscreen platform with a screen configuration).
function(talvek_test_run)
  cmake_parse_arguments(T "" "NAME;TARGET" "ENV;LABELS" ${ARGN})
  get_filename_component(area "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  add_test(NAME ${T_NAME} COMMAND ${T_TARGET})
  set(env "TALVEK_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "TALVEK_DATA_DIR=${PROJECT_BINARY_DIR}/data/install")
  set(platform ${T_ENV})
  list(FILTER platform INCLUDE REGEX "^QT_QPA_PLATFORM=")
  list(FILTER T_ENV EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  if(NOT platform)
    if("x11" IN_LIST T_LABELS)
      set(platform "QT_QPA_PLATFORM=xcb")
    else()
      set(platform "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  list(APPEND env ${platform} ${T_ENV})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${area};${T_LABELS}"
    ENVIRONMENT "${env}"
    TIMEOUT 300)
  # The x11 tests share one X server's pointer, keyboard focus and stacking: one at a time.
  if("x11" IN_LIST T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK shared_x_server)
  endif()
endfunction()

# Installs a program's desktop entry into share/applications with its Exec line naming the
# installed program by its full path, so that a menu entry starts it whatever the prefix
# (given to `cmake --install --prefix` only at install time) and whether or not its bin
# folder is on PATH. The path is quoted as desktop entries want it: inside double quotes a
# backslash, double quote, backquote and dollar sign are escaped, the backslashes once more
# for the value, and a per cent sign is doubled.
function(talvek_install_desktop_entry program entry)
  get_filename_component(entry "${entry}" ABSOLUTE)
  install(CODE "
    set(_exe \"\${CMAKE_INSTALL_PREFIX}/bin/${program}\")
    string(REPLACE \"\\\\\" \"\\\\\\\\\" _q \"\${_exe}\")
    string(REPLACE \"\\\"\" \"\\\\\\\"\" _q \"\${_q}\")
    string(REPLACE \"`\" \"\\\\`\" _q \"\${_q}\")
    string(REPLACE \"\\\$\" \"\\\\\\\$\" _q \"\${_q}\")
    string(REPLACE \"\\\\\" \"\\\\\\\\\" _q \"\${_q}\")
    string(REPLACE \"%\" \"%%\" _q \"\${_q}\")
    file(READ \"${entry}\" _text)
    string(FIND \"\${_text}\" \"\\nExec=${program}\\n\" _at)
    if(_at LESS 0)
      message(FATAL_ERROR \"${entry} has no line Exec=${program}\")
    endif()
    string(REPLACE \"\\nExec=${program}\\n\" \"\\nExec=\\\"\${_q}\\\"\\n\" _text \"\${_text}\")
    set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
    file(MAKE_DIRECTORY \"\${_dir}\")
    message(STATUS \"Installing: \${_dir}/${program}.desktop\")
    file(WRITE \"\${_dir}/${program}.desktop\" \"\${_text}\")
  ")
endfunction()

# talvek_sanitized_program(<name> SOURCES <files...> LAYERS <targets...>)
# A small test program of its own, built with AddressSanitizer and UBSan from its sources and
# the sources of the suite's layers it stands on (so that the layers are instrumented too).
# Where the compiler cannot build with the sanitizers, it says so and makes nothing: callers
# ask if(TARGET <name>).
function(talvek_sanitized_program name)
  cmake_parse_arguments(S "" "" "SOURCES;LAYERS" ${ARGN})
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-fsanitize=address,undefined")
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
  check_cxx_source_compiles("int main() { return 0; }" TALVEK_HAVE_SANITIZERS)
  if(NOT TALVEK_HAVE_SANITIZERS)
    message(STATUS "${name} left out: the compiler cannot build with -fsanitize=address,undefined")
    return()
  endif()
  set(sources ${S_SOURCES})
  foreach(layer ${S_LAYERS})
    get_target_property(layer_dir ${layer} SOURCE_DIR)
    get_target_property(layer_sources ${layer} SOURCES)
    foreach(source ${layer_sources})
      list(APPEND sources ${layer_dir}/${source})
    endforeach()
  endforeach()
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${flags})
  target_link_options(${name} PRIVATE ${flags})
endfunction()
