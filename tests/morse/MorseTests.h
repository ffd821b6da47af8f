#pragma once
// What the Morse window's tests start from and read back.

#include "tests/support/WindowTestEnv.h"
#include "files/ProgramFolder.h"
#include "morse/morse.h"

#include <QByteArray>
#include <QFile>

namespace talvek::test {

// The speech hand-off file "Hilfe.txt" of the program folder as written, or "<missing>".
inline QByteArray handOffBytes()
{
    QFile f(files::programFile(QStringLiteral("Hilfe.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The Morse window shown and active, its field a single blank and nothing pending.
inline morse::morse &readyMorseWindow()
{
    morse::morse &m = showActive<morse::morse>();
    m.leer_Click();
    m.Timer2->setEnabled(false);
    return m;
}

} // namespace talvek::test
