/* Added to the linker's own script (INSERT keeps its default layout): the name tables that
   GCC writes beside split debug information into every object are left out of what is
   linked. Each object carries the names of every type its headers declare, so linked
   together they made up most of a test binary. Debuggers read the names from the .dwo
   files. */
SECTIONS
{
  /DISCARD/ : { *(.debug_gnu_pubnames) *(.debug_gnu_pubtypes) }
}
INSERT AFTER .comment;
