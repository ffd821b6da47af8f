// The component search: every entry judged on fixture roots (one table of what is taken
// away or spoiled), the file search that never leaves its folders, the system line, the
// program folder's pages and Sounds, the packages of what is missing, the search on its
// worker thread, and one run on the real system.
#include "systemtest/Components.h"
#include "systemtest/Installer.h"
#include "tests/systemtest/ComponentFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvek::systemtest;
using talvek::test::ComponentFixture;

namespace {

// Checks the component search by changing a ComponentFixture, running searchAll on its place and
// comparing the findings with what is expected. Two tables drive most of this: a row holds a
// function that spoils the fixture and the outcome it should lead to, and Qt Test is handed only
// the row's number. checkShape adds what must hold for a result list whatever was spoiled. The
// worker tests depend on when this thread's event loop runs, since a result is delivered through
// it. The last test leaves the fixture and searches the machine it runs on.
const QString kLib = QString::fromLatin1(ComponentFixture::kLib);

// One change to a fresh fixture and the single component it may affect. The evaluation requires
// every other component outside the session kind to be found, so a row also shows that its change
// does not spill over to its neighbours.
struct Case {
    const char *name;
    std::function<void(ComponentFixture &)> spoil;
    QString missingBox;       // empty: every file and suite entry is found
    QStringList missingParts; // of missingBox
};

// Both paths are relative to the fixture's root. The target's parent folder is made first because
// a rename creates no folders, as with usr/lib/aarch64-linux-gnu. A failing QVERIFY leaves only
// this helper, so the calling test has to look at currentTestFailed itself.
void move(ComponentFixture &fx, const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(fx.path(to)).absolutePath());
    QVERIFY(QDir().rename(fx.path(from), fx.path(to)));
}

// Puts a symbolic link at a path in the fixture, first removing what is there, because QFile::link
// does not overwrite. The target is stored as given and need not exist: a bare file name resolves
// beside the link, while fx.path gives an absolute target.
void link(ComponentFixture &fx, const QString &target, const QString &at)
{
    fx.remove(at);
    QVERIFY(QFile::link(target, fx.path(at)));
}

// Built from kLib during start-up, in the order of definition within this file, so it has to stay
// below kLib.
const QString kPrint = kLib + QStringLiteral("/libQt6PrintSupport.so.6");
const QString kData = QStringLiteral("home/.local/share/talvek");

