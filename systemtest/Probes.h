#pragma once
// Asks the services of the running session whether they answer. Each probe waits at most
// timeoutMs and never hangs on a service that accepts and stays silent. The result is the
// address that answered, in a form a user can read ("unix:/run/user/1000/pulse/native",
// ":0", "localhost:631"), or empty when none did.
//
// The probes speak the services' own wire protocols over plain sockets, so that the
// system test needs none of the client libraries whose absence it may have to report.

#include <QProcessEnvironment>
#include <QString>

namespace talvek::systemtest {

// A sound server (PulseAudio or PipeWire's PulseAudio service: $PULSE_SERVER, else
// $XDG_RUNTIME_DIR/pulse/native), else an ALSA playback device listed in root's
// proc/asound/pcm.
QString probeSound(const QProcessEnvironment &env, const QString &root, int timeoutMs);

// The X server that $DISPLAY names (X11 or XWayland): it answers the connection setup.
QString probeDisplay(const QProcessEnvironment &env, int timeoutMs);

// The accessibility bus: $AT_SPI_BUS_ADDRESS, else the address the session bus's
// org.a11y.Bus gives; it answers the bus's authentication.
QString probeAccessibilityBus(const QProcessEnvironment &env, int timeoutMs);

// The CUPS server ($CUPS_SERVER, else /run/cups/cups.sock, else localhost:631): it
// answers an HTTP request. No printer is needed.
QString probeCups(const QProcessEnvironment &env, int timeoutMs);

} // namespace talvek::systemtest
