# The suite's run-time Debian packages: the "# run" section of tools/debian-packages.txt
# (up to the next one-word heading such as "# servers" or "# tests"). Systemtest installs
# only these; the data's "Pakete.txt" names them all.
#
# talvek_run_packages(<out_var>) sets out_var to the packages, in the list's order; a
# changed list configures the build again.
function(talvek_run_packages out_var)
  set(list_file ${PROJECT_SOURCE_DIR}/tools/debian-packages.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(in_run FALSE)
  set(packages "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^# ([a-z]+)$")
      if(CMAKE_MATCH_1 STREQUAL "run")
        set(in_run TRUE)
      else()
        set(in_run FALSE)
      endif()
    elseif(in_run AND NOT line STREQUAL "" AND NOT line MATCHES "^#")
      # A package name as Debian allows it: it goes into a command line and into C++.
      if(NOT line MATCHES "^[a-z0-9][a-z0-9+.-]+$")
        message(FATAL_ERROR "tools/debian-packages.txt: \"${line}\" is not a Debian package name")
      endif()
      list(APPEND packages ${line})
    endif()
  endforeach()
  if(NOT packages)
    message(FATAL_ERROR "tools/debian-packages.txt has no packages in its \"# run\" section")
  endif()
  list(REMOVE_DUPLICATES packages)
  set(${out_var} ${packages} PARENT_SCOPE)
endfunction()

# The line a user types to install packages (the same as installCommandLine() in
# systemtest/Installer.cpp).
function(talvek_install_command_line out_var)
  list(JOIN ARGN " " joined)
  set(${out_var} "sudo apt-get install -y --no-install-recommends ${joined}" PARENT_SCOPE)
endfunction()