// Built at the first call and kept, so the references that evaluation_data and evaluation take
// into it stay valid. The lambdas need no captures because kLib, kPrint and kData have namespace
// scope. A failing check inside a lambda ends that lambda only.
const QList<Case> &cases()
{
    static const QList<Case> table = {
        {"all present", [](ComponentFixture &) {}, {}, {}},
        // Text1
        {"Qt Multimedia missing", [](ComponentFixture &fx) { fx.remove(kLib + "/libQt6Multimedia.so.6"); }, "Text1", {"libQt6Multimedia.so.6"}},
        {"no audio plugin", [](ComponentFixture &fx) { fx.remove(kLib + "/qt6/plugins"); }, "Text1", {"Audio-Plugin"}},
        {"audio plugin cut off", [](ComponentFixture &fx) { fx.file(kLib + "/qt6/plugins/multimedia/libffmpegmediaplugin.so", ""); },
         "Text1", {"Audio-Plugin"}},
        // Text2: what counts as a library
        {"PrintSupport missing", [](ComponentFixture &fx) { fx.remove(kPrint); }, "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport in lower case only", [](ComponentFixture &fx) { move(fx, kPrint, kLib + "/libqt6printsupport.so.6"); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport in capitals only", [](ComponentFixture &fx) { move(fx, kPrint, kLib + "/LIBQT6PRINTSUPPORT.SO.6"); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport a folder", [](ComponentFixture &fx) { fx.remove(kPrint); QDir().mkpath(fx.path(kPrint)); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport a dangling link", [](ComponentFixture &fx) { link(fx, fx.path(kPrint + ".6.4.2"), kPrint); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport a link to itself", [](ComponentFixture &fx) { link(fx, fx.path(kPrint), kPrint); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport a pipe", [](ComponentFixture &fx) { fx.remove(kPrint); QCOMPARE(::mkfifo(QFile::encodeName(fx.path(kPrint)).constData(), 0644), 0); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport cut off", [](ComponentFixture &fx) { fx.file(kPrint, ""); }, "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport not a library", [](ComponentFixture &fx) { fx.file(kPrint, "INPUT(libQt6PrintSupport.so.6.4.2)"); },
         "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport a link to its versioned file", [](ComponentFixture &fx) {
             // The move has to come first, since link removes whatever is at kPrint. In the other
             // order the library would be deleted and the new link then renamed to
             // libQt6PrintSupport.so.6.4.2, where it would point at itself.
             move(fx, kPrint, kLib + "/libQt6PrintSupport.so.6.4.2");
             link(fx, "libQt6PrintSupport.so.6.4.2", kPrint);
         }, {}, {}},
        {"PrintSupport in another architecture's folder",
         [](ComponentFixture &fx) { move(fx, kPrint, "usr/lib/aarch64-linux-gnu/libQt6PrintSupport.so.6"); }, {}, {}},
        {"PrintSupport only deeper below the library folder",
         [](ComponentFixture &fx) { move(fx, kPrint, kLib + "/qt6/libQt6PrintSupport.so.6"); }, "Text2", {"libQt6PrintSupport.so.6"}},
        {"PrintSupport only elsewhere below the root",
         [](ComponentFixture &fx) { move(fx, kPrint, "opt/qt6/lib/libQt6PrintSupport.so.6"); }, "Text2", {"libQt6PrintSupport.so.6"}},
        // Text7
        {"WebEngine widgets missing", [](ComponentFixture &fx) { fx.remove(kLib + "/libQt6WebEngineWidgets.so.6"); },
         "Text7", {"libQt6WebEngineWidgets.so.6"}},
        {"WebEngine process missing", [](ComponentFixture &fx) { fx.remove("usr/lib/qt6/libexec/QtWebEngineProcess"); },
         "Text7", {"QtWebEngineProcess"}},
        {"WebEngine process cannot run",
         [](ComponentFixture &fx) { QFile::setPermissions(fx.path("usr/lib/qt6/libexec/QtWebEngineProcess"), QFile::ReadOwner | QFile::WriteOwner); },
         "Text7", {"QtWebEngineProcess"}},
        // Text3
        {"espeak-ng missing", [](ComponentFixture &fx) { fx.remove(kLib + "/libespeak-ng.so.1"); }, "Text3", {"libespeak-ng.so.1"}},
        {"German voice missing", [](ComponentFixture &fx) { fx.remove(kLib + "/espeak-ng-data/lang/gmw/de"); }, "Text3", {"Stimme de"}},
        {"German dictionary of the voice missing", [](ComponentFixture &fx) { fx.remove(kLib + "/espeak-ng-data/de_dict"); }, "Text3", {"Stimme de"}},
        {"speech data in usr/share", [](ComponentFixture &fx) { move(fx, kLib + "/espeak-ng-data", "usr/share/espeak-ng-data"); }, {}, {}},
        // Text4
        {"talvek missing", [](ComponentFixture &fx) { fx.remove("programs/talvek"); }, "Text4", {"talvek"}},
        {"talvek in capitals", [](ComponentFixture &fx) { move(fx, "programs/talvek", "programs/Talvek"); }, {}, {}},
        {"talvek cannot run",
         [](ComponentFixture &fx) { QFile::setPermissions(fx.path("programs/talvek"), QFile::ReadOwner | QFile::WriteOwner); }, "Text4", {"talvek"}},
        {"talvek a folder", [](ComponentFixture &fx) { fx.remove("programs/talvek"); QDir().mkpath(fx.path("programs/talvek")); }, "Text4", {"talvek"}},
        {"talvek on PATH only", [](ComponentFixture &fx) { move(fx, "programs/talvek", "usr/bin/talvek"); }, {}, {}},
        {"talvek only in a folder outside PATH", [](ComponentFixture &fx) { move(fx, "programs/talvek", "opt/talvek/talvek"); },
         "Text4", {"talvek"}},
        // Text5
        {"xdg-open missing", [](ComponentFixture &fx) { fx.remove("usr/bin/xdg-open"); }, "Text5", {"xdg-open"}},
        {"browser program missing", [](ComponentFixture &fx) { fx.remove("usr/bin/webbrowser"); }, "Text5", {"Browser"}},
        {"browser entry missing", [](ComponentFixture &fx) { fx.remove("usr/share/applications/webbrowser.desktop"); }, "Text5", {"Browser"}},
        {"no http handler", [](ComponentFixture &fx) { fx.remove("usr/share/applications/mimeapps.list"); }, "Text5", {"Browser"}},
        {"browser entry hidden",
         [](ComponentFixture &fx) {
             // The program stays in usr/bin and only its desktop entry is rewritten. Hidden=true
             // marks an entry as deleted, so it may not serve as the handler.
             fx.file("usr/share/applications/webbrowser.desktop", "[Desktop Entry]\nExec=webbrowser %u\nHidden=true\n");
         }, "Text5", {"Browser"}},
        {"handler from the MIME cache",
         [](ComponentFixture &fx) {
             // With mimeapps.list gone the answer has to come from the cache. Its text/html line
             // names a different entry, which keeps the two keys apart: the http line is the one
             // that leads to webbrowser.desktop.
             fx.remove("usr/share/applications/mimeapps.list");
             fx.file("usr/share/applications/mimeinfo.cache", "[MIME Cache]\ntext/html=other.desktop;\nx-scheme-handler/http=webbrowser.desktop;\n");
         }, {}, {}},
        {"the user's own handler, by absolute path and env",
         [](ComponentFixture &fx) {
             // Three hurdles in one row: the system's list is gone, the first handler named has no
             // entry written for it and must be passed over, and the Exec line starts with env and
             // a variable. The program to be judged is the quoted /usr/bin/webbrowser, taken below
             // the fixture's root.
             fx.remove("usr/share/applications/mimeapps.list");
             fx.file("home/.config/mimeapps.list", "[Added Associations]\nx-scheme-handler/http=missing.desktop;mine.desktop;\n");
             fx.file("home/.local/share/applications/mine.desktop",
                     "[Desktop Entry]\nType=Application\nExec=env LANG=de_DE.UTF-8 \"/usr/bin/webbrowser\" --new %u\n");
         }, {}, {}},
        {"xdg-open's fallback x-www-browser",
         [](ComponentFixture &fx) {
             // The row "no http handler" makes the same removal and expects the browser to be
             // missing, so the added x-www-browser alone turns the result.
             fx.remove("usr/share/applications/mimeapps.list");
             fx.program("usr/bin/x-www-browser");
         }, {}, {}},
        // Text9
        {"libcurl missing", [](ComponentFixture &fx) { fx.remove(kLib + "/libcurl.so.4"); }, "Text9", {"libcurl.so.4"}},
        {"libcurl without ftp", [](ComponentFixture &fx) { fx.elf(kLib + "/libcurl.so.4", "Expect: 100-continue\r\n sftp tftp FTP"); },
         "Text9", {"libcurl.so.4 (ftp)"}},
        {"libcurl without http", [](ComponentFixture &fx) { fx.elf(kLib + "/libcurl.so.4", QByteArrayLiteral("http\0Entry path is '%s'")); },
         "Text9", {"libcurl.so.4 (http)"}},
        {"libxml2 missing", [](ComponentFixture &fx) { fx.remove(kLib + "/libxml2.so.2"); }, "Text9", {"libxml2.so.2"}},
        // Text10, Text11
        {"Italian dictionary's index missing", [](ComponentFixture &fx) { fx.remove("usr/share/dictd/freedict-deu-ita.index"); },
         "Text10", {"freedict-deu-ita"}},
        {"Greek dictionary and ding's list missing",
         [](ComponentFixture &fx) {
             // Only the .dict.dz file goes and the index stays; the Italian row does the reverse.
             // Either half missing makes the dictionary count as missing. Both missing parts must
             // be reported, in this order.
             fx.remove("usr/share/dictd/freedict-deu-ell.dict.dz");
             fx.remove("usr/share/trans/de-en");
         }, "Text10", {"freedict-deu-ell", "trans de-en"}},
        {"font missing", [](ComponentFixture &fx) { fx.remove("usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"); },
         "Text11", {"DejaVuSansCondensed.ttf"}},
        // Text15
        {"a page missing in the program folder", [](ComponentFixture &fx) { fx.remove(kData + "/hilfe/start.html"); }, "Text15", {"Seiten"}},
        {"a sound missing in the program folder", [](ComponentFixture &fx) { fx.remove(kData + "/Sounds/Ende.wav"); }, "Text15", {"Sounds"}},
        {"program folder missing", [](ComponentFixture &fx) { fx.remove(kData); }, "Text15", {"Seiten", "Sounds"}},
        {"program folder's pages and Sounds in other case",
         [](ComponentFixture &fx) {
             // Pages and Sounds are matched without regard to case, unlike the libraries:
             // PrintSupport in capitals is expected to be missing.
             move(fx, kData + "/blank.htm", kData + "/BLANK.HTM");
             move(fx, kData + "/hilfe", kData + "/Hilfe");
             move(fx, kData + "/Sounds", kData + "/sounds");
         }, {}, {}},
        {"a file that is no page missing", [](ComponentFixture &fx) { fx.remove(kData + "/hilfe.txt"); }, {}, {}},
        {"a page a folder in the program folder",
         [](ComponentFixture &fx) { fx.remove(kData + "/blank.htm"); QDir().mkpath(fx.path(kData + "/blank.htm")); }, "Text15", {"Seiten"}},
        {"no installed data to compare with", [](ComponentFixture &fx) { fx.remove("installed"); }, {}, {}},
    };
    return table;
}

// The browser that xdg-open can start, with the fixture's PATH, desktop entries and
// variables changed. The fixture has xdg-open and a browser "webbrowser" in usr/bin whose
// desktop entry is the system's default for http addresses.
struct BrowserCase {
    const char *name;
    std::function<void(ComponentFixture &)> spoil;
    // A variable that is not named keeps the fixture's value. An empty value is still set, which
    // is how the row with an empty PATH reaches the search.
    QList<std::pair<QString, QString>> env; // set over the fixture's
    QStringList missing;                    // Text5's missing parts
};

// Has the signature of BrowserCase::spoil, so a row can name it directly. The program webbrowser
// and its desktop entry stay, so a row that still expects no browser shows that an installed
// browser is not enough without something leading to it.
void noDefault(ComponentFixture &fx) { fx.remove("usr/share/applications/mimeapps.list"); }

// Rows with usr/bin off PATH expect only "Browser" to be missing, never xdg-open, although both
// programs lie in that folder. So xdg-open is found without PATH, while the browser's program
// depends on it. Where both are missing, xdg-open comes first in the list.
const QList<BrowserCase> &browserCases()
{
    static const QList<BrowserCase> table = {
        {"both present", [](ComponentFixture &) {}, {}, {}},
        {"no browser", [](ComponentFixture &fx) {
             // Program, entry and default all go, so no route to a browser is left; other rows cut
             // one route at a time.
             fx.remove("usr/bin/webbrowser");
             fx.remove("usr/share/applications/webbrowser.desktop");
             noDefault(fx);
         }, {}, {"Browser"}},
        {"xdg-open missing", [](ComponentFixture &fx) { fx.remove("usr/bin/xdg-open"); }, {}, {"xdg-open"}},
        {"neither", [](ComponentFixture &fx) {
             fx.remove("usr/bin/xdg-open");
             fx.remove("usr/bin/webbrowser");
         }, {}, {"xdg-open", "Browser"}},
        // PATH: empty entries and folders that are not there are passed over.
        {"PATH with empty entries and missing folders", [](ComponentFixture &) {},
         {{"PATH", "::/nowhere:/usr/local/bin::/usr/bin:"}}, {}},
        {"PATH without the browser's folder", [](ComponentFixture &) {},
         {{"PATH", ":/nowhere::relative/usr/bin:/usr/local/bin:"}}, {"Browser"}},
        {"PATH empty: the default folders", [](ComponentFixture &) {}, {{"PATH", ""}}, {}},
        // The default browser's desktop entry names a program that is not there.
        {"default entry names a missing program", [](ComponentFixture &fx) {
             // The default entry exists, but its program does not. webbrowser and its entry are
             // still in place and must not step in for the default that was named.
             fx.file("usr/share/applications/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=ghost.desktop;\n");
             fx.file("usr/share/applications/ghost.desktop", "[Desktop Entry]\nType=Application\nExec=/usr/bin/ghost-browser %u\n");
         }, {}, {"Browser"}},
        {"default entry names a program only outside PATH", [](ComponentFixture &fx) {
             // The entry is written with a bare program name, which must be looked up through
             // PATH. webbrowser lies in usr/bin, which this PATH leaves out.
             fx.file("usr/share/applications/webbrowser.desktop", "[Desktop Entry]\nType=Application\nExec=webbrowser %u\n");
         }, {{"PATH", "/usr/local/bin:/bin"}}, {"Browser"}},
        {"default entry missing, x-www-browser there", [](ComponentFixture &fx) {
             // No ghost.desktop is written here, so the default leads nowhere and x-www-browser
             // serves instead. The system's own webbrowser.desktop is not what makes this row
             // succeed: the row before last shows it being passed over.
             fx.file("usr/share/applications/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=ghost.desktop;\n");
             fx.program("usr/bin/x-www-browser");
         }, {}, {}},
        // xdg-open's own fallbacks where no desktop entry serves.
        {"$BROWSER names a browser on PATH", noDefault, {{"BROWSER", "ghost:webbrowser --new-window %s"}}, {}},
        {"$BROWSER names only missing programs and xdg-open", [](ComponentFixture &fx) {
             // The value splits at the colons into xdg-open, an empty entry and ghost with its
             // argument. xdg-open is on PATH and can be run, yet must not count as a browser,
             // since it would only be calling itself; the empty entry is skipped and ghost does
             // not exist.
             noDefault(fx);
             fx.program("usr/bin/xdg-open");
         }, {{"BROWSER", "xdg-open::ghost %s"}}, {"Browser"}},
        {"a browser xdg-open knows by name", [](ComponentFixture &fx) {
             // Neither a default nor $BROWSER leads to chromium here, so its program name alone
             // has to be recognised.
             noDefault(fx);
             fx.program("usr/local/bin/chromium");
         }, {}, {}},
        {"only a text browser", [](ComponentFixture &fx) {
             // lynx and www-browser run in a terminal and do not count. Note how close www-browser
             // is to x-www-browser, which does.
             noDefault(fx);
             fx.program("usr/bin/lynx");
             fx.program("usr/bin/www-browser");
         }, {}, {"Browser"}},
        {"browser program cannot run", [](ComponentFixture &fx) {
             // The file keeps its content and loses the right to execute, so a check for existence
             // alone would wrongly accept it.
             QFile::setPermissions(fx.path("usr/bin/webbrowser"), QFile::ReadOwner | QFile::WriteOwner);
         }, {}, {"Browser"}},
    };
    return table;
}

// Gives the address of the first finding with this box, or null when there is none. The pointer is
// good only while the caller's list lives and is not changed. The loop variable must stay a
// reference, or the address would be that of a local copy.
const Finding *findingOf(const QList<Finding> &findings, const QString &box)
{
    for (const Finding &f : findings)
        if (f.box == box)
            return &f;
    return nullptr;
}
// The finding points into the list: a list that ends with the statement would leave it
// pointing at freed memory.
const Finding *findingOf(QList<Finding> &&findings, const QString &box) = delete;

// The search's promises that hold for every finding: one per component in table order;
// found exactly when nothing is missing; a found detail holds the key (case ignored: the
// result box shows it in lower case), a missing one is empty.
void checkShape(const QList<Finding> &findings)
{
    // Has to come before the loop, which reads both lists at the same index: a mismatch returns
    // here, so a longer findings list never reads past the end of components().
    QCOMPARE(findings.size(), components().size());
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const Finding &f = findings.at(i);
        const Component &c = components().at(i);
        QCOMPARE(f.box, c.box);
        QCOMPARE(f.found, f.missingParts.isEmpty());
        // Only the detail is turned to lower case, so a component's key must itself be written in
        // lower case to match.
        if (f.found)
            QVERIFY2(f.detail.toLower().contains(c.key), qPrintable(f.box + QStringLiteral(": ") + f.detail));
        else
            QVERIFY2(f.detail.isEmpty(), qPrintable(f.box + QStringLiteral(": ") + f.detail));
    }
}

// The threads of this process, and whether the search's worker ("talvek-search") is one.
QStringList threadNames()
{
    // Linux keeps one folder per thread below /proc/self/task, and its comm file holds the
    // thread's name followed by a line break, hence the trimming. The kernel keeps at most 15
    // characters of a name; "talvek-search" has 13 and so arrives whole.
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t + QStringLiteral("/comm")));
        // A thread may end between the listing and this open; its file is then gone and it is left
        // out.
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}
bool searchWorkerRuns() { return threadNames().contains(QStringLiteral("talvek-search")); }

