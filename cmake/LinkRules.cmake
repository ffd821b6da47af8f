# The link rules of the suite's programs, checked when the build is generated.
#
# Window libraries say whose windows they hold with the target property TALVEK_PROGRAM:
#   talvek   - talvek's windows (talvek_windows)
#   contact  - the contact programs' windows (one library for both variants); the contact
#              programs' executables carry it too, and so do their tests' support and
#              window tests (tests/support/CMakeLists.txt, talvek_window_test)
#   shared   - windows that two programs show
# and the web view's library (the only one that may link Qt WebEngine) says so with
# TALVEK_WEBVIEW ON.
#
# talvek_check_link_rules() fails the configuration when
#   - the link closure of a target marked contact or shared holds a target marked talvek
#     (a contact program would carry talvek's windows), or
#   - a target other than the web view's links a Qt WebEngine library itself.
# Call it once, at the end of the top-level CMakeLists.txt, when every target is made.

define_property(TARGET PROPERTY TALVEK_PROGRAM
  BRIEF_DOCS "Whose windows the library holds: talvek, contact or shared."
  FULL_DOCS "Checked by talvek_check_link_rules().")
define_property(TARGET PROPERTY TALVEK_WEBVIEW
  BRIEF_DOCS "The web view's library, the only one that may link Qt WebEngine."
  FULL_DOCS "Checked by talvek_check_link_rules().")

# The targets made in dir and the folders below it, into out_var.
function(_talvek_targets_below dir out_var)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _talvek_targets_below("${sub}" sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# What target links itself (its link libraries and its usage requirements), as target
# names where they are targets; generator expressions other than $<LINK_ONLY:...> are left out.
function(_talvek_direct_links target out_var)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(type ${target} TYPE)
  set(items "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND items ${own})
    endif()
  endif()
  get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
  if(usage)
    list(APPEND items ${usage})
  endif()
  set(links "")
  foreach(item IN LISTS items)
    if(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
      set(item "${CMAKE_MATCH_1}")
    elseif(item MATCHES "\\$<")
      continue()
    endif()
    if(TARGET "${item}")
      get_target_property(item_aliased "${item}" ALIASED_TARGET)
      if(item_aliased)
        set(item ${item_aliased})
      endif()
    endif()
    list(APPEND links "${item}")
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out_var} ${links} PARENT_SCOPE)
endfunction()

# The targets of the suite in target's link closure (target itself excluded), into
# out_var; imported targets are not walked into.
function(_talvek_link_closure target out_var)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    _talvek_direct_links(${current} links)
    foreach(link IN LISTS links)
      if(TARGET "${link}" AND NOT link IN_LIST seen AND NOT link STREQUAL target)
        get_target_property(imported "${link}" IMPORTED)
        list(APPEND seen "${link}")
        if(NOT imported)
          list(APPEND todo "${link}")
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(talvek_check_link_rules)
  _talvek_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(errors "")
  foreach(target IN LISTS targets)
    get_target_property(program ${target} TALVEK_PROGRAM)
    if(program STREQUAL "contact" OR program STREQUAL "shared")
      _talvek_link_closure(${target} closure)
      foreach(dep IN LISTS closure)
        get_target_property(dep_program ${dep} TALVEK_PROGRAM)
        if(dep_program STREQUAL "talvek")
          string(APPEND errors "\n  ${target} (${program} windows) links talvek's windows (${dep})")
        endif()
      endforeach()
    endif()
    get_target_property(webview ${target} TALVEK_WEBVIEW)
    if(NOT webview)
      _talvek_direct_links(${target} links)
      foreach(link IN LISTS links)
        if(link MATCHES "WebEngine")
          string(APPEND errors "\n  ${target} links ${link}: only the web view's library may link Qt WebEngine")
        endif()
      endforeach()
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "Talvek link rules broken:${errors}")
  endif()
endfunction()
