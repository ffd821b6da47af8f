#pragma once
// Files written where a slow disk costs the window nothing: one writer thread takes the
// writes in the order they are asked for and carries each out as writeBytes does (a
// temporary file renamed over the name, a symbolic link replaced rather than written
// through, a write protected file or a folder under the name refused, on the disk first
// where the write is Synced). The window thread only hands the bytes over.
//
// Two kinds of write:
// - A stored file (a received message, say) is written with a report: done runs on the
//   window thread once the file has landed or could not be written, never after its
//   context is gone. Whatever must follow the write (speaking the message) follows the
//   report, so it always finds the file written.
// - A hand-off file (a help sentence that a speech page speaks at once) is written latest
//   wins: a write of the same file still waiting takes the newer bytes in its place in the
//   queue, so a burst of sentences costs one write and an older sentence never lands after
//   a newer one. Until it has landed, readers of this program that look here get the
//   newer bytes (pendingBytes; readOrdinaryFile and readText of files/TextFiles.h and the
//   speech pages do), so a click that speaks the file right after handing it over speaks
//   the new sentence.
//
// A direct write of the same file (writeBytes, createBytes, ReplacingFile) comes after the
// background writes asked for before it: it drops a hand-off write still waiting (the
// direct one is newer) and waits for one in progress or a stored file's write, which keeps
// the order of every write of a name. Where they do not land within 30 s (a hung disk),
// the direct write goes first and they never land after it: those still waiting are
// dropped (not written), the one in progress renames nothing into place.
//
// File names are matched without regard to case, as the program folder resolves them.
//
// The writer thread starts with the first write. At the program's end
// stopBackgroundWrites() writes what is waiting, bounded in time, and ends the thread; a
// write asked for afterwards is carried out at once on the calling thread. What has not
// landed by the end of that time (a hung disk) counts as not written and never lands
// later, over what the end writes directly: the waiting writes are dropped, and the one
// the disk holds renames nothing into place when it comes back (its temporary file goes
// with it, or at the next start: removeCutTemporaries, files/TextFiles.h).

#include "files/TextFiles.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace talvek::files {

// Writes a stored file; done(true) once it has landed, done(false) when it could not be
// written (the name keeps what it held).
void writeBytesInBackground(const QString &path, const QByteArray &bytes, Durability durability, QObject *context,
                            std::function<void(bool landed)> done);

// A stored file's write for a thread that may wait (a worker, never the window's): in the
// writer's order, after every write asked for before it, as writeBytesInBackground's; the
// call returns once it has landed (true) or could not be written (false). At the program's
// end (stopBackgroundWrites) a write that has not landed in time lets its caller go (false).
bool writeBytesInOrder(const QString &path, const QByteArray &bytes, Durability durability);

// A write that decides its own file names (a new file beside others, say): write runs on
// the writer thread, in the writer's order, and tells whether it succeeded; done(that)
// follows on the window thread as for a stored file. path names what it writes for the
// order of writes (its folder, say); write must not write path itself through the direct
// writers (writeBytes, createBytes: they would wait for this very write).
void runWriteInBackground(const QString &path, std::function<bool()> write, QObject *context,
                          std::function<void(bool written)> done);

// Writes a hand-off file, latest wins (Volatile).
void replaceHandOffInBackground(const QString &path, const QByteArray &bytes);
// A speech hand-off in the line layout (writeSpeechLineFile), written in the background.
void writeSpeechLineFileInBackground(const QString &path, const QStringList &entries);

// Removes the temporary files that writes cut off (a program killed, a store cut off at
// its end, a start killed while it seeded) left in folder and the folders below it
// (files::removeCutTemporariesBelow), on the writer's thread, in the writer's order, a
// folder at a time: every start asks for it for its program folder (initProgramFolder).
void removeCutTemporariesInBackground(const QString &folder);

// The bytes of the newest hand-off write of path that has not landed yet; nullopt when
// there is none (the file on the disk is the newest).
std::optional<QByteArray> pendingBytes(const QString &path);

// The writes asked for and not yet over, reports not yet delivered included.
int backgroundWrites();

// Waits until every write asked for so far is over (landed or failed), at most timeoutMs;
// false when time ran out. Reports are delivered by the event loop afterwards.
bool waitForBackgroundWrites(int timeoutMs);

// The program's end: the waiting writes are carried out (at most timeoutMs) and the
// writer thread ends; what is not over by then is dropped (see above). Reports are no
// longer delivered.
void stopBackgroundWrites(int timeoutMs = 5000);

namespace detail {
// Called by the direct writers before they write path (see above).
void beforeDirectWrite(const QString &path);
// writeBytes without that wait: the write itself, on the calling thread. stillWanted, if
// given, is asked just before the written file is renamed into place: false drops it.
bool writeBytesHere(const QString &path, const QByteArray &bytes, Durability durability,
                    const std::function<bool()> &stillWanted = {});
} // namespace detail

} // namespace talvek::files
