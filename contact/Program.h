#pragma once
// The start and the end of a contact program around its event loop, shared by the
// executable and by whatever else runs the program as a user meets it. The program folder
// must be ready (files::initProgramFolder) before the start.
namespace talvek::contact {

// The window title, the program services (help, speech page, end) and the contact window,
// shown; the program then runs until the contact window goes.
void startContactProgram();

// After the event loop: no fetch answer comes into a window that is going, every window is
// destroyed, the program services are removed.
void endContactProgram();

} // namespace talvek::contact
