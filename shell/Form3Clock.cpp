// The clock and date labels (kept current by Timer7 from the suite's clock, read aloud on
// a click), "uhrdatum", which speaks both, and the small labels beside them: "Tipps:" and
// "K1>", which hands the focus to the address box.

#include "shell/Form3.h"

#include "clock/Clock.h"
#include "clock/Timer.h"
#include "shell/hilfe1.h"

namespace talvek::shell {

using namespace talvek::forms;

namespace {

const QString kTips = QStringLiteral(
    "In diesem Fenster kann der Mausbereich mit der F12 Taste eingeschränkt werden! Die Einschränkung kann "
    "dann wider mit der F10 Taste aufgehoben werden! In der Zentrale-Empfangseinheit kann der Mausbereich mit "
    "den selben Tasten eingeschränkt werden! So auch in der Sende-Einheit! Und im  Maus-Tastatur Fenster! "
    "Zwischenablage überwachen: [F9]..Text Hilfefenster Automatisch lesen [Ein F11.. Aus F8 Taste].");
const QString kFavouriteOfChannel1 = QStringLiteral("Lese denn Adressenfavorit  von Kanal 1. Standardmäßig als Gast.");

} // namespace

void Form3::wireClock()
{
    // Ten ticks a second keep the shown time about a tenth of a second behind the clock at most; a
    // one-second interval could visibly skip a second.
    Timer7->setInterval(100);
    on(Timer7, &talvek::Timer::timeout, [this] {
        // One reading feeds both labels, so around midnight 23:59:59 cannot end up beside the next
        // day's date.
        const QDateTime now = talvek::clock().localDateTime();
        uhr1->setCaption(now.toString(QStringLiteral("HH:mm:ss")));
        datum1->setCaption(now.toString(QStringLiteral("dd.MM.yyyy")));
    });
    on(uhr1, &Label::Click, [this] {
        // speakMiddleText speaks Label1, so the time must be put there first; otherwise the hover
        // sentence set below would be read out instead.
        Label1->setCaption(uhr1->caption());
        speakMiddleText();
    });
    on(datum1, &Label::Click, [this] {
        Label1->setCaption(datum1->caption());
        speakMiddleText();
    });
    on(uhr1, &Label::MouseMove, [this] {
        // The help sentence carries the time as it stood at this mouse move, while Label1 gets the
        // sentence alone.
        ShowHelpText(QStringLiteral("Mit Klick lese Ich die Uhrzeit!........") + uhr1->caption());
        Label1->setCaption(QStringLiteral(" Mit Klick lese Ich die Uhrzeit!"));
    });
    on(datum1, &Label::MouseMove, [this] {
        ShowHelpText(QStringLiteral("Mit Klick lese Ich das Datum!......") + datum1->caption());
        Label1->setCaption(QStringLiteral(" Mit Klick lese Ich das Datum! "));
    });
    on(uhrdatum, &CommandButton::Click, [this] {
        // Built from the captions, not from a new clock reading: 14:05:09 and 01.02.2030 give
        // "14:05:09Uhr.    01.02.2030".
        Label1->setCaption(uhr1->caption() + QStringLiteral("Uhr.    ") + datum1->caption());
        speakMiddleText();
    });

    // Sets no text itself: it relies on the mouse move below having put the tips into Label1, and
    // speaks whatever stands there.
    on(Label19, &Label::Click, [this] { speakMiddleText(); });
    on(Label19, &Label::MouseMove, [this] {
        Label1->setCaption(kTips);
        ShowHelpText(kTips);
    });
    on(Label26, &Label::Click, [this] { Combo1->setFocus(Qt::OtherFocusReason); });
    on(Label26, &Label::MouseMove, [this] {
        ShowHelpText(kFavouriteOfChannel1);
        Label1->setCaption(kFavouriteOfChannel1);
    });
}

} // namespace talvek::shell
