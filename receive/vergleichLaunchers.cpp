// The central unit's launchers, each showing another unit's window (created first, with
// its load step, where it does not exist), "Zentrale:" and "Link", which opens a web
// address received on channel 1 in the standard browser. Only "Sende-Einheit:" and
// "Empfang:" free a confined mouse pointer before they open their unit.

#include "receive/vergleich.h"

#include "addresses/BuchAA.h"
#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "browser/tast.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "morse/morse.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shell/Hub.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QUrl>

namespace talvek::receive {

using namespace talvek::forms;

namespace {

// The longest text "Link" takes for an address.
constexpr int kMaxWebAddress = 8192;

template <class W>
void showUnit()
{
    W &w = forms::show<W>();
    w.raise();
    w.activateWindow();
}

bool isInsideAddress(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return !c.isSpace();
    }
}

} // namespace

QString vergleich::webAddress(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxWebAddress)
        return QString();
    for (const QChar c : t)
        if (!isInsideAddress(c))
            return QString();
    QString url;
    if (t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url = t;
    else if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        url = QStringLiteral("http://") + t;
    else
        return QString();
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()
        || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        return QString();
    return url;
}

void vergleich::wireLaunchers()
{
    on(V, &CommandButton::Click, [] { showUnit<vergleich2>(); });
    on(Gast1L, &CommandButton::Click, [] {
        common::ReleaseCursor();
        showUnit<send::Gast1>();
    });
    on(Browser2, &CommandButton::Click, [] { showUnit<browser::Browser1B>(); });
    on(buch, &CommandButton::Click, [] {
        shell::hub::show();
        shell::hub::openTranslator();
    });
    on(auswahl1, &CommandButton::Click, [] {
        common::ReleaseCursor();
        shell::hub::showInFront();
    });
    on(mitmausschreiben, &CommandButton::Click, [] { showUnit<browser::tast>(); });
    on(morsen1, &CommandButton::Click, [] { showUnit<morse::morse>(); });
    on(zwischen1, &CommandButton::Click, [] { showUnit<browser::Zwischablage>(); });
    on(uebersetzer1, &CommandButton::Click, [] { showUnit<translate::uebersetzer>(); });
    on(uebersetzer2, &CommandButton::Click, [] { showUnit<translate::TextUeberA>(); });
    on(lupe1, &CommandButton::Click, [] { showUnit<browser::Lupe>(); });
    on(buchZ, &CommandButton::Click, [] {
        form<addresses::BuchAA>().picFilter->setVisible(true);
        showUnit<addresses::BuchAA>();
    });
    on(HI, &Label::Click, [] { common::ShowHelpWindowInFront(); });

    on(Label2Z, &Label::Click, [this] {
        common::ShowHelpText(Control::of(Label2Z)->help());
        common::SpeakHelpText();
    });

    // A sender can put anything into channel 1's text: only a web address is opened, as
    // one argument of the desktop's opener; a path, a program or plain text does nothing.
    on(link2oe, &CommandButton::Click, [this] {
        const QString url = webAddress(Text1->text());
        if (!url.isEmpty())
            common::ShellOpen(this, url, common::SayHelpText);
    });
}

} // namespace talvek::receive
