#pragma once
// Every window of the suite, and the layout states in which a window shows controls that
// its load step leaves out of view: one list for the checks that go over every window (the
// fit of captions, the look on the X server). A new window joins by one line in kWindows;
// a new layout state by one function and one line in everyWindowState().

#include "addresses/Adressen.h"
#include "addresses/BuchAA.h"
#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "browser/mauszeiger.h"
#include "browser/tast.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1.h"
#include "contact/Hilfe2.h"
#include "contact/Klingel2.h"
#include "contact/frmAdressen.h"
#include "forms/Form.h"
#include "morse/morse.h"
#include "receive/Klingel1.h"
#include "receive/TextWindows.h"
#include "receive/RecordingStore.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "send/user.h"
#include "shared/FotoF.h"
#include "shell/Form3.h"
#include "shell/Logox4.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "shell/zeichen.h"
#include "starter/erste.h"
#include "systemtest/Components.h"
#include "systemtest/Form1.h"
#include "systemtest/Form2.h"
#include "translate/Speaking.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTest>
#include <functional>

namespace talvek::test::catalog {

struct WindowClass {
    const char *name; // the class name, as the window's header declares it
    forms::Form &(*create)();
};

template <class T>
forms::Form &create()
{
    return forms::form<T>();
}

// Every window class of the suite.
inline const WindowClass kWindows[] = {
    {"Form3", create<shell::Form3>},
    {"zeichen", create<shell::zeichen>},
    {"hilfe1", create<shell::hilfe1>},
    {"homeoeffnen", create<shell::homeoeffnen>},
    {"Logox4", create<shell::Logox4>},
    {"vergleich", create<receive::vergleich>},
    {"vergleich2", create<receive::vergleich2>},
    {"F3", create<receive::F3>},
    {"F4", create<receive::F4>},
    {"Klingel1", create<receive::Klingel1>},
    {"Klingel2", create<contact::Klingel2>}, // the doorbell window of the contact programs
    {"Gast1", create<send::Gast1>},
    {"Adressen", create<addresses::Adressen>},
    {"uebersetzer", create<translate::uebersetzer>},
    {"TextUeberA", create<translate::TextUeberA>},
    {"Speaking", create<translate::Speaking>},
    {"Browser1B", create<browser::Browser1B>},
    {"Zwischablage", create<browser::Zwischablage>},
    {"Lupe", create<browser::Lupe>},
    {"morse", create<morse::morse>},
    {"tast", create<browser::tast>},
    {"mauszeiger", create<browser::mauszeiger>},
    {"BuchAA", create<addresses::BuchAA>},
    {"user", create<send::user>},
    {"FotoF", create<send::FotoF>},
    {"Gast1", create<contact::Gast1>}, // the contact window of Talvek-NR
    {"Hilfe2", create<contact::Hilfe2>},
    {"frmAdressen", create<contact::frmAdressen>}, // the address-number book
    {"erste", create<starter::erste>}, // the window of Start-Talvek
    {"Form1", create<systemtest::Form1>}, // the window of Systemtest
    {"Form2", create<systemtest::Form2>}, // the copy window of Systemtest
};

// The windows of kWindows that Talvek-OT builds differently (contact/ContactVariant.h);
// their names carry the suffix kTalvekOt after the window's name where a check names them.
inline const char *const kTalvekOtWindows[] = {"Klingel2", "frmAdressen"};
inline constexpr const char *kTalvekOt = " (Talvek-OT)";

// The first window class of that name (send's Gast1 before the contact window's).
inline const WindowClass *windowClass(const QString &name)
{
    for (const WindowClass &w : kWindows)
        if (name == QLatin1String(w.name))
            return &w;
    return nullptr;
}

// The part of w that its window shows, in the window's coordinates (empty: none).
inline QRect shownPart(const QWidget *w, const QWidget *window)
{
    QRect r = w->rect();
    for (const QWidget *c = w; c != window; c = c->parentWidget()) {
        r.translate(c->pos());
        r &= c->parentWidget()->rect();
    }
    return r;
}

inline bool isShown(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window) && !shownPart(w, window).isEmpty();
}

