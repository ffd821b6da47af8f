# One line of cues.txt, read alike by CMakeLists.txt (which cues there are) and by
# make-cue.cmake (what one cue is):
#   talvek_cue_line(<line> <name-var> <kind-var> <spec-var>)
# sets the three parts of a line "<name> | <kind> | <spec>", blanks around them taken off;
# the name is empty for a comment and a line without "|", kind and spec for a line short of
# its second "|".
function(talvek_cue_line line name_var kind_var spec_var)
  set(name "")
  set(kind "")
  set(spec "")
  if(NOT line MATCHES "^[ \t]*#" AND line MATCHES "^([^|]*)\\|")
    string(STRIP "${CMAKE_MATCH_1}" name)
    if(line MATCHES "^[^|]*\\|([^|]*)\\|(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" kind)
      string(STRIP "${CMAKE_MATCH_2}" spec)
    endif()
  endif()
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${kind_var} "${kind}" PARENT_SCOPE)
  set(${spec_var} "${spec}" PARENT_SCOPE)
endfunction()
