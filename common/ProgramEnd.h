#pragma once
// The end of the program: its end procedure, which closes its windows and ends the
// process. In talvek it is the hub's end procedure. Each program installs its own at
// start; windows other than the program's own main windows end the program only through
// here.

#include "clock/Seam.h"

namespace talvek::common {

class ProgramEnd : public Seam<ProgramEnd> {
public:
    virtual ~ProgramEnd() = default;
    // Runs the program's end procedure (once per process); it ends the process.
    virtual void endProgram() = 0;

    // Where nothing is installed (Seam<>::current()).
    static ProgramEnd &real();
};

// Ends the program through the installed end.
inline void EndProgram() { ProgramEnd::current().endProgram(); }

// Leaves the process with status 0: the event loop ends when one runs, otherwise the
// process exits at once.
void leaveProcess();

} // namespace talvek::common