// --- layout states beyond the loaded window ---

// The hub's options frame lies below the window until it is opened (at top 65 px).
inline shell::Form3 &openHubOptions()
{
    auto &hub = forms::form<shell::Form3>();
    hub.ensurePolished();
    hub.Frame1->move(hub.Frame1->x(), 65);
    return hub;
}

// The whole-text translator's country frame, hidden after the load, opened by "Land?" over
// the result panel.
inline translate::TextUeberA &openTextTranslatorCountryFrame()
{
    auto &w = forms::form<translate::TextUeberA>();
    w.ensurePolished();
    w.land1->press();
    return w;
}

// The recording unit's tall layout, with recording switched on (the red label over the
// yellow one) and the folder view open. A recording of the store lies in its folder, so
// the recordings list shows a real name (selected, as "Aufzeichnung" leaves it) and the
// name box shows it too.
inline const QString kShownRecording = QStringLiteral("01.12.2026.10.UR00+01.txt");
inline receive::vergleich2 &openRecordingUnitTall()
{
    const receive::RecordingStore store;
    if (!QFileInfo::exists(store.recordingPath(kShownRecording)))
        store.write(QStringLiteral("Hallo"), QDateTime(QDate(2026, 12, 1), QTime(10, 0, 1)));
    auto &w = forms::form<receive::vergleich2>();
    w.Aufzeichenung->press();
    w.Option2->setValue(true);
    w.kasten->press();
    w.ensurePolished();
    return w;
}

// The Morse window's letter area (the window 8235 twips high) with the letterhead frame
// brought up above the letter by "Kopfzeile".
inline morse::morse &openMorseLetter()
{
    auto &w = forms::form<morse::morse>();
    w.setOuterHeight(8235);
    w.kopf->press();
    w.ensurePolished();
    return w;
}

// The copy window after "mehr..": its instruction and its two boxes in view.
inline systemtest::Form2 &openCopyWindowEnlarged()
{
    auto &w = forms::form<systemtest::Form2>();
    w.ensurePolished();
    w.Label6->Click();
    return w;
}

// The system test's report with every component found, or every one missing (every mark,
// message and remedy the evaluation shows), the start frame gone and the window enlarged
// to show its result boxes.
inline systemtest::Form1 &openSystemtestReport(const QStringList &missing)
{
    auto &w = forms::form<systemtest::Form1>();
    QList<systemtest::Finding> findings;
    for (const systemtest::Component &c : systemtest::components()) {
        const bool found = !missing.contains(c.box);
        systemtest::Finding f{c.box, found, {}, {}};
        if (found)
            f.detail = c.key.startsWith(u'[') ? c.key + QStringLiteral(" unix:path=/run/user/1000/at-spi/bus_0")
                                              : QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/") + c.key;
        else if (c.box == QLatin1String("Text15"))
            f.missingParts = QStringList{QStringLiteral("Seiten"), QStringLiteral("Sounds")};
        else if (c.box == QLatin1String("Text5")) // the hint line shows the browser's command
            f.missingParts = QStringList{QStringLiteral("xdg-open"), QStringLiteral("Browser")};
        findings << f;
    }
    w.applyFindings(findings);
    w.Frame3->setVisible(false);
    w.Label27->Click();
    w.ensurePolished();
    return w;
}

// The same with every component found, or every one missing.
inline systemtest::Form1 &openSystemtestReport(bool found)
{
    QStringList all;
    if (!found)
        for (const systemtest::Component &c : systemtest::components())
            all << c.box;
    return openSystemtestReport(all);
}

// The system test's report with xdg-open missing, after its runtime installer could not
// start: the hint line holds what happened and the command to type.
inline systemtest::Form1 &openSystemtestInstallFailed()
{
    auto &w = openSystemtestReport(QStringList{QStringLiteral("Text5")});
    const QByteArray old = qgetenv("TALVEK_INSTALL_COMMAND");
    qputenv("TALVEK_INSTALL_COMMAND", QByteArrayLiteral("/nonexistent/pkexec"));
    w.Command7->press();
    if (!QTest::qWaitFor(
            [&w] { return !w.installing() && w.Label25->caption().contains(QStringLiteral("Installation")); }))
        QTest::qFail("the installer's outcome never came", __FILE__, __LINE__);
    old.isNull() ? qunsetenv("TALVEK_INSTALL_COMMAND") : qputenv("TALVEK_INSTALL_COMMAND", old);
    return w;
}

