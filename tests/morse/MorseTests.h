#pragma once
// What the Morse window's tests read back.

#include "files/ProgramFolder.h"

#include <QByteArray>
#include <QFile>

namespace talvek::test {

// The speech hand-off file "Hilfe.txt" of the program folder as written, or "<missing>".
inline QByteArray handOffBytes()
{
    QFile f(files::programFile(QStringLiteral("Hilfe.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace talvek::test