// Polls for up to 20 seconds without handling events, unlike QTRY_VERIFY; searchOutlivesItsContext
// relies on that to keep a finished result undelivered. The condition is asked once more at the
// end, so one that comes true just at the deadline still counts.
bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    return done();
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// before the test of the same name. searchOutlivesItsContext therefore follows searchOnWorker and
// may still meet its worker thread.
class TestComponents : public QObject {
    Q_OBJECT
private slots:
    void evaluation_data();
    void evaluation();
    void detailsWhenFound();
    void unreadableLibrary();
    void fileFindStaysInItsFolders();
    void systemName_data();
    void systemName();
    void missingPackagesOfFindings();
    void browserProbe_data();
    void browserProbe();
    void searchOnWorker();
    void searchOutlivesItsContext();
    void realSystem();
};

// Only the index goes into the test data, and evaluation uses it to fetch the Case with its
// function. The row's name is what a failure report shows.
void TestComponents::evaluation_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

void TestComponents::evaluation()
{
    QFETCH(int, row);
    const Case &c = cases().at(row);
    ComponentFixture fx;
    c.spoil(fx);
    // A QVERIFY or QCOMPARE that fails inside spoil returns from the helper or lambda, not from
    // this test. Without this check the search would be judged on a half-changed fixture.
    if (QTest::currentTestFailed())
        return;
    const QList<Finding> findings = searchAll(fx.place());
    checkShape(findings);
    for (const Component &comp : components()) {
        const Finding *f = findingOf(findings, comp.box);
        // Session components must be missing in every row, even "all present", so they are settled
        // before the comparison with missingBox, which would otherwise demand that they be found.
        if (comp.kind == Kind::Session) {
            QVERIFY2(!f->found, qPrintable(comp.box + QStringLiteral(" answered although pointed at nothing")));
            continue;
        }
        // The parts are compared as a list, so their order counts: for a missing program folder
        // "Seiten" comes before "Sounds". A row with an empty missingBox sends the components to
        // the other branch, where they must be found.
        if (comp.box == c.missingBox) {
            QVERIFY2(!f->found, qPrintable(comp.box));
            QCOMPARE(f->missingParts, c.missingParts);
        } else {
            QVERIFY2(f->found, qPrintable(comp.box + QStringLiteral(" missing: ") + f->missingParts.join(u',')));
        }
    }
}

