// The talking browser window: start, address bar, caption, progress, keys, closing,
// pop-ups, the offline switch, open dialog, saving as text and printing, on the offscreen
// platform with the virtual clock and a web view double that records what it is asked.
#include "tests/support/MouseMoves.h"
#include "tests/support/PdfText.h"
#include "tests/support/WindowTest.h"

#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "files/TextFiles.h"
#include "browser/FakeWebView.h"
#include "net/Offline.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageLayout>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using browser::Browser1B;
using browser::WebView;

namespace {

// A web view that loads nothing: it records the URLs it is asked to open and answers the
// page's text and HTML from its fields; the test sends its signals.
class FakeView : public WebView {
public:
    explicit FakeView(QWidget *parent) : m_widget(new QWidget(parent)) {}
    ~FakeView() override { delete m_widget; }
    QWidget *widget() override { return m_widget; }
    void load(const QUrl &url) override { loads.append(url); }
    void setHtml(const QString &h, const QUrl &) override { html = h; }
    void back() override { ++backs; }
    void forward() override { ++forwards; }
    void reload() override { ++reloads; }
    void stop() override { ++stops; }
    QUrl url() const override { return loads.isEmpty() ? QUrl() : loads.last(); }
    QString title() const override { return pageTitle; }
    QString selectedText() const override { return {}; }
    void copySelection() override {}
    void selectAll() override {}
    void toPlainText(std::function<void(const QString &)> done) override { done(text); }
    void toHtml(std::function<void(const QString &)> done) override { done(html); }
    void printToPdf(const QString &, std::function<void(bool)> done) override { done(false); }

    // A page arrives: address, title, completion.
    void arrive(const QUrl &u, const QString &t)
    {
        emit urlChanged(u);
        pageTitle = t;
        emit titleChanged(t);
        emit loadFinished(true);
    }

