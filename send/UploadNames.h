#pragma once
// The temporary names of uploads in a message folder.
//
// An upload is stored under "<name>.<sender>-<n>.part" and renamed over <name> when it is
// whole; where the server does not rename over a file, the old message waits under
// "<name>.<sender>-<n>.old" until the new one stands. <sender> is the sending session's
// own field, "<process number>-<host>-<random>": the host's letters and digits and 16 hex
// digits drawn when the session is made, so that no other session, process or computer
// has it (two computers may both run a sender as process 1). <n> counts the session's
// uploads.
//
// Senders of earlier versions used "<name>.<process number>-<n>.part" (and ".old"). Such a
// name is never this session's own; it is recognised as another sender's, to be judged by
// its age. The new form never matches the earlier one (its field holds three '-'), so those
// senders leave the new names alone.

#include <QString>

namespace talvek::send {

struct TemporaryName {
    enum Kind { None, Part, Backup };
    Kind kind = None;
    QString target; // the message file the name stands for
    QString sender; // the sender field as a whole: "<pid>-<host>-<random>", "<pid>" in the earlier form
};

// The sender field of a process number, a host name (only its ASCII letters and digits
// are kept, at most 32; "host" where none is left) and a random number.
QString senderField(qint64 pid, const QString &host, quint64 random);
// A new field for a session of this process: its number, the machine's host name and a
// random number from the system's generator.
QString newSenderField();

// "<target>.<sender>-<n>.part" or ".old".
QString temporaryName(const QString &target, const QString &sender, int n, TemporaryName::Kind kind);
// What a name in a message folder is: kind None for every name that is not a temporary
// name of an upload, in either form.
TemporaryName parseTemporaryName(const QString &name);

} // namespace talvek::send