void TestComponents::detailsWhenFound()
{
    ComponentFixture fx;
    const QList<Finding> findings = searchAll(fx.place());
    const QString root = fx.root();
    // A component of several parts still shows one path: Text5 also needs a browser but shows only
    // xdg-open. Text10 and Text15 show a label in brackets and a folder instead of a file.
    const QList<std::pair<QString, QString>> expected = {
        {"Text1", root + "/" + kLib + "/libQt6Multimedia.so.6"},
        {"Text2", root + "/" + kLib + "/libQt6PrintSupport.so.6"},
        {"Text7", root + "/" + kLib + "/libQt6WebEngineWidgets.so.6"},
        {"Text3", root + "/" + kLib + "/libespeak-ng.so.1"},
        {"Text4", root + "/programs/talvek"},
        {"Text5", root + "/usr/bin/xdg-open"},
        {"Text9", root + "/" + kLib + "/libcurl.so.4"},
        {"Text10", "[Wörterbücher] " + root + "/usr/share/dictd"},
        {"Text11", root + "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"},
        {"Text15", "[Programmordner] " + root + "/" + kData},
    };
    for (const auto &[box, detail] : expected)
        QCOMPARE(findingOf(findings, box)->detail, detail);
}

void TestComponents::unreadableLibrary()
{
    if (::geteuid() == 0)
        QSKIP("running as root, which reads a file of mode 000; the evaluation's link-to-itself and pipe rows "
              "stand for libraries that cannot be read");
    ComponentFixture fx;
    // An empty permission set gives mode 000. The file is still there with its content, so the
    // search has to notice that it cannot be read, not that it is absent.
    QVERIFY(QFile::setPermissions(fx.path(kPrint), QFileDevice::Permissions()));
    const QList<Finding> findings = searchAll(fx.place()); // f points into it
    const Finding *f = findingOf(findings, QStringLiteral("Text2"));
    QVERIFY(!f->found);
}

