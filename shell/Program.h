#pragma once
// The start and the end of the program talvek.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace talvek::shell {

// The start of the program, in this order: the tray window with its icon; on the first
// start of an installation the empty role files "Gast.txt", "user1.txt" and "user2.txt";
// the hub window shown (its load step first); on the first start, afterwards, "Foto.bmp"
// in the current folder, an empty "favo.txt" and the help window shown.
// Needs the program folder (files::initProgramFolder) to be ready.
void startProgram();

// Whether this is the first start of the installation: the program folder has no
// "favo.txt" yet (the first start writes it).
bool isFirstStart();

// A picture of the program folder's pictures/ ("hub.png"); a null image when missing.
QImage programPicture(const QString &name);
// The pictures the program's start reads, in the order the hub and the hidden units first
// ask for them: what StartPictures unpacks ahead. Not the program's picture: the tray
// window asks for it before any could be unpacked, and would wait for all of them.
QStringList startPictureNames();

// Marks the start of the end procedure: true the first time in the process, false ever
// after, so that every way of ending runs the procedure once.
bool beginEnd();
bool endBegun();

// Ends the process at once: the last step of the end procedure. The real end leaves the
// event loop with status 0 (or exits at once when no loop runs); tests replace it.
void endProcess();
// Replaces the process end (nullptr: the real one again).
void setProcessEnd(std::function<void()> end);
// Forgets that the end procedure ran (tests only).
void resetEnd();

} // namespace talvek::shell
