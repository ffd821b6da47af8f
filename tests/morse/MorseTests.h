#pragma once
// What the Morse window's tests start from and read back.

#include "tests/support/WindowTest.h"
#include "tests/support/WindowTestEnv.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "morse/morse.h"
#include "shell/hilfe1.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace talvek::test {

// The speech hand-off file "Hilfe.txt" of the program folder as written, or "<missing>",
// once the background writer has landed what it was given.
inline QByteArray handOffBytes()
{
    if (!files::waitForBackgroundWrites(10000))
        return QByteArray("<still being written>");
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

// The base of a Morse window test (Base: WindowTest, or BrowserTest where the browser's web
// view is scripted): the window and what the tests read back from it.
template <class Base = WindowTest>
class MorseTest : public Base {
protected:
    morse::morse &win() { return forms::form<morse::morse>(); }
    void advance(qint64 ms) { this->clock().advance(ms); }
    // The sentence the help window shows.
    static QString help() { return forms::form<shell::hilfe1>().HLabel1->caption(); }
    static QByteArray handOff() { return handOffBytes(); }
};

} // namespace talvek::test