// FileFind takes a name, a root and optional further folders relative to that root, and returns a
// full path or an empty string. Names must be plain file names: joined to usr/bin,
// "../bin/xdg-open" would lead back to the existing xdg-open, yet nothing may be returned.
void TestComponents::fileFindStaysInItsFolders()
{
    ComponentFixture fx;
    const QString root = fx.root();
    // Three decoys inside the root but outside the known folders, one of them only a level below
    // the library folder. They are written by the same helper as the libcurl fixtures, so their
    // place is what has to rule them out.
    fx.elf("opt/qt6/lib/libQt6Sql.so.6");
    fx.elf(kLib + "/deeper/libQt6Sql.so.6");
    fx.elf("home/libQt6Sql.so.6");
    QTemporaryDir outside;
    const QString toOutside = QDir(root).relativeFilePath(outside.path());
    // Guards the premise of the checks below: with a root /tmp/a and an outside folder /tmp/b the
    // relative path is ../b. If the folder lay inside the root, the decoy written there would
    // prove nothing about leaving it.
    QVERIFY(toOutside.startsWith(QLatin1String("../")));
    fx.elf(toOutside + "/libQt6Sql.so.6");
    QCOMPARE(FileFind(QStringLiteral("libQt6Sql.so.6"), root), QString());
    // Folders the caller names are searched, below the root only.
    QCOMPARE(FileFind(QStringLiteral("libQt6Sql.so.6"), root, {QStringLiteral("opt/qt6/lib")}), root + "/opt/qt6/lib/libQt6Sql.so.6");
    // Three ways out of the rules: climbing with "..", an absolute path to a folder that does hold
    // the file, and "/home". The last would match the decoy in the fixture's home folder if a
    // leading slash were simply joined to the root.
    QCOMPARE(FileFind(QStringLiteral("libQt6Sql.so.6"), root, {toOutside, outside.path(), QStringLiteral("/home")}), QString());
    // Known folders of every kind.
    QCOMPARE(FileFind(QStringLiteral("libQt6Multimedia.so.6"), root), root + "/" + kLib + "/libQt6Multimedia.so.6");
    QCOMPARE(FileFind(QStringLiteral("libffmpegmediaplugin.so"), root), root + "/" + kLib + "/qt6/plugins/multimedia/libffmpegmediaplugin.so");
    QCOMPARE(FileFind(QStringLiteral("QtWebEngineProcess"), root), root + "/usr/lib/qt6/libexec/QtWebEngineProcess");
    QCOMPARE(FileFind(QStringLiteral("de_dict"), root), root + "/" + kLib + "/espeak-ng-data/de_dict");
    QCOMPARE(FileFind(QStringLiteral("de-en"), root), root + "/usr/share/trans/de-en");
    QCOMPARE(FileFind(QStringLiteral("webbrowser.desktop"), root), root + "/usr/share/applications/webbrowser.desktop");
    // A root that ends in a slash gives the same path.
    QCOMPARE(FileFind(QStringLiteral("xdg-open"), root + "/"), root + "/usr/bin/xdg-open");
    // Blank and odd names, unusable roots: nothing, and never the real system's files.
    for (const QString &name : {QString(), QStringLiteral("   "), QStringLiteral(" xdg-open"), QStringLiteral("../bin/xdg-open"),
                                QStringLiteral("."), QStringLiteral("..")})
        QVERIFY2(FileFind(name, root).isEmpty(), qPrintable(name));
    // An empty root, one that does not exist and one that is a file. libc.so.6 is a name the real
    // system usually has, so falling back to "/" would show up here.
    for (const QString &badRoot : {QString(), root + "/nothing", root + "/usr/bin/xdg-open"})
        QVERIFY2(FileFind(QStringLiteral("libc.so.6"), badRoot).isEmpty(), qPrintable(badRoot));
    // Even with the whole usr tree gone, the result must still hold one well-formed finding per
    // component.
    fx.remove("usr");
    checkShape(searchAll(fx.place()));
}

