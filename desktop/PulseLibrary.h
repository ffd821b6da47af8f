/*
 * Keeps one list of function names and builds from it both the members of the table and, in
 * pulseLibrary(), the lookups that fill them, so the two cannot drift apart. A caller takes the
 * table from pulseLibrary(), checks it for nullptr once and then calls through its members. No
 * member needs a check of its own, because a table with a gap is not handed out.
 */
#pragma once
// The PulseAudio client library, loaded at the first sound cue rather than linked: with
// the dozen libraries it brings it would cost every program's start a few milliseconds.
// Its headers give the functions' types; the functions are reached through the table.

#include "desktop/Sound.h"

#include <pulse/pulseaudio.h>

namespace talvek::desktop {

// X is applied to one name after another with nothing between them, so the macro passed in has to
// bring its own semicolon. A function must be listed here before it can be called through the
// table. Each name is also a requirement on the installed library: adding one that an older
// library lacks makes pulseLibrary() give nullptr there, even if that function would seldom be
// called.
#define TALVEK_PULSE_FUNCTIONS(X)                                                                                      \
    X(pa_context_connect)                                                                                              \
    X(pa_context_disconnect)                                                                                           \
    X(pa_context_get_state)                                                                                            \
    X(pa_context_new)                                                                                                  \
    X(pa_context_set_state_callback)                                                                                   \
    X(pa_context_unref)                                                                                                \
    X(pa_operation_cancel)                                                                                             \
    X(pa_operation_unref)                                                                                              \
    X(pa_stream_begin_write)                                                                                           \
    X(pa_stream_connect_playback)                                                                                      \
    X(pa_stream_disconnect)                                                                                            \
    X(pa_stream_drain)                                                                                                 \
    X(pa_stream_get_state)                                                                                             \
    X(pa_stream_new)                                                                                                   \
    X(pa_stream_set_state_callback)                                                                                    \
    X(pa_stream_set_write_callback)                                                                                    \
    X(pa_stream_unref)                                                                                                 \
    X(pa_stream_write)                                                                                                 \
    X(pa_threaded_mainloop_free)                                                                                       \
    X(pa_threaded_mainloop_get_api)                                                                                    \
    X(pa_threaded_mainloop_lock)                                                                                       \
    X(pa_threaded_mainloop_new)                                                                                        \
    X(pa_threaded_mainloop_set_name)                                                                                   \
    X(pa_threaded_mainloop_start)                                                                                      \
    X(pa_threaded_mainloop_stop)                                                                                       \
    X(pa_threaded_mainloop_unlock)                                                                                     \
    X(pa_usec_to_bytes)

// The members are filled before the table is handed out as const, so threads can read the pointers
// without a lock.
struct PulseLibrary {
// For pa_context_new this declares a member pa_context_new with the pointer type of the function
// in the PulseAudio header, so a call with wrong arguments does not compile. The leading :: picks
// the global function and not the member of the same name. The operand of decltype is not
// evaluated, so naming the function here does not make the program link against the library.
#define TALVEK_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    TALVEK_PULSE_FUNCTIONS(TALVEK_PULSE_MEMBER)
#undef TALVEK_PULSE_MEMBER
};

// The library, loaded on the first call (from any thread); nullptr where it is missing or
// lacks a function, and on every later call too.
const PulseLibrary *pulseLibrary();

} // namespace talvek::desktop
