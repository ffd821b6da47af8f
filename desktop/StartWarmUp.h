#pragma once
// The part of a program's start that needs neither a window nor the application object,
// done on a thread of its own while the window thread makes the application object (most
// of that time it waits for the window system): the font configuration is read, the
// program's own preparations run, and the window system's plug-in, the picture readers and
// the libraries the program names are loaded; once the application object is there, the
// session bus is connected. Each is what the window thread would otherwise do itself at its
// first need; whatever the thread has not finished by then the window thread simply does as
// before, so nothing changes in what the program does, only when the work is done.
//
// Made as the first thing in main(), before the application object; its end waits for its
// threads (they are done within milliseconds of the start).

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace talvek::desktop {

class StartWarmUp {
public:
    struct Options {
        // The picture readers' plug-ins: for a program that shows pictures from files as it
        // starts (the first picture read loads all of them).
        bool pictureReaders = false;
        // The program's own preparations that need no window, run right after the font
        // configuration is read (the window fonts' files, say); each must be safe to run
        // again, or to wait for, on the window thread.
        std::vector<std::function<void()>> tasks;
        // Libraries the program loads at their first use (the sound cues'), loaded last.
        std::vector<std::string> libraries;
    };
    explicit StartWarmUp(Options options);
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

    // Once the application object is made: the connection to the session bus, which Qt's
    // accessibility bridge asks for at the first control and waits for, is made on a
    // thread too (where the bus does not answer, the end waits as long as the bus library
    // waits for an answer).
    void applicationMade();

private:
    std::thread m_thread;
    std::thread m_bus;
};

} // namespace talvek::desktop