void TestComponents::systemName_data()
{
    QTest::addColumn<QByteArray>("osRelease"); // "-": none; "/": a folder
    QTest::addColumn<QString>("name");
    const QString unknown = QStringLiteral("Unbekanntes Betriebssystem");
    QTest::newRow("none") << QByteArray("-") << unknown;
    QTest::newRow("a folder") << QByteArray("/") << unknown;
    QTest::newRow("quoted") << QByteArray("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n")
                            << QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QTest::newRow("single quotes") << QByteArray("PRETTY_NAME='Arch Linux'\n") << QStringLiteral("Arch Linux");
    QTest::newRow("unquoted") << QByteArray("PRETTY_NAME=Alpine\n") << QStringLiteral("Alpine");
    QTest::newRow("umlaut, escapes") << QByteArray("PRETTY_NAME=\"Mein \\\"Hausgerät\\\" 1 \\\\ \\$x\"\n")
                                      << QStringLiteral("Mein \"Hausgerät\" 1 \\ $x");
    QTest::newRow("empty") << QByteArray("PRETTY_NAME=\"\"\n") << unknown;
    QTest::newRow("without PRETTY_NAME") << QByteArray("NAME=Debian\nVERSION_ID=12\n") << unknown;
    // The line contains the text PRETTY_NAME=x, so a plain search for the key would wrongly return
    // x; the key has to match whole.
    QTest::newRow("PRETTY_NAME only as part of a name") << QByteArray("MY_PRETTY_NAME=x\n") << unknown;
}

