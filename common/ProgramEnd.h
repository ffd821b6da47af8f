#pragma once
// The end of the program: its end procedure, which closes its windows and ends the
// process. In talvek it is the hub's end procedure. Each program installs its own at
// start; windows other than the program's own main windows end the program only through
// here.

namespace talvek::common {

class ProgramEnd {
public:
    virtual ~ProgramEnd() = default;
    // Runs the program's end procedure (once per process); it ends the process.
    virtual void endProgram() = 0;

    // The end in use: the one the program installed; without one, the process ends at
    // once (leaveProcess).
    static ProgramEnd &current();
    // Installs an end (not owned); nullptr goes back to the plain one.
    static void install(ProgramEnd *end);
};

// Ends the program through the installed end.
inline void EndProgram() { ProgramEnd::current().endProgram(); }

// Leaves the process with status 0: the event loop ends when one runs, otherwise the
// process exits at once.
void leaveProcess();

} // namespace talvek::common
