// The talking browser's navigation: the address bar, the picture buttons and their menu
// items, the web view's events (address, caption, status, progress, pop-ups), the offline
// switch, saving and printing the page, the clock page and the help entries.

#include "browser/Browser1B.h"

#include "browser/Lupe.h"
#include "browser/WebView.h"
#include "clock/Clock.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/DragOut.h"
#include "forms/OneShot.h"
#include "forms/Printer.h"
#include "net/Offline.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Hub.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextDocument>
#include <array>
#include <typeindex>
#include <utility>

namespace talvek::browser {

using namespace talvek::forms;

const QString Browser1B::kRefusedAddress = QStringLiteral(
    "Diese Adresse wird nicht geöffnet: der Browser öffnet nur Internet-Adressen (http oder https). "
    "Dateien öffnen Sie mit \"Auf\".");
const QString Browser1B::kOfflineRefused = QStringLiteral(
    "Die Seite kann nicht geöffnet werden: „Offline arbeiten“ im Menü „Datei“ ist eingeschaltet, "
    "der Browser lädt nichts aus dem Internet.");
const QString Browser1B::kEngineEnded = QStringLiteral(
    "Die Web-Ansicht wurde von einer Seite beendet. Das Browserfenster ist geschlossen und kann wieder geöffnet werden.");
const QString Browser1B::kTooManyWindows = QStringLiteral(
    "Die Seite wollte noch ein Fenster öffnen. Es sind schon zu viele Browser-Fenster offen.");

namespace {

// Pop-up windows stand in the window registry under slots of their own, so that they are
// listed, closed and cleaned up like every other window, while other units reach only the
// first window by its class.
template <int N>
struct PopupSlot {};

template <std::size_t... I>
std::array<std::type_index, sizeof...(I)> popupSlotTypes(std::index_sequence<I...>)
{
    return {std::type_index(typeid(PopupSlot<int(I)>))...};
}

const std::array<std::type_index, Browser1B::kMaxPopups> &popupSlots()
{
    static const auto table = popupSlotTypes(std::make_index_sequence<Browser1B::kMaxPopups>());
    return table;
}

// A file name made of a page's title (no folder, no characters that file names refuse).
QString fileNameOf(const QString &title, const QString &extension)
{
    QString name = title.simplified();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name)
        if (bad.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    name = name.left(60).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("Seite");
    return name + extension;
}

// Text in Windows-1252 with CR LF line ends; a text that Windows-1252 cannot hold is
// written as UTF-8 with a byte-order mark instead, so that nothing of it is lost.
QByteArray textFileBytes(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QStringEncoder ansi("windows-1252");
    QByteArray bytes = ansi.encode(text);
    if (!ansi.hasError())
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

QList<Browser1B *> Browser1B::popups()
{
    QList<Browser1B *> out;
    for (const auto &slot : popupSlots())
        if (Form *f = detail::findForm(slot))
            out.append(static_cast<Browser1B *>(f));
    return out;
}

QUrl Browser1B::viewUrl(const QString &address, LocalFiles local)
{
    const QString t = address.trimmed();
    if (t.isEmpty())
        return {};
    // A scheme, unless what follows the colon is a port ("localhost:8080/a").
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#].*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QUrl url;
    const QRegularExpressionMatch m = schemed.match(t);
    if (m.hasMatch() && !port.match(m.captured(2)).hasMatch()) {
        const QString scheme = m.captured(1).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return {};
        url = QUrl::fromUserInput(t);
    } else {
        // A path of a file that is there (a chosen or dropped one) opens the file, where
        // local files may open; another path ("/etc", "\\server\share", "./x") is no web
        // address.
        if (local == LocalFiles::Opened) {
            const QFileInfo file(QDir::current(), QDir::fromNativeSeparators(t));
            if (file.exists())
                return QUrl::fromLocalFile(file.absoluteFilePath());
        }
        if (t.startsWith(QLatin1Char('/')) || t.startsWith(QLatin1Char('\\')) || t.startsWith(QLatin1Char('.')))
            return {};
        url = QUrl::fromUserInput(QStringLiteral("http://") + t);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QString Browser1B::addressText(const QUrl &url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
}

bool Browser1B::navigate(const QString &address)
{
    const QUrl url = viewUrl(address, LocalFiles::Opened);
    if (url.isEmpty()) {
        // An empty address (a favourite without one) opens nothing and says nothing.
        if (!address.trimmed().isEmpty())
            common::ShowHelpText(kRefusedAddress);
        return false;
    }
    if (!BrowserW)
        return false;
    BrowserW->load(url);
    return true;
}

void Browser1B::navigateProgramPage(const QString &relative)
{
    if (BrowserW)
        BrowserW->load(QUrl::fromLocalFile(files::programFile(relative)));
}

void Browser1B::focusView()
{
    if (BrowserW)
        BrowserW->widget()->setFocus();
}

void Browser1B::go_Click()
{
    const QString text = Text1->text();
    if (BrowserW && !viewUrl(text, LocalFiles::Opened).isEmpty())
        BrowserW->widget()->show();
    navigate(text);
}

void Browser1B::wireNavigation()
{
    wireAddressBar();

    // Navigation pictures and their menu items.
    const auto back = [this] {
        common::PlaySoundFile(QStringLiteral("zurueck"));
        focusView();
        if (BrowserW)
            BrowserW->back();
    };
    const auto forward = [this] {
        common::PlaySoundFile(QStringLiteral("vor"));
        if (BrowserW)
            BrowserW->forward();
        focusView();
    };
    const auto stop = [this] {
        common::PlaySoundFile(QStringLiteral("abbrechen"));
        if (BrowserW)
            BrowserW->stop();
    };
    const auto reload = [this] {
        common::PlaySoundFile(QStringLiteral("Aktualisiere"));
        focusView();
        if (BrowserW)
            BrowserW->reload();
    };
    const auto home = [this] {
        common::PlaySoundFile(QStringLiteral("home"));
        navigate(files::ProgramSettings::load().homePage);
    };
    const auto print = [this] {
        common::PlaySoundFile(QStringLiteral("ausdrucken"));
        focusView();
        printPage();
    };
    on(Image6, &Image::Click, back);
    on(mnuZurueck, &MenuItem::Click, back);
    on(Image8, &Image::Click, forward);
    on(mnuVorwaerts, &MenuItem::Click, forward);
    on(Image9, &Image::Click, stop);
    on(mnuAbbrechen, &MenuItem::Click, stop);
    on(ladenabbrechen, &CommandButton::Click, stop);
    on(Image10, &Image::Click, reload);
    on(mnuAktualisieren, &MenuItem::Click, reload);
    on(Image11, &Image::Click, home);
    on(mnuStartseite, &MenuItem::Click, home);
    on(Image12, &Image::Click, print);
    on(mnuDrucken, &MenuItem::Click, print);

    // Page commands.
    on(mnuSeiteEinrichten, &MenuItem::Click, [this] { setUpPage(); });
    on(mnuSpeichern, &MenuItem::Click, [this] { savePage(); });
    on(mnuTextSpeichern, &MenuItem::Click, [this] { savePageText(); });

    // The process's offline switch.
    on(mnuOffline, &MenuItem::Click, [this] {
        const bool offline = !net::isOffline();
        net::setOffline(offline);
        for (Form *f : loadedForms())
            if (auto *b = dynamic_cast<Browser1B *>(f))
                b->mnuOffline->setChecked(offline);
    });
    on(mnuBeende, &MenuItem::Click, [this] { CloseBrowser(); });

    // Extras.
    on(mnuDatum, &MenuItem::Click, [this] {
        navigateProgramPage(QStringLiteral("zeit.htm"));
        Timer1->setEnabled(true);
        Timer1->setInterval(2000);
    });
    onceOnTick(*this, Timer1, [this] {
        if (auto *play = control<CommandButton>(QStringLiteral("play1")))
            play->press();
    });
    on(mnuHilfe, &MenuItem::Click, [this] { navigateProgramPage(QStringLiteral("hilfe.htm")); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });
    on(mnuWoerterbuch, &MenuItem::Click, [] {
        step([] {
            shell::hub::show();
            shell::hub::openTranslator();
        });
    });
    on(mnuLupe, &MenuItem::Click, [] { step([] { forms::show<Lupe>(); }); });
    on(mnuZentrale, &MenuItem::Click, [] {
        step([] { forms::show<receive::vergleich>(); });
        step([] { forms::show<send::Gast1>(); });
    });

    connectView();
}

void Browser1B::wireAddressBar()
{
    // Help sentences on mouse move.
    for (Image *i : {Image6, Image8, Image9, Image10, Image11, Image12})
        common::ShowHelpOnMouseMove(i);
    common::ShowHelpOnMouseMove(hilfeL1);
    common::ShowHelpOnMouseMove(Text1);
    common::ShowHelpOnMouseMove(Go);
    common::ShowHelpOnMouseMove(oeffnen);

    // Opening an address.
    on(Go, &CommandButton::Click, [this] { go_Click(); });
    on(Text1, &TextBox::KeyPress, [this](KeyArgs &k) {
        if (k.text == QLatin1String("\r") || k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            go_Click();
        }
    });
    on(mnuURL, &MenuItem::Click, [this] {
        common::PlaySoundFile(QStringLiteral("URL"));
        go_Click();
    });
    // The open dialog: a cancel leaves the address field and the page alone.
    const auto chooseFile = [this]() -> bool {
        const QString chosen = openFileName(QStringLiteral("HTML+TXT=OK(*.*)|*.*"), QStringLiteral("Programm wählen"),
                                            {}, m_lastChosenFile);
        if (chosen.isEmpty())
            return false;
        m_lastChosenFile = chosen;
        Text1->setText(QDir::toNativeSeparators(chosen));
        return true;
    };
    on(oeffnen, &CommandButton::Click, [chooseFile] {
        common::PlaySoundFile(QStringLiteral("Pfad"));
        chooseFile();
    });
    on(mnuOeffnen, &MenuItem::Click, [this, chooseFile] {
        common::PlaySoundFile(QStringLiteral("oeffne"));
        if (chooseFile())
            go_Click();
    });
    on(Combo1, &ComboBox::Click, [this] {
        const QString text = Combo1->text();
        navigate(text);
        Text1->setText(text);
    });
    on(combOk, &CommandButton::Click, [this] {
        navigate(Combo1->text());
        Combo1->setFocus();
        if (Combo1->listIndex() + 1 < Combo1->count())
            Combo1->setListIndex(Combo1->listIndex() + 1);
    });
    // Dragged out of the list, its first entry goes as a file (a file manager copies it, an
    // editor opens it). An empty list has nothing to drag: a press opens it as ever.
    new DragOut(Combo1, [this](QPoint) { return Combo1->count() > 0; }, [this]() -> QMimeData * {
        const QString first = Combo1->itemText(0);
        if (first.isEmpty())
            return nullptr;
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QDir::fromNativeSeparators(first))});
        return data;
    });
}

void Browser1B::connectView()
{
    if (!BrowserW)
        return;
    on(BrowserW, &WebView::urlChanged, [this](const QUrl &url) { Text1->setText(addressText(url)); });
    on(BrowserW, &WebView::loadFinished, [this](bool) {
        setCaption(BrowserW->title());
        progressChange(-1, 0);
    });
    on(BrowserW, &WebView::titleChanged, [this](const QString &title) { setCaption(title); });
    on(BrowserW, &WebView::statusTextChanged, [this](const QString &text) {
        lblStatus->setCaption(text);
        common::ShowHelpText(text);
    });
    on(BrowserW, &WebView::loadStarted, [this] { progressChange(0, 100); });
    on(BrowserW, &WebView::loadProgress, [this](int percent) { progressChange(percent, 100); });
    on(BrowserW, &WebView::newWindowRequested, [this](WebView *view) { openPopup(view); });
    on(BrowserW, &WebView::engineEnded, [this](bool made) { engineEnded(made); });
    // A page not opened while offline: the old page stays, and the window says why.
    on(BrowserW, &WebView::offlineRefused, [this](const QUrl &) {
        lblStatus->setCaption(kOfflineRefused);
        common::SayHelpText(kOfflineRefused);
    });
}

void Browser1B::progressChange(int progress, int maximum)
{
    if (ProgressBar1->value() > maximum)
        ProgressBar1->setValue(0);
    ProgressBar1->hide();
    if (maximum > 0) {
        ProgressBar1->setMaximum(maximum);
        ProgressBar1->show();
        if (ProgressBar1->maximum() >= progress && progress > 0) {
            ProgressBar1->setValue(progress);
            if (ProgressBar1->value() < ProgressBar1->maximum())
                ProgressBar1->setValue(std::min(100, ProgressBar1->maximum()));
            ProgressBar1->hide();
        }
    }
}

void Browser1B::openPopup(WebView *view)
{
    if (!view)
        return;
    const auto &slotTable = popupSlots();
    const auto free = std::find_if(slotTable.begin(), slotTable.end(), [](const std::type_index &t) {
        return detail::findForm(t) == nullptr;
    });
    if (free == slotTable.end()) {
        view->deleteLater();
        common::ShowHelpText(kTooManyWindows);
        return;
    }
    auto *w = new Browser1B(view);
    detail::registerForm(*free, w);
    detail::runLoad(w);
    Place p = w->place();
    p.left = 0;
    p.top = 0;
    w->setPlace(p);
    w->show();

    // This window's view ends 1200 units (917 twips) above the bottom until the next resize.
    QWidget *mine = BrowserW ? BrowserW->widget() : BrowserMissing;
    const Place client = place();
    forms::setPlace(mine, {0, kViewTopTwips, client.width, std::max(0, client.height - kPopupViewGapTwips)});
    m_viewBottomGapTwips = kPopupViewGapTwips;
}

void Browser1B::engineEnded(bool made)
{
    // Every window of the engine goes; the sentence is said once.
    static bool said = false;
    if (!said) {
        said = true;
        common::SayHelpText(made ? kEngineEnded : kNoWebView);
        singleShot(0, qApp, [] { said = false; });
    }
    // Not inside the view's own report: the window goes once it has returned.
    singleShot(0, this, [this] {
        step([] { shell::hub::show(); });
        unload();
    });
}

void Browser1B::savePage() { savePageAs(true); }
void Browser1B::savePageText() { savePageAs(false); }

void Browser1B::savePageAs(bool html)
{
    if (!BrowserW)
        return;
    const QString path =
        saveFileName(fileNameOf(BrowserW->title(), html ? QStringLiteral(".html") : QStringLiteral(".txt")),
                     QStringLiteral("Alle Dateien (*.*)|*.*"),
                     html ? QStringLiteral("Seite speichern") : QStringLiteral("Nur Text speichern"));
    if (path.isEmpty())
        return;
    QPointer<Browser1B> self(this);
    const auto write = [self, path, html](const QString &content) {
        if (!self)
            return;
        if (!files::writeBytes(path, html ? content.toUtf8() : textFileBytes(content)))
            msgBox(html ? QStringLiteral("Die Seite konnte nicht gespeichert werden.")
                        : QStringLiteral("Der Text konnte nicht gespeichert werden."));
    };
    if (html)
        BrowserW->toHtml(write);
    else
        BrowserW->toPlainText(write);
}

namespace {
QPageLayout &processPageLayout()
{
    static QPageLayout layout;
    return layout;
}
} // namespace

QPageLayout Browser1B::pageLayout() { return processPageLayout(); }
void Browser1B::setPageLayout(const QPageLayout &layout) { processPageLayout() = layout; }

void Browser1B::setUpPage()
{
    // A cancelled dialog keeps the layout there was.
    if (const std::optional<QPageLayout> chosen = pageSetup(pageLayout()))
        setPageLayout(*chosen);
}

void Browser1B::printPage()
{
    if (!BrowserW)
        return;
    // The printer prints documents: the page goes as its HTML, laid out by the printer's
    // document (no scripts, no style sheets from outside).
    QPointer<Browser1B> self(this);
    BrowserW->toHtml([self](const QString &html) {
        if (!self)
            return;
        guarded([&] {
            QTextDocument doc;
            doc.setHtml(html);
            printDocument(doc, self->caption(), pageLayout());
        });
    });
}

void Browser1B::dropFiles(const QList<QUrl> &urls)
{
    for (const QUrl &u : urls) {
        if (!u.isLocalFile())
            continue;
        Combo1->addItem(QDir::toNativeSeparators(u.toLocalFile()));
        combOk->press();
        return;
    }
}

bool Browser1B::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ProgressBar1 && event->type() == QEvent::MouseButtonPress) {
        ProgressBar1->hide();
        return true;
    }
    if (watched == Text1 || watched == Combo1) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            if (e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                const QList<QUrl> urls = e->mimeData()->urls();
                guarded([&] { dropFiles(urls); });
            }
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace talvek::browser