void TestComponents::systemName()
{
    QFETCH(QByteArray, osRelease);
    QFETCH(QString, name);
    QTemporaryDir root;
    // etc is made in every row, so the row "none" tests a missing file rather than a missing
    // folder. A root that does not exist is checked separately at the end.
    QDir(root.path()).mkpath(QStringLiteral("etc"));
    const QString file = root.filePath(QStringLiteral("etc/os-release"));
    if (osRelease == "/") {
        QDir().mkpath(file);
    } else if (osRelease != "-") {
        // The file object lives only in this branch: its destructor flushes and closes the file
        // before systemName reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(osRelease);
    }
    QCOMPARE(talvek::systemtest::systemName(root.path()), name);
    QCOMPARE(talvek::systemtest::systemName(root.filePath(QStringLiteral("nothing"))), QStringLiteral("Unbekanntes Betriebssystem"));
}

void TestComponents::missingPackagesOfFindings()
{
    // Builds a result list by hand: one finding per component, found unless its box is named. A
    // Finding's values are box, found, detail and missing parts. The parts stay empty, so the
    // packages come from the component as a whole.
    const auto missing = [](const QStringList &boxes) {
        QList<Finding> findings;
        for (const Component &c : components())
            findings.append({c.box, !boxes.contains(c.box), {}, {}});
        for (const QString &b : boxes) // a box reported twice still gives its packages once
            findings.append({b, false, {}, {}});
        return missingPackages(findings);
    };
    QCOMPARE(missing({}), QStringList());
    // Session and suite entries bring no package.
    QCOMPARE(missing({"Text4", "Text8", "Text12", "Text13", "Text14", "Text15"}), QStringList());
    // Table order, whatever the order of the findings.
    QCOMPARE(missing({"Text11", "Text3", "Text8", "Text9"}),
             (QStringList{"libespeak-ng1", "espeak-ng-data", "libcurl4", "libxml2", "fonts-dejavu-core", "fonts-dejavu-extra"}));
    QCOMPARE(missing({"Text10"}), (QStringList{"dict-freedict-deu-eng", "dict-freedict-deu-fra", "dict-freedict-deu-ita",
                                               "dict-freedict-deu-spa", "dict-freedict-deu-ell", "trans-de-en"}));
    // Findings of a real search: a missing library is installed, a missing session service is not.
    ComponentFixture fx;
    fx.remove(kPrint);
    QCOMPARE(missingPackages(searchAll(fx.place())), (QStringList{"libqt6printsupport6"}));

    // The browser row: xdg-utils brings xdg-open, never a browser for it. Debian's browser
    // is not on the suite's list, so it is offered as a command, never installed.
    const auto web = [](const QStringList &parts) { return QList<Finding>{{"Text5", false, {}, parts}}; };
    QVERIFY(suitePackages().contains("xdg-utils"));
    QVERIFY(!suitePackages().contains("firefox-esr"));
    QCOMPARE(missingPackages(web({"Browser"})), QStringList());
    // packagesFor names all packages for a finding; missingPackages keeps those on the suite's
    // list and this function the rest. With both parts missing, xdg-utils goes to the one and
    // firefox-esr to the other.
    QCOMPARE(missingPackagesOffList(web({"Browser"})), QStringList{"firefox-esr"});
    QCOMPARE(missingPackages(web({"xdg-open"})), QStringList{"xdg-utils"});
    QCOMPARE(missingPackagesOffList(web({"xdg-open"})), QStringList());
    QCOMPARE(packagesFor(web({"xdg-open", "Browser"}).first()), (QStringList{"xdg-utils", "firefox-esr"}));
    // Nothing known of what is missing: the component's own package.
    QCOMPARE(packagesFor(web({}).first()), QStringList{"xdg-utils"});
    // A found component and a service bring nothing.
    QCOMPARE(packagesFor({"Text5", true, "/usr/bin/xdg-open", {}}), QStringList());
    QCOMPARE(packagesFor({"Text12", false, {}, {"X-Server"}}), QStringList());
    // Every package that is not offered as a command is on the suite's list.
    QList<Finding> all;
    // Text5 needs its parts spelled out: with none given it yields only xdg-utils, as checked
    // above, and firefox-esr would never come up.
    for (const Component &c : components())
        all.append({c.box, false, {}, c.box == QLatin1String("Text5") ? QStringList{"xdg-open", "Browser"} : QStringList()});
    QCOMPARE(missingPackagesOffList(all), QStringList{"firefox-esr"});
    for (const QString &p : missingPackages(all))
        QVERIFY2(suitePackages().contains(p), qPrintable(p));
}

void TestComponents::browserProbe_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < browserCases().size(); ++i)
        QTest::newRow(browserCases().at(i).name) << i;
}

void TestComponents::browserProbe()
{
    QFETCH(int, row);
    const BrowserCase &c = browserCases().at(row);
    ComponentFixture fx;
    c.spoil(fx);
    // A copy of the fixture's place, so that the row's variables can be set over it before the
    // search.
    SearchPlace place = fx.place();
    for (const auto &[name, value] : c.env)
        place.env.insert(name, value);
    const QList<Finding> findings = searchAll(place); // f points into it
    const Finding *f = findingOf(findings, QStringLiteral("Text5"));
    QVERIFY(f);
    QCOMPARE(f->missingParts, c.missing);
    QCOMPARE(f->found, c.missing.isEmpty());
    // The detail names xdg-open, not the browser, and is empty as soon as either part is missing,
    // even if xdg-open itself is there.
    QCOMPARE(f->detail, c.missing.isEmpty() ? fx.path(QStringLiteral("usr/bin/xdg-open")) : QString());
}

