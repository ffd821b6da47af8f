#pragma once
// Texts whose send failed after the contact window was closed: nobody sees a send field
// any more, so each is kept in the program folder ("<program> nicht gesendet.txt", one file
// per program) and the program's next start gives it back into the send field and says so.
// The file is written and read on the background writer (the program's end waits for it) and holds
// the texts as a JSON array of strings, oldest first. No window here.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace talvek::contact {

// The keeping file of the running program.
QString unsentTextsPath();
// Adds text to the keeping file (nothing for an empty text).
void keepUnsentText(const QString &text);
// The texts kept by an earlier run, oldest first, read on the background writer and handed
// to done on context's thread (not called when there are none); the file is removed once
// they are read.
void takeUnsentTexts(QObject *context, std::function<void(const QStringList &)> done);

} // namespace talvek::contact