    QList<QUrl> loads;
    QString pageTitle, text, html;
    int backs = 0, forwards = 0, reloads = 0, stops = 0;

private:
    QPointer<QWidget> m_widget;
};

class FakeViews : public browser::WebViewFactory {
public:
    WebView *create(QWidget *parent) override
    {
        auto *v = new FakeView(parent);
        made.append(v);
        return v;
    }
    QList<QPointer<FakeView>> made;
};

FakeView *viewOf(Browser1B &b) { return static_cast<FakeView *>(b.BrowserW); }
QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }
bool played(const test::WindowTestEnv &env, const QString &cue)
{
    for (const QString &p : env.sound.player.played)
        if (QFileInfo(p).completeBaseName().compare(cue, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class TestBrowser1B : public test::WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        m_config = std::make_unique<test::OwnConfigHome>();
        if (!startWindowTest())
            return;
        m_views = std::make_unique<SeamInstall<browser::WebViewFactory>>(&m_factory);
        Browser1B::setCommandLine(QString());
        Browser1B::setPageLayout(QPageLayout());
        net::setOffline(false);
    }
    void cleanup()
    {
        closeWindows();
        m_views.reset();
        endWindowTest();
        m_config.reset();
        m_factory.made.clear();
        net::setOffline(false);
    }

    // The first load of an installation shows the start page and ignores the command
    // line; from then on (also a later window of the same run) the command line's address
    // follows the start page's and takes its place.
    void firstLoadRule()
    {
        Browser1B::setCommandLine(QStringLiteral("www.example.org/seite.html"));
        const QUrl start = QUrl::fromLocalFile(files::programFile(QStringLiteral("hilfe/index2.html")));
        QVERIFY(QFile::exists(start.toLocalFile()));
        QVERIFY(files::readProgramSetting(QStringLiteral("Dateiendung")).isEmpty());

        Browser1B &first = form<Browser1B>();
        QCOMPARE(viewOf(first)->loads, QList<QUrl>{start});
        QCOMPARE(files::readProgramSetting(QStringLiteral("Dateiendung")), QStringLiteral("1"));
        QVERIFY(!first.isVisible());

        unload<Browser1B>();
        Browser1B &second = form<Browser1B>();
        QCOMPARE(viewOf(second)->loads,
                 (QList<QUrl>{start, QUrl(QStringLiteral("http://www.example.org/seite.html"))}));
    }

    // The hub's "Infos" opens the program description in place of the start page and
    // shows the window.
    void hubInfos()
    {
        Label *infos = form<shell::Form3>().control<Label>(QStringLiteral("Label8"));
        QVERIFY(infos);
        emit infos->Click();
        QVERIFY(isLoaded<Browser1B>());
        Browser1B &b = form<Browser1B>();
        QVERIFY(b.isVisible());
        QCOMPARE(viewOf(b)->loads.last(), QUrl::fromLocalFile(files::programFile(QStringLiteral("hilfe/start.html"))));
    }

    // The address field shows the location after every navigation (local pages as their
    // path), the caption the title after every completed load (empty for none).
    void addressAndCaptionFollowThePage()
    {
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.caption(), QStringLiteral("Sound-Sprach-Browser 1"));
        FakeView *v = viewOf(b);
        v->arrive(QUrl(QStringLiteral("https://example.org/a")), QStringLiteral("Seite A"));
        QCOMPARE(b.Text1->text(), QStringLiteral("https://example.org/a"));
        QCOMPARE(b.caption(), QStringLiteral("Seite A"));
        const QString local = files::programFile(QStringLiteral("hilfe.htm"));
        v->arrive(QUrl::fromLocalFile(local), QString());
        QCOMPARE(b.Text1->text(), local);
        QCOMPARE(b.caption(), QString());

        // The status text is the status label's caption and the help sentence.
        emit v->statusTextChanged(QStringLiteral("https://example.org/link"));
        QCOMPARE(b.lblStatus->caption(), QStringLiteral("https://example.org/link"));
        QCOMPARE(helpSentence(), QStringLiteral("https://example.org/link"));
    }

    // The progress bar shows only after an event with a positive maximum and a progress of
    // 0 (the start of a load); any later progress and the completion hide it.
    void progressRule()
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        FakeView *v = viewOf(b);
        QVERIFY(!b.ProgressBar1->isVisible());
        emit v->loadStarted();
        QVERIFY(b.ProgressBar1->isVisible());
        emit v->loadProgress(40);
        QVERIFY(!b.ProgressBar1->isVisible());
        emit v->loadProgress(0);
        QVERIFY(b.ProgressBar1->isVisible());
        emit v->loadProgress(100);
        QVERIFY(!b.ProgressBar1->isVisible());
        emit v->loadStarted();
        emit v->loadFinished(true);
        QVERIFY(!b.ProgressBar1->isVisible());
        // A click on the bar hides it.
        emit v->loadStarted();
        QTest::mouseClick(b.ProgressBar1, Qt::LeftButton);
        QVERIFY(!b.ProgressBar1->isVisible());
    }

    // Opening an address: "<&Go", Enter in the field (swallowed), "UR&L öffnen"; typed
    // addresses of other schemes than http and https ("javascript:", "file:", "data:",
    // "view-source:") are refused with a spoken reason.
    void addressBar_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QUrl>("opened"); // empty: refused
        QTest::newRow("web") << "www.example.org" << QUrl(QStringLiteral("http://www.example.org"));
        QTest::newRow("https") << "https://example.org/x?y=1" << QUrl(QStringLiteral("https://example.org/x?y=1"));
        QTest::newRow("javascript") << "javascript:alert(1)" << QUrl();
        QTest::newRow("JavaScript blank") << "  JavaScript:void(0)" << QUrl();
        QTest::newRow("file") << "file:///etc/passwd" << QUrl();
        QTest::newRow("FILE") << "FILE:/etc/passwd" << QUrl();
        QTest::newRow("data") << "data:text/html,<b>x</b>" << QUrl();
        QTest::newRow("view-source") << "view-source:http://example.org/" << QUrl();
    }
    void addressBar()
    {
        QFETCH(QString, typed);
        QFETCH(QUrl, opened);
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        for (int way = 0; way < 3; ++way) {
            v->loads.clear();
            form<shell::hilfe1>().HLabel1->setCaption(QString());
            b.Text1->setText(typed);
            if (way == 0)
                b.Go->press();
            else if (way == 1)
                b.mnuURL->press();
            else {
                showActive(b);
                b.Text1->setFocus();
                QTest::keyClick(b.Text1, Qt::Key_Return);
                QCOMPARE(b.Text1->text(), typed); // no line break, nothing typed
            }
            if (opened.isEmpty()) {
                QVERIFY(v->loads.isEmpty());
                QCOMPARE(helpSentence(), Browser1B::kRefusedAddress);
            } else {
                QCOMPARE(v->loads, QList<QUrl>{opened});
            }
        }
        QVERIFY(played(*m_env, QStringLiteral("URL")));
    }

    // Every way an address reaches the page keeps the address field's rule: typed, a
    // favourite, the command line, the home page, a web link and a channel's link open web
    // addresses and refuse every other scheme, saying why.
    void everyEntryPathKeepsTheRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("opened"); // empty: refused
        QTest::newRow("web") << "www.example.org/a" << QUrl(QStringLiteral("http://www.example.org/a"));
        QTest::newRow("https") << "https://example.org/b" << QUrl(QStringLiteral("https://example.org/b"));
        QTest::newRow("file") << "file:///etc/hostname" << QUrl();
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << QUrl();
        QTest::newRow("view-source") << "view-source:https://example.org/" << QUrl();
        QTest::newRow("javascript") << " JavaScript:alert(1)" << QUrl();
        QTest::newRow("about") << "about:blank" << QUrl();
        QTest::newRow("ftp") << "ftp://example.org/x" << QUrl();
        QTest::newRow("no such path") << "/nirgends/da.html" << QUrl();
    }
    void everyEntryPathKeepsTheRule()
    {
        QFETCH(QString, address);
        QFETCH(QUrl, opened);
        QVERIFY(files::writeProgramSetting(QStringLiteral("Dateiendung"), QStringLiteral("1")));
        QVERIFY(files::writeProgramSetting(QStringLiteral("HomePage"), address));
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebLink1Address"), address));
        Browser1B::setCommandLine(address);
        const QUrl start = QUrl::fromLocalFile(files::programFile(QStringLiteral("hilfe/index2.html")));

        struct Way {
            const char *name;
            std::function<void(Browser1B &)> go;
            QString refusal;
        };
        const QList<Way> ways = {
            {"typed", [&](Browser1B &b) { b.Text1->setText(address); b.Go->press(); }, Browser1B::kRefusedAddress},
            {"favourite",
             [&](Browser1B &b) {
                 QFile f(QDir(Browser1B::favouritesFolder()).filePath(QStringLiteral("Seite.url")));
                 QVERIFY(f.open(QIODevice::WriteOnly));
                 f.write("[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
                 f.close();
                 b.FillFavoritesList();
                 QCOMPARE(b.lstFavoriten->listCount(), 1);
                 b.lstFavoriten->setListIndex(0);
             },
             Browser1B::kRefusedAddress},
            {"command line", [](Browser1B &) { unload<Browser1B>(); form<Browser1B>(); }, Browser1B::kRefusedAddress},
            {"home page", [](Browser1B &b) { emit b.Image11->Click(); }, Browser1B::kRefusedAddress},
            {"web link", [](Browser1B &b) { b.webLinkItems.at(0)->press(); }, Browser1B::kRefusedAddress},
            {"channel link",
             [&](Browser1B &b) {
                 QVERIFY(files::writeBytes(QDir::current().filePath(QStringLiteral("K1.txt")),
                                           "\"" + address.toUtf8() + "\"\r\n"));
                 b.gastlink1->press();
             },
             Browser1B::kRefusedChannelAddress},
        };
        for (const Way &way : ways) {
            Browser1B &b = form<Browser1B>();
            viewOf(b)->loads.clear();
            form<shell::hilfe1>().HLabel1->setCaption(QString());
            way.go(b);
            if (QTest::currentTestFailed())
                return;
            QList<QUrl> loads = viewOf(form<Browser1B>())->loads;
            loads.removeAll(start); // a new window's start page
            if (opened.isEmpty()) {
                QVERIFY2(loads.isEmpty(), way.name);
                QVERIFY2(helpSentence() == way.refusal, way.name);
            } else {
                QVERIFY2(loads == QList<QUrl>{opened}, way.name);
            }
        }
    }

    // The open dialog: a choice goes into the address field ("&Öffnen" opens it too); a
    // cancel opens nothing and leaves the field as it was, also after an earlier choice.
    void openDialog()
    {
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        const QString page = QDir(m_env->outside()).filePath(QStringLiteral("eigen.html"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto &d = m_env->dialogs.d;

        b.Text1->setText(QStringLiteral("vorher"));
        v->loads.clear();
        b.oeffnen->press(); // cancelled, no earlier choice
        QCOMPARE(b.Text1->text(), QStringLiteral("vorher"));
        QCOMPARE(d.fileDialogs.last().title, QStringLiteral("Programm wählen"));
        QCOMPARE(d.fileDialogs.last().filter, QStringLiteral("HTML+TXT=OK(*.*)|*.*"));

        d.fileAnswers.enqueue(page);
        b.mnuOeffnen->press();
        QCOMPARE(b.Text1->text(), page);
        QCOMPARE(v->loads, QList<QUrl>{QUrl::fromLocalFile(page)});

        b.Text1->setText(QStringLiteral("weiter"));
        b.mnuOeffnen->press(); // cancelled after a choice: nothing opens
        QCOMPARE(b.Text1->text(), QStringLiteral("weiter"));
        QCOMPARE(v->loads.size(), 1);
        QVERIFY(played(*m_env, QStringLiteral("Pfad")));
        QVERIFY(played(*m_env, QStringLiteral("oeffne")));
    }

    // Files dropped onto the address field: only the first goes into the drop-down list
    // and opens; data without files is ignored.
    void droppedFiles()
    {
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        QStringList paths;
        for (const char *name : {"eins.html", "zwei.html", "drei.html"}) {
            paths << QDir(m_env->outside()).filePath(QLatin1String(name));
            QFile f(paths.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const auto drop = [&](QWidget *target, QMimeData *data) {
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent e(QPointF(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        };
        v->loads.clear();
        QMimeData text;
        text.setText(QStringLiteral("nur Text"));
        drop(b.Text1, &text);
        QCOMPARE(b.Combo1->count(), 0);
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
        drop(b.Text1, &files);
        QCOMPARE(b.Combo1->count(), 1);
        QCOMPARE(b.Combo1->itemText(0), paths[0]);
        QCOMPARE(v->loads, QList<QUrl>{QUrl::fromLocalFile(paths[0])});
        QCOMPARE(b.Text1->text(), paths[0]);
    }

    // The drop-down list's first entry drags out as a file, a copy: a press on the list and
    // a move past the drag distance. A press that does not move far still opens the list;
    // an empty list has nothing to drag.
    void firstEntryDragsOutAsFile()
    {
        const QList<TestDrag::Drag> &drags = m_env->drags.d.drags;
        Browser1B &b = form<Browser1B>();
        showActive(b);
        FakeView *v = viewOf(b);
        ComboBox *list = b.Combo1;
        const QPoint press = list->rect().center();
        const QPoint away = press + QPoint(QApplication::startDragDistance() + 4, 0);

        QTest::mousePress(list, Qt::LeftButton, {}, press);
        QTest::mouseMove(list, away);
        QTest::mouseRelease(list, Qt::LeftButton, {}, away);
        QCOMPARE(drags.size(), 0);

        QStringList paths;
        for (const char *name : {"eins.html", "zwei.html"}) {
            paths << QDir(m_env->outside()).filePath(QLatin1String(name));
            list->addItem(paths.last());
        }
        list->setListIndex(1);
        v->loads.clear();
        QTest::mousePress(list, Qt::LeftButton, {}, press);
        QVERIFY(!list->view()->isVisible());
        QTest::mouseMove(list, press + QPoint(2, 0)); // not yet a drag
        QCOMPARE(drags.size(), 0);
        QTest::mouseMove(list, away);
        QTest::mouseRelease(list, Qt::LeftButton, {}, away);
        QCOMPARE(drags.size(), 1);
        const TestDrag::Drag &d = drags.first();
        QCOMPARE(d.source.data(), static_cast<QWidget *>(list));
        QCOMPARE(d.urls, QList<QUrl>{QUrl::fromLocalFile(paths[0])});
        QCOMPARE(d.formats, QStringList{QStringLiteral("text/uri-list")});
        QCOMPARE(d.actions, Qt::DropActions(Qt::CopyAction));
        // the drag chose nothing and opened nothing
        QVERIFY(!list->view()->isVisible());
        QCOMPARE(list->listIndex(), 1);
        QCOMPARE(list->count(), 2);
        QVERIFY(v->loads.isEmpty());

        // a click is a click: the list opens
        QTest::mouseClick(list, Qt::LeftButton, {}, press);
        QVERIFY(list->view()->isVisible());
        list->hidePopup();
        QCOMPARE(drags.size(), 1);
    }

    // The pointer over a control of the strip or the address bar makes its help sentence.
    void helpSentences()
    {
        Browser1B &b = form<Browser1B>();
        const QList<std::pair<QWidget *, QString>> table = {
            {b.Text1, QStringLiteral("Hier Internet Adresse eingeben:")},
            {b.Go, QStringLiteral("Adressezeile öffnen:")},
            {b.oeffnen, QStringLiteral("Dokumente auswählen und Pfad in adressezeile setzen:")},
            {b.hilfeL1, QStringLiteral("Hilfe Fenster !")},
            {b.Image6, QStringLiteral("Zurück blättern:")},
            {b.Image8, QStringLiteral("Vorwärts blättern:")},
            {b.Image9, QStringLiteral("Ladevorgang Abbrechen:")},
            {b.Image10, QStringLiteral("Seite aktualisieren neu einlesen:")},
            {b.Image11, QStringLiteral("Home Startseite:")},
            {b.Image12, QStringLiteral("Seite ausdrucken:")},
        };
        for (const auto &[w, sentence] : table) {
            test::moveOver(w);
            QCOMPARE(helpSentence(), sentence);
        }
        b.hilfeL1->press();
        QVERIFY(form<shell::hilfe1>().isVisible());
    }

    // Picture buttons and their menu items reach the view, each with its cue.
    void pictureButtons()
    {
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        emit b.Image6->Click();
        b.mnuZurueck->press();
        emit b.Image8->Click();
        emit b.Image10->Click();
        emit b.Image9->Click();
        b.ladenabbrechen->press();
        QCOMPARE(v->backs, 2);
        QCOMPARE(v->forwards, 1);
        QCOMPARE(v->reloads, 1);
        QCOMPARE(v->stops, 2);
        for (const char *cue : {"zurueck", "vor", "Aktualisiere", "abbrechen"})
            QVERIFY2(played(*m_env, QLatin1String(cue)), cue);
        v->loads.clear();
        b.mnuHilfe->press();
        QCOMPARE(v->loads, QList<QUrl>{QUrl::fromLocalFile(files::programFile(QStringLiteral("hilfe.htm")))});
        QVERIFY(QFile::exists(files::programFile(QStringLiteral("hilfe.htm"))));
    }

    // "D&atum" opens the clock page and presses Play 2000 ms later, each time it is used.
    void clockPage()
    {
        Browser1B &b = form<Browser1B>();
        int plays = 0;
        connect(b.play1, &CommandButton::Click, [&] { ++plays; });
        FakeView *v = viewOf(b);
        for (int use = 1; use <= 2; ++use) {
            v->loads.clear();
            b.mnuDatum->press();
            QCOMPARE(v->loads, QList<QUrl>{QUrl::fromLocalFile(files::programFile(QStringLiteral("zeit.htm")))});
            clock().advance(1999);
            QCOMPARE(plays, use - 1);
            clock().advance(1);
            QCOMPARE(plays, use);
            clock().advance(5000);
            QCOMPARE(plays, use);
        }
    }

    // Esc and "B&eende" say goodbye and bring back the hub; the title bar closes silently.
    void closing_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("goodbye");
        QTest::newRow("Esc") << 0 << true;
        QTest::newRow("B&eende") << 1 << true;
        QTest::newRow("title bar") << 2 << false;
    }
    void closing()
    {
        QFETCH(int, way);
        QFETCH(bool, goodbye);
        Browser1B &b = form<Browser1B>();
        showActive(b);
        if (way == 0)
            QTest::keyClick(&b, Qt::Key_Escape);
        else if (way == 1)
            b.mnuBeende->press();
        else
            b.close();
        QVERIFY(!isLoaded<Browser1B>());
        QCOMPARE(played(*m_env, QStringLiteral("Tschuess")), goodbye);
        QCOMPARE(isLoaded<shell::Form3>() && form<shell::Form3>().isVisible(), goodbye);
    }

    // F1 shows the help window, F2 speaks the help sentence, F7 reads the clipboard.
    void keys()
    {
        Browser1B &b = form<Browser1B>();
        showActive(b);
        QTest::keyClick(&b, Qt::Key_F1);
        QVERIFY(isLoaded<shell::hilfe1>() && form<shell::hilfe1>().isVisible());
        showActive(b);
        int reads = 0;
        connect(b.zwisch, &CommandButton::Click, [&] { ++reads; });
        QTest::keyClick(&b, Qt::Key_F7);
        QCOMPARE(reads, 1);
        QVERIFY(isLoaded<Browser1B>());
    }

    // The web view fills the window from the address bar's lower edge down to 2 twips above
    // the client area's; after a pop-up, 78 twips above it until the next resize.
    void resizeAndPopups()
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        b.setPlace({0, 0, 12000, 9000});
        QWidget *view = b.BrowserW->widget();
        QCOMPARE(view->geometry(), (Place{0, 900, 12000, 9000 - 902}).toPixels());

        emit viewOf(b)->newWindowRequested(new FakeView(nullptr));
        QCOMPARE(Browser1B::popups().size(), 1);
        Browser1B *pop = Browser1B::popups().first();
        QVERIFY(pop != &b);
        QVERIFY(pop->isVisible());
        QCOMPARE(pop->place().left, 0);
        QCOMPARE(pop->place().top, 0);
        QVERIFY(pop->isPopup());
        // Its own start: no start page (the pop-up's page stands there), its own speech page.
        QVERIFY(viewOf(*pop)->loads.isEmpty());
        QVERIFY(pop->Sprecher != b.Sprecher);
        QCOMPARE(&form<Browser1B>(), &b);
        QCOMPARE(view->geometry(), (Place{0, 900, 12000, 9000 - 978}).toPixels());
        b.setPlace({0, 0, 11000, 8000});
        QCOMPARE(view->geometry(), (Place{0, 900, 11000, 8000 - 902}).toPixels());

        // A page that keeps opening windows gets no more than the cap.
        for (int i = 0; i < Browser1B::kMaxPopups + 5; ++i)
            emit viewOf(b)->newWindowRequested(new FakeView(nullptr));
        QCOMPARE(Browser1B::popups().size(), Browser1B::kMaxPopups);
        QCOMPARE(helpSentence(), Browser1B::kTooManyWindows);

        // Closing a pop-up leaves the others and the first window.
        pop->close();
        clock().yieldEvents();
        QCOMPARE(Browser1B::popups().size(), Browser1B::kMaxPopups - 1);
        QVERIFY(isLoaded<Browser1B>());
        emit viewOf(b)->newWindowRequested(new FakeView(nullptr));
        QCOMPARE(Browser1B::popups().size(), Browser1B::kMaxPopups);
    }

    // The offline switch is the process's: every window, also one made after the switch,
    // shows its state, and it outlives the window.
    void offlineSwitch()
    {
        Browser1B &b = form<Browser1B>();
        QVERIFY(!b.mnuOffline->isChecked());
        b.mnuOffline->press();
        QVERIFY(net::isOffline());
        QVERIFY(b.mnuOffline->isChecked());
        emit viewOf(b)->newWindowRequested(new FakeView(nullptr));
        QVERIFY(Browser1B::popups().first()->mnuOffline->isChecked());

        unload<Browser1B>();
        QVERIFY(net::isOffline());
        Browser1B &again = form<Browser1B>();
        QVERIFY(again.mnuOffline->isChecked());
        again.mnuOffline->press(); // one click goes back online
        QVERIFY(!net::isOffline());
        QVERIFY(!again.mnuOffline->isChecked());
        QVERIFY(!Browser1B::popups().first()->mnuOffline->isChecked());
    }

    // A page of the network that the view does not open while "Offline arbeiten" is ticked
    // is said: the sentence stands in the status line, the help window shows it, and it is
    // spoken; whichever way the address came (typed, the
    // start page button, a link of the page). A local file opens offline and nothing is
    // said; online the same address opens and nothing is said either.
    void offlineRefusalIsShownAndSpoken()
    {
        browser::FakeWebViewGuard fake;
        Browser1B &b = form<Browser1B>();
        showActive(b);
        b.mnuOffline->press();
        auto *view = static_cast<browser::FakeWebView *>(b.BrowserW);
        QVERIFY(view);
        const QList<std::pair<const char *, std::function<void()>>> ways{
            {"typed", [&] { b.Text1->setText(QStringLiteral("www.example.org/neu.htm")); b.Go->press(); }},
            {"Go by Enter", [&] {
                 b.Text1->setText(QStringLiteral("http://127.0.0.1:9/a.htm"));
                 QTest::keyClick(b.Text1, Qt::Key_Return);
             }},
            {"link of the page", [&] { view->load(QUrl(QStringLiteral("https://example.org/b"))); }},
        };
        for (const auto &[name, go] : ways) {
            b.lblStatus->setCaption(QStringLiteral("Maus:"));
            form<shell::hilfe1>().HLabel1->setCaption(QString());
            const qsizetype spokenBefore = spoken().size();
            go();
            QCOMPARE(b.lblStatus->caption(), QStringLiteral("Maus:")); // said once the view has answered
            QTRY_COMPARE(b.lblStatus->caption(), Browser1B::kOfflineRefused);
            QCOMPARE(helpSentence(), Browser1B::kOfflineRefused);
            QVERIFY2(form<shell::hilfe1>().isVisible(), name);
            QTRY_VERIFY2(spoken().mid(spokenBefore).join(QLatin1Char(' ')).contains(QStringLiteral("Offline arbeiten")),
                         name);
        }

        const auto saysNothing = [&](const QUrl &url) {
            b.lblStatus->setCaption(QStringLiteral("Maus:"));
            view->load(url);
            QCoreApplication::processEvents();
            QCOMPARE(b.lblStatus->caption(), QStringLiteral("Maus:"));
        };
        saysNothing(QUrl::fromLocalFile(files::programFile(QStringLiteral("hilfe.htm"))));
        b.mnuOffline->press();
        QVERIFY(!net::isOffline());
        saysNothing(QUrl(QStringLiteral("http://www.example.org/neu.htm")));
    }

    // "Nur &Text speichern" writes the page's text into the chosen file and nowhere else;
    // a cancel writes nothing.
    void saveAsText()
    {
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        v->pageTitle = QStringLiteral("Wetter / heute");
        v->text = QStringLiteral("Grüße aus Köln\nZweite Zeile");
        QTemporaryDir chosen;
        const QStringList progBefore = QDir(m_env->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList outBefore = QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        b.mnuTextSpeichern->press(); // cancelled
        QCOMPARE(m_env->dialogs.d.fileDialogs.last().fileName, QStringLiteral("Wetter _ heute.txt"));
        const QString file = QDir(chosen.path()).filePath(QStringLiteral("wetter.txt"));
        m_env->dialogs.d.fileAnswers.enqueue(file);
        b.mnuTextSpeichern->press();

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Gr\xFC\xDF" "e aus K\xF6ln\r\nZweite Zeile"));
        f.close();
        QCOMPARE(QDir(chosen.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"wetter.txt"});
        QCOMPARE(QDir(m_env->folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), progBefore);
        QCOMPARE(QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outBefore);

        // A text that Windows-1252 cannot hold is kept whole, in UTF-8.
        v->text = QStringLiteral("Ωμέγα");
        m_env->dialogs.d.fileAnswers.enqueue(file);
        b.mnuTextSpeichern->press();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ωμέγα").toUtf8());
    }

    // Printing goes through the printer seam; no printer is said so.
    void print()
    {
        Browser1B &b = form<Browser1B>();
        FakeView *v = viewOf(b);
        v->pageTitle = QStringLiteral("Druckseite");
        v->html = QStringLiteral("<html><body><h1>Hallo Drucker</h1><p>Zweiter Absatz</p></body></html>");
        v->arrive(QUrl(QStringLiteral("https://example.org/d")), v->pageTitle);
        emit b.Image12->Click();
        auto &printer = m_env->printer.printer;
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].title, QStringLiteral("Druckseite"));
        QVERIFY(test::pdfText(printer.jobs[0].pdf).contains(QStringLiteral("Hallo Drucker")));
        QVERIFY(played(*m_env, QStringLiteral("ausdrucken")));

        printer.outcome = PrintOutcome::NoPrinter;
        b.mnuDrucken->press();
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.last().text, QString::fromUtf8(kNoPrinterMessage));
    }

    // "Seite &einrichten" shows the page setup, starting from the layout chosen last; the
    // pages print with the choice (paper size, orientation, margins) in every browser
    // window, also one made after the window went; a cancelled dialog keeps the layout.
    void pageSetup()
    {
        Browser1B &b = form<Browser1B>();
        showActive(b);
        viewOf(b)->html = QStringLiteral("<html><body><p>Seite zum Drucken</p></body></html>");
        auto &dialogs = m_env->dialogs.d;
        auto &printer = m_env->printer.printer;
        const auto printed = [&](Browser1B &w) {
            const qsizetype before = printer.jobs.size();
            emit w.Image12->Click();
            return printer.jobs.size() == before + 1 ? printer.jobs.last() : forms::TestPrinter::Job();
        };

        // Until a choice the pages are the printer's own, and the dialog starts from them.
        const QPageLayout own = printed(b).layout;
        QVERIFY(own.isValid());

        // Chosen with the keys: Alt+D opens "&Datei", E goes to "Seite &einrichten" (the
        // first of the two items with E), Enter chooses it.
        const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(40, 15, 10, 20),
                             QPageLayout::Millimeter);
        dialogs.pageSetupAnswers.enqueue(a5);
        QTest::keyClick(&b, Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QWidget *menu = QApplication::activePopupWidget();
        QTest::keyClick(menu, Qt::Key_E);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(dialogs.pageSetups.size(), 1);
        QVERIFY(!dialogs.pageSetups[0].layout.isValid());
        const forms::TestPrinter::Job a5Job = printed(b);
        QVERIFY(a5Job.layout.isEquivalentTo(a5));
        const QSizeF page = test::pdfPageSize(a5Job.pdf);
        QVERIFY2(!page.isEmpty(), "pdfinfo is missing (poppler-utils, tools/debian-packages.txt)");
        QVERIFY2(qAbs(page.width() - 595.3) < 1 && qAbs(page.height() - 419.5) < 1, qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));

        // Cancelled with the pointer: the dialog starts from the choice, which stays, also
        // in a pop-up window and in a browser window made after the first went.
        const QRect datei = b.menuBar()->actionGeometry(b.mnuDatei);
        QTest::mouseClick(b.menuBar(), Qt::LeftButton, {}, datei.center());
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *dateiMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTest::mouseClick(dateiMenu, Qt::LeftButton, {}, dateiMenu->actionGeometry(b.mnuSeiteEinrichten).center());
        QCOMPARE(dialogs.pageSetups.size(), 2);
        QVERIFY(dialogs.pageSetups[1].layout.isEquivalentTo(a5));
        QVERIFY(printed(b).layout.isEquivalentTo(a5));
        emit viewOf(b)->newWindowRequested(new FakeView(nullptr));
        Browser1B &pop = *Browser1B::popups().first();
        viewOf(pop)->html = viewOf(b)->html;
        QVERIFY(printed(pop).layout.isEquivalentTo(a5));
        unload<Browser1B>();
        Browser1B &again = form<Browser1B>();
        viewOf(again)->html = QStringLiteral("<html><body><p>Seite zum Drucken</p></body></html>");
        QVERIFY(printed(again).layout.isEquivalentTo(a5));

        // A new choice replaces it; the margins move the text on the page.
        const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                 QPageLayout::Millimeter);
        dialogs.pageSetupAnswers.enqueue(letter);
        again.mnuSeiteEinrichten->press();
        QVERIFY(dialogs.pageSetups.last().layout.isEquivalentTo(a5));
        const forms::TestPrinter::Job letterJob = printed(again);
        QVERIFY(letterJob.layout.isEquivalentTo(letter));
        const QSizeF letterPage = test::pdfPageSize(letterJob.pdf);
        QVERIFY(qAbs(letterPage.width() - 612) < 1 && qAbs(letterPage.height() - 792) < 1);
        const double moved = test::pdfTextLeft(a5Job.pdf) - test::pdfTextLeft(letterJob.pdf);
        QVERIFY2(qAbs(moved - 30 / 25.4 * 72) < 3, qPrintable(QString::number(moved))); // 30 mm more on the left
    }

    // Without a web view the window says so in the page's place and works on.
    void noWebView()
    {
        struct NoViews : browser::WebViewFactory {
            WebView *create(QWidget *) override { return nullptr; }
        } none;
        SeamInstall<browser::WebViewFactory> install(&none);
        Browser1B &b = form<Browser1B>();
        QVERIFY(!b.BrowserW);
        QVERIFY(b.BrowserMissing->caption().startsWith(QStringLiteral("Die Webseiten können hier nicht")));
        b.Text1->setText(QStringLiteral("www.example.org"));
        b.Go->press();
        b.mnuTextSpeichern->press();
        emit b.Image12->Click();
        b.show();
        b.setPlace({0, 0, 9000, 6000});
        QCOMPARE(b.BrowserMissing->geometry(), (Place{0, 900, 9000, 6000 - 902}).toPixels());
    }

private:
    std::unique_ptr<test::OwnConfigHome> m_config;
    FakeViews m_factory;
    std::unique_ptr<SeamInstall<browser::WebViewFactory>> m_views;
};

QTEST_MAIN(TestBrowser1B)
#include "test_browser1b.moc"