void TestComponents::searchOnWorker()
{
    ComponentFixture fx;
    fx.remove(kLib + "/libxml2.so.2");
    QObject context;
    QList<Finding> got;
    bool called = false;
    QThread *deliveredOn = nullptr;
    // The callback writes to locals by reference, which works because the test stays in this
    // function, handling events, until it has been called.
    startSearch(fx.place(), &context, [&](QList<Finding> findings) {
        called = true;
        got = findings;
        deliveredOn = QThread::currentThread();
    });
    // Holds even if the worker has already finished, since this thread has handled no events since
    // startSearch.
    QVERIFY(!called); // never within the call: the caller goes on at once
    QTRY_VERIFY(called);
    // The callback must run on the thread the context belongs to, here the test's own, and not on
    // the worker.
    QCOMPARE(deliveredOn, context.thread());
    checkShape(got);
    QCOMPARE(findingOf(got, "Text9")->missingParts, QStringList{"libxml2.so.2"});
    QVERIFY(findingOf(got, "Text1")->found);
}

void TestComponents::searchOutlivesItsContext()
{
    ComponentFixture fx;
    // A worker left over would be counted in `before`. With three threads including it, its end
    // and the new worker's start would give three again, and the check for a higher count would
    // fail.
    QVERIFY(waitFor([] { return !searchWorkerRuns(); })); // an earlier test's worker
    const qsizetype before = threadNames().size();
    bool called = false;
    auto *context = new QObject;
    startSearch(fx.place(), context, [&](QList<Finding>) { called = true; });
    // Counts threads instead of looking for the name, because on Linux a new thread carries its
    // creator's name until it is given its own.
    QVERIFY(threadNames().size() > before);
    // The worker ends while this thread takes no events: its findings wait in the queue
    // for a context that is then deleted.
    QVERIFY2(waitFor([&] { return threadNames().size() <= before; }), "the search's worker did not end");
    // Deleting an object makes Qt discard the events still queued for it, so the waiting result
    // goes with the context.
    delete context;
    QCoreApplication::processEvents();
    // processEvents does not carry out deleteLater requests here, so they are flushed explicitly;
    // whatever they set off then happens before the check that follows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!called);
    // A search with no context at all starts nothing.
    startSearch(fx.place(), nullptr, [&](QList<Finding>) { called = true; });
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

void TestComponents::realSystem()
{
    SearchPlace place;
    place.programDir = QCoreApplication::applicationDirPath();
    // A folder that is not meant to exist, so that the expected result for Text15 does not depend
    // on what the user running the tests has at home.
    place.dataDir = QDir::tempPath() + QStringLiteral("/no-talvek-here");
    place.installedDir = qEnvironmentVariable("TALVEK_DATA_DIR");
    const QList<Finding> findings = searchAll(place);
    checkShape(findings);
    // The machine that runs the tests has every package of the suite's list.
    for (const char *box : {"Text1", "Text2", "Text7", "Text3", "Text9", "Text11"}) {
        const Finding *f = findingOf(findings, QLatin1String(box));
        QVERIFY2(f->found, qPrintable(QLatin1String(box) + QStringLiteral(" missing: ") + f->missingParts.join(u',')));
        QVERIFY2(f->detail.startsWith(QLatin1String("/usr/")), qPrintable(f->detail));
        QVERIFY(QFileInfo(f->detail).isFile());
    }
    QCOMPARE(findingOf(findings, "Text10")->detail, QStringLiteral("[Wörterbücher] /usr/share/dictd"));
    QCOMPARE(findingOf(findings, "Text15")->missingParts, (QStringList{"Seiten", "Sounds"}));
    // xdg-open is there; whether it has a browser is asked of xdg-mime itself.
    const Finding *web = findingOf(findings, "Text5");
    QProcess mime;
    mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/http")});
    QVERIFY(mime.waitForFinished(10000));
    // A browser counts as present when xdg-mime names a default for http or x-www-browser exists.
    // isFile follows links, so a link to the actual browser is accepted as well.
    const bool browser = !mime.readAllStandardOutput().trimmed().isEmpty() || QFileInfo(QStringLiteral("/usr/bin/x-www-browser")).isFile();
    if (browser) {
        QCOMPARE(web->detail, QStringLiteral("/usr/bin/xdg-open"));
    } else {
        // A machine without a browser does not fail the test: the finding must then name exactly
        // that one missing part.
        qInfo("no browser on this machine: xdg-open has nothing to open http addresses with");
        QCOMPARE(web->missingParts, QStringList{"Browser"});
    }
    QVERIFY(talvek::systemtest::systemName(QStringLiteral("/")) != QStringLiteral("Unbekanntes Betriebssystem"));
}

// Supplies main with an application object, which event delivery and applicationDirPath need. The
// moc output is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestComponents)
#include "test_components.moc"
