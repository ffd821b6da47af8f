# The Qt and standard library headers that most of the suite's sources include, compiled
# once for the whole build (target talvek_precompiled) and used by every target of the
# suite's own that builds on Qt: parsing them was most of each object's compile time. The
# suite's targets compile with the same flags (-fPIC from Qt for all), which a shared
# precompiled header needs; where a target's flags differ (the sanitized programs), it
# parses the headers itself. TALVEK_PCH=OFF builds without it.
#
# With ccache, a compile that uses the precompiled header is cached under the sloppiness
# that ccache asks for it (pch_defines, time_macros, include_file_mtime,
# include_file_ctime), given to ccache by the launcher of each target that uses the
# header. In place of the precompiled header, which GCC never writes the same twice,
# ccache hashes a sum of what it stands for (cmake/PrecompiledSum.cmake), so that a new
# build folder finds the objects that other folders put into the cache.
option(TALVEK_PCH "Compile the common Qt headers once for the whole build" ON)

if(TALVEK_PCH)
  # GCC uses a precompiled header only where every macro given when it was compiled is
  # given alike, and _REENTRANT (which -pthread and some pkg-config flags set) as well: the
  # header is compiled with Qt Core's macros alone, Gui's and Widgets' headers found
  # through their folders, and _REENTRANT is given to every compile.
  add_compile_definitions(_REENTRANT)
  add_library(talvek_precompiled STATIC ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
  target_link_libraries(talvek_precompiled PRIVATE Qt6::Core)
  target_include_directories(talvek_precompiled SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(talvek_precompiled PRIVATE
    <algorithm> <functional> <map> <memory> <optional> <string> <vector>
    <QAction> <QApplication> <QByteArray> <QClipboard> <QCoreApplication> <QDir> <QEvent>
    <QFile> <QFileInfo> <QHash> <QImage> <QKeyEvent> <QLineEdit> <QList> <QMenu>
    <QMouseEvent> <QObject> <QPainter> <QPointer> <QRegularExpression> <QScrollBar>
    <QSet> <QString> <QStringList> <QUrl> <QWidget>)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(TALVEK_PCH_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=true ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(talvek_precompiled PROPERTIES CXX_COMPILER_LAUNCHER "${TALVEK_PCH_LAUNCHER}")
    # The sum that ccache hashes for the precompiled header (cmake/PrecompiledSum.cmake).
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/talvek_precompiled.dir)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
    list(JOIN flags "\n" flags)
    file(GENERATE OUTPUT ${dir}/precompiled-args.txt CONTENT "${flags}
-std=c++20
-fPIC
-D$<JOIN:$<TARGET_PROPERTY:talvek_precompiled,COMPILE_DEFINITIONS>,\n-D>
-I$<JOIN:$<TARGET_PROPERTY:talvek_precompiled,INCLUDE_DIRECTORIES>,\n-I>
")
    add_custom_command(TARGET talvek_precompiled POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DARGS=${dir}/precompiled-args.txt
        -DHEADER=${dir}/cmake_pch.hxx -DBINARY_DIR=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/PrecompiledSum.cmake
      VERBATIM)
  endif()
endif()

# Every target below the given folders that builds on Qt (links a Qt or suite target) and
# compiles with the suite's common flags uses the precompiled header.
function(talvek_use_precompiled_headers dir)
  if(NOT TALVEK_PCH)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY)$"
       OR t STREQUAL "talvek_precompiled")
      continue()
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(options MATCHES "-fsanitize" OR NOT libs MATCHES "(^|;)(Qt6::|talvek_)")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM talvek_precompiled)
    if(TALVEK_PCH_LAUNCHER)
      set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${TALVEK_PCH_LAUNCHER}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    talvek_use_precompiled_headers(${sub})
  endforeach()
endfunction()
