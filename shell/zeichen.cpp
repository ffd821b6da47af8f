/*
 * Puts the program's icon in the notification area and turns mouse actions on it into windows or a
 * pop-up menu. Loading hides this window, connects the icon's mouse messages to iconMouse() and
 * then adds the icon. Menu entries bring up a unit's window, press a button on Form3 or begin the
 * exit. Closing passes through queryUnload(), which hands the actual end to Form3's schliessen
 * button.
 */
#include "shell/zeichen.h"

#include "browser/Zwischablage.h"
#include "morse/morse.h"
#include "receive/TextWindows.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/Units.h"
#include "shell/hilfe1.h"

#include <QCursor>

namespace talvek::shell {

using namespace talvek::forms;

const QString zeichen::kTip = QStringLiteral("Talvek !");

namespace {

template <class W>
void showUnit()
{
    // The unit may already be open behind other windows, so it is also raised and activated.
    W &w = forms::show<W>();
    w.raise();
    w.activateWindow();
}

} // namespace

zeichen::zeichen()
{
    setCaption(QStringLiteral("Talvek"));
    setShowInTaskbar(false);
    setPlace({0, 0, 2565, 90});
    setCenteredOnFirstShow(true);
    setWindowIcon(QIcon(QPixmap::fromImage(programPicture(QStringLiteral("talvek.png")))));
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 0, 300, 90}, {.tabStop = false, .visible = false});
    ende = addButton(QStringLiteral("ende"), QStringLiteral("ende"), {360, 0, 600, 90}, {.tabStop = false});

    mnBar = new QMenu(QStringLiteral("Menu"), this);
    mnBar->setObjectName(QStringLiteral("mnBar"));
    // The action is captured by value because the connection outlives this constructor call. The
    // menu owns the QAction and this window owns the menu, so neither is deleted by hand.
    const auto item = [this](const char *name, const QString &caption, std::function<void()> action) {
        QAction *a = mnBar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, safe([action] { action(); }));
        return a;
    };
    HilfeFenster = item("HilfeFenster", QStringLiteral("Hilfe-Fenster:"), [] { showUnit<hilfe1>(); });
    privat = item("privat", QStringLiteral("Zentrale-Einheit:"), [] { showUnit<receive::vergleich>(); });
    mnNix = item("mnNix", QStringLiteral("Empfangs-Einheit:"), [] { showUnit<Form3>(); });
    gast = item("gast", QStringLiteral("Sende-Einheit:"), [] { showUnit<send::Gast1>(); });
    morsemorsen = item("morsemorsen", QStringLiteral("Morsen+sprechen:"), [] { showUnit<morse::morse>(); });
    Aufnahme = item("Aufnahme", QStringLiteral("Aufnahme-Einheit:"), [] { showUnit<receive::vergleich2>(); });
    Zwischenablage = item("Zwischenablage", QStringLiteral("Zwischenablage überwachen:"),
                          [] { showUnit<browser::Zwischablage>(); });
    // Presses Form3's own button, so menu and button share one handler; Form3 is not brought to
    // the front.
    zwischenab1 = item("zwischenab1", QStringLiteral("Zwischenablage lesen [...]"),
                       [] { form<Form3>().zwischenab->press(); });
    leer = mnBar->addSeparator();
    leer->setObjectName(QStringLiteral("leer"));
    mnExit = item("mnExit", QStringLiteral("Ende"), [this] { mnExitClick(); });

    on(ende, &CommandButton::Click, [this] { unload(); });
}

zeichen::~zeichen() = default;

void zeichen::load()
{
    hide();
    // The menu is only ever a pop-up; the icon carries the tip "Talvek !". It is put up
    // also where the desktop has no notification area yet: it shows once one appears.
    step([&] {
        // Connected before the icon is added, so its first mouse message already finds a receiver.
        connect(&trayIcon(), &TrayIcon::mouseMessage, this, safe([this](double x) { iconMouse(x); }));
        trayIcon().add(windowIcon(), kTip);
    });
}

void zeichen::iconMouse(double x)
{
    // The action code arrives as a double; rounding takes 2.9999 to 3, where a plain cast would
    // give 2.
    switch (qRound(x)) {
    case TrayIcon::LeftDouble:
    case TrayIcon::RightDouble:
        showUnit<Form3>();
        break;
    case TrayIcon::RightUp:
        trayIcon().popup(mnBar, QCursor::pos());
        break;
    default:
        break; // moves, a single click, a button pressed
    }
}

// Closes the helper windows and removes the icon before unload(), which comes last because
// queryUnload() then sets off the program's end.
void zeichen::mnExitClick()
{
    step([] { forms::unload<receive::F3>(); });
    step([] { forms::unload<receive::F4>(); });
    step([] { closeClipboardMonitor(); });
    step([] { closeWordTranslator(); });
    step([] { closeTextTranslator(); });
    step([] { trayIcon().remove(); });
    unload();
}

bool zeichen::queryUnload(UnloadReason why)
{
    hide();
    // Closed by code (or by the session ending, which closes it by code): the icon goes.
    // Anyone else closing it is refused; the program ends all the same.
    if (why == UnloadReason::Code)
        step([] { trayIcon().remove(); });
    // A close that arrives once the end has begun must not press schliessen a second time.
    if (!endBegun())
        step([] { form<Form3>().schliessen->press(); });
    return why == UnloadReason::Code;
}

} // namespace talvek::shell