// Talvek-OT's contact window (the variant must be Talvek-OT's): as loaded (menu ""), with
// its code panel open over the photo row ("KlingelSignal1") or minimised to "&Menü öffnen"
// ("menuezu").
inline contact::Gast1 &openSpeakOnlyContactWindow(const QString &menu)
{
    auto &w = forms::form<contact::Gast1>();
    if (!menu.isEmpty())
        w.menuItem(menu)->press();
    w.ensurePolished();
    return w;
}

// One window in one layout state, for the checks that go over all of them.
struct WindowState {
    QString window;   // the class name ("Gast1" for both Gast1 windows: see contact)
    QString state;    // "" for the window as loaded
    bool talvekOt = false; // built as Talvek-OT builds it
    bool contact = false;  // the contact window's Gast1, not the send window's
    std::function<forms::Form &()> open;

    // "Klingel2 (Talvek-OT)", "contact::Gast1": the window as a check names it.
    QString shownName() const
    {
        const QString name = window != QLatin1String("Gast1") ? window
            : contact ? QStringLiteral("contact::Gast1") : QStringLiteral("send::Gast1");
        return name + (talvekOt ? QString::fromLatin1(kTalvekOt) : QString());
    }
    QString rowName() const { return shownName() + (state.isEmpty() ? QString() : QStringLiteral(" / ") + state); }
};

// Every window as loaded, Talvek-OT's own builds, and every special layout state.
inline QList<WindowState> everyWindowState()
{
    QList<WindowState> out;
    for (const WindowClass &w : kWindows) {
        const QString name = QString::fromLatin1(w.name);
        const bool contact = w.create == &create<contact::Gast1>;
        out << WindowState{name, {}, false, contact, w.create};
    }
    for (const char *name : kTalvekOtWindows)
        out << WindowState{QString::fromLatin1(name), {}, true, false, windowClass(QString::fromLatin1(name))->create};
    out << WindowState{QStringLiteral("Form3"), QStringLiteral("options open"), false, false,
                       [] () -> forms::Form & { return openHubOptions(); }};
    out << WindowState{QStringLiteral("TextUeberA"), QStringLiteral("country frame open"), false, false,
                       [] () -> forms::Form & { return openTextTranslatorCountryFrame(); }};
    out << WindowState{QStringLiteral("vergleich2"), QStringLiteral("tall"), false, false,
                       [] () -> forms::Form & { return openRecordingUnitTall(); }};
    out << WindowState{QStringLiteral("morse"), QStringLiteral("letter and letterhead"), false, false,
                       [] () -> forms::Form & { return openMorseLetter(); }};
    out << WindowState{QStringLiteral("Form2"), QStringLiteral("mehr.."), false, false,
                       [] () -> forms::Form & { return openCopyWindowEnlarged(); }};
    out << WindowState{QStringLiteral("Form1"), QStringLiteral("report, everything found"), false, false,
                       [] () -> forms::Form & { return openSystemtestReport(true); }};
    out << WindowState{QStringLiteral("Form1"), QStringLiteral("report, everything missing"), false, false,
                       [] () -> forms::Form & { return openSystemtestReport(false); }};
    out << WindowState{QStringLiteral("Form1"), QStringLiteral("installation could not start"), false, false,
                       [] () -> forms::Form & { return openSystemtestInstallFailed(); }};
    for (const char *menu : {"", "KlingelSignal1", "menuezu"})
        out << WindowState{QStringLiteral("Gast1"), QString::fromLatin1(*menu ? menu : "as loaded"), true, true,
                           [m = QString::fromLatin1(menu)] () -> forms::Form & { return openSpeakOnlyContactWindow(m); }};
    return out;
}

} // namespace talvek::test::catalog
