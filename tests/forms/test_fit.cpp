// The fit check: every window of the suite, built as it stands (constructor and load step,
// not shown), shows every caption and text whole in its control, measured in the control's
// font against the room the control draws it in (forms/Captions.h: the button's margins,
// the check box's box, the frame's top line, the label's lines broken at blanks, the text
// box's line), and not cut by the edge of its window or container. Menu bars hold all their
// menus in one row; the speech panels of the suite's pages show their buttons whole, each on
// one line, inside the part of the page that the window shows.
//
// A new window joins by one line in kWindows. Registered twice: with the window fonts of
// fonts-wine, and with TALVEK_WINDOW_FONTS on an empty folder (the narrow stand-ins).

#include "tests/support/WindowTest.h"

#include "tests/forms/WindowCatalog.h"

#include "desktop/DesktopIcons.h"
#include "forms/Captions.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"

#include <QAction>
#include <algorithm>
#include <QDirIterator>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::test::catalog;

namespace {

// Controls whose caption is larger than their room on purpose: window, control, why.
struct KnownException {
    const char *window;
    const char *control;
    const char *reason;
};
const KnownException kExceptions[] = {
    {"zeichen", "ende", "the tray window is never shown: its load step hides it, its 90 twips hold no caption"},
    {"Klingel2", "laden", "the book's buttons are 255 twips (17 px) high, as designed, for a line of Tahoma 9.75: the "
                          "edge takes a pixel row of the caption's accents and descenders"},
    {"Klingel2", "loesche1", "as \"laden\": a 255-twip button for a line of Tahoma 9.75"},
    {"Klingel2", "speichermList1", "as \"laden\": a 255-twip button for a line of Tahoma 9 bold"},
    {"Klingel2", "Command4", "as \"laden\": a 255-twip button for a line of Tahoma 9.75"},
    {"Klingel2", "lese1", "as \"laden\": a 255-twip button for a line of Tahoma 9.75 bold"},
    {"Klingel2 (Talvek-OT)", "Label1", "Talvek-OT's doorbell window is 4860 twips wide, its heading starts at "
                                       "120: Tahoma 14.25 bold ends inside the window, the narrow stand-ins need 4 "
                                       "pixels more"},
    {"FotoF", "Label1", "the mouth marker is 135 twips (9 px) high, less than one line of Tahoma 6.75: a red mark in the "
                        "viewfinder whose caption the edge clips by design"},
    {"FotoF", "ok", "221 twips high: Tahoma 8.25 fits, the narrow stand-ins need one pixel row more"},
    {"FotoF", "gast", "221 twips high: Tahoma 8.25 fits, the narrow stand-ins need one pixel row more"},
    {"FotoF", "Command1", "255 twips high: Tahoma 9 bold fits, the narrow stand-ins need two pixel rows more"},
    {"Form2", "Label8", "615 twips high, shown after \"mehr..\": three lines of MS Sans Serif 8.25 fit, the narrow "
                        "stand-ins break the instruction into four"},
    {"uebersetzer", "TextStmmEN", "the voice-tag field holds a whole tag (\"#voice=name:\" + voice + \"#\") in Tahoma 12 "
                                  "bold, longer than its 2505 twips; right-aligned, it shows the tag's end with the voice"},
    {"uebersetzer", "Label6", "1815 x 255 twips in the title strip: MS Sans Serif 8.25 holds the caption on one line, the "
                              "narrow stand-ins break it into two"},
    {"uebersetzer", "Frame1", "3615 twips wide: MS Sans Serif 8.25 holds the caption on the frame's top line, the narrow "
                              "stand-ins need 8 pixels more"},
    {"mauszeiger", "Check1", "only the box lies inside the bar by design: the caption runs past the window's right edge"},
    {"Form1", "Label14", "names the installed data folder: /usr/share/talvek fits in one line, the build tree's longer "
                         "folder that tests use needs a second with the narrow stand-ins"},
};

// A window's exception; Talvek-OT's build of a window ("Klingel2 (Talvek-OT)") also has
// the exceptions of the window itself.
const KnownException *exceptionFor(const QString &window, const QString &control)
{
    for (const KnownException &e : kExceptions)
        if (window == QLatin1String(e.window) && control == QLatin1String(e.control))
            return &e;
    const QLatin1String ot(kTalvekOt);
    return window.endsWith(ot) ? exceptionFor(window.chopped(ot.size()), control) : nullptr;
}

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// One row of the table: a caption that does not fit.
struct Misfit {
    QString control;
    QString caption;
    QSize needed;
    QSize given;
    QString note;
};

// A control's caption measured as the control draws it: within the control's room, and
// within the part of the control that its window shows.
std::optional<Misfit> measureCaption(const QWidget *w, const QWidget *window)
{
    const std::optional<CaptionPlace> place = captionPlaceOf(w);
    if (!place || place->text.trimmed().isEmpty())
        return std::nullopt;
    const CaptionLines lines = layoutCaption(*place);
    if (!captionFits(*place, lines)) {
        Misfit m{w->objectName(), place->text, lines.size(), place->area.size(), {}};
        m.note = QStringLiteral("%1 line(s) of %2 px").arg(lines.lines.size()).arg(lines.lineHeight);
        return m;
    }
    QRect drawn;
    for (const QRect &r : lineRects(*place, lines))
        drawn |= r;
    const QRect shown = shownPart(w, window).translated(-w->mapTo(window, QPoint(0, 0)));
    if (!shown.contains(drawn))
        return Misfit{w->objectName(), place->text, QSize(drawn.right() + 1, drawn.bottom() + 1),
                      QSize(shown.right() + 1, shown.bottom() + 1), QStringLiteral("cut by the edge of its window or container")};
    return std::nullopt;
}

// A menu bar holds all its menus in one row of its height.
std::optional<Misfit> measureMenuBar(const QMenuBar *bar)
{
    const QSize needed = bar->sizeHint();
    QStringList titles;
    for (const QAction *a : bar->actions())
        titles << a->text();
    if (needed.width() <= bar->width() && needed.height() <= bar->height())
        return std::nullopt;
    return Misfit{bar->objectName().isEmpty() ? QStringLiteral("(menu bar)") : bar->objectName(),
                  titles.join(QLatin1Char(' ')), needed, bar->size(), QStringLiteral("menus in one row")};
}

// The links of a page (its speaker buttons) lie whole, each on one line, in the part of
// the page host that its window shows.
QList<Misfit> measurePage(const pages::PageHost *host, const QWidget *window)
{
    QList<Misfit> out;
    const QRect shown = shownPart(host, window).translated(-host->mapTo(window, QPoint(0, 0)));
    std::unique_ptr<QTextDocument> doc(host->document()->clone());
    doc->setDefaultFont(host->font());
    doc->setDefaultTextOption(host->document()->defaultTextOption());
    doc->setTextWidth(host->contentsRect().width());
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPoint origin = host->contentsRect().topLeft();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF blockRect = layout->blockBoundingRect(b);
        const QTextLayout *tl = b.layout();
        // A link is the run of fragments with one target (its first letter carries the
        // anchor's name, a fragment of its own).
        struct Link {
            QString href, text;
            int from = 0, to = 0;
        };
        QList<Link> links;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const int from = f.position() - b.position();
            if (cf.anchorHref().isEmpty()) {
                links << Link{};
                continue;
            }
            if (!links.isEmpty() && links.last().href == cf.anchorHref() && links.last().to == from) {
                links.last().text += f.text();
                links.last().to = from + f.length();
            } else {
                links << Link{cf.anchorHref(), f.text(), from, from + f.length()};
            }
        }
        for (const Link &l : links) {
            if (l.href.isEmpty() || l.text.trimmed().isEmpty())
                continue;
            // The link's rectangle, line by line.
            QRectF box;
            const int firstLine = tl->lineForTextPosition(l.from).lineNumber();
            const int lastLine = tl->lineForTextPosition(l.to - 1).lineNumber();
            for (int n = firstLine; n <= lastLine; ++n) {
                const QTextLine line = tl->lineAt(n);
                const int from = std::max(l.from, line.textStart());
                const int to = std::min(l.to, line.textStart() + line.textLength());
                const qreal x0 = line.cursorToX(from), x1 = line.cursorToX(to);
                box |= QRectF(std::min(x0, x1), line.y(), std::abs(x1 - x0), line.height());
            }
            const QRect r = box.translated(blockRect.topLeft()).toAlignedRect().translated(origin);
            const bool broken = firstLine != lastLine;
            if (broken || !shown.contains(r))
                out << Misfit{host->objectName() + QStringLiteral(" link"), l.text, QSize(r.right() + 1, r.bottom() + 1),
                              shown.size(),
                              broken ? QStringLiteral("broken over %1 lines").arg(lastLine - firstLine + 1)
                                     : QStringLiteral("outside the shown part")};
        }
    }
    return out;
}

// Every shown caption, menu bar and speech panel of a window, as captionsFit measures them;
// measured counts them.
QList<Misfit> measureWindow(const QString &name, QWidget &window, int &measured)
{
    QList<Misfit> misfits;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!isShown(w, &window))
            continue;
        std::optional<Misfit> m;
        if (captionPlaceOf(w)) {
            ++measured;
            m = measureCaption(w, &window);
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            ++measured;
            m = measureMenuBar(bar);
        } else if (auto *host = qobject_cast<pages::PageHost *>(w)) {
            ++measured;
            misfits << measurePage(host, &window);
        }
        if (m && !exceptionFor(name, m->control))
            misfits << *m;
    }
    return misfits;
}

// The shown captions of the controls below part, in its window (that window's known
// exceptions left out); measured counts them.
QList<Misfit> measureCaptionsBelow(QWidget *part, QWidget &window, const QString &exceptions, int &measured)
{
    QList<Misfit> misfits;
    for (QWidget *c : part->findChildren<QWidget *>()) {
        if (!isShown(c, &window) || !captionPlaceOf(c))
            continue;
        ++measured;
        if (const std::optional<Misfit> m = measureCaption(c, &window); m && !exceptionFor(exceptions, m->control))
            misfits << *m;
    }
    return misfits;
}

// A layout state beyond the loaded window, opened: the window, the part whose controls are
// measured (none: the whole window) and whether the part's own caption counts too, the
// controls it brings into view, and those it shows at their whole height.
struct OpenedState {
    QWidget *window;
    QWidget *part;
    bool partToo;
    QList<QWidget *> shown;
    QList<QWidget *> shownWhole;
};

struct LayoutState {
    const char *table;      // the window and its state, as the misfit table names them
    const char *exceptions; // the window whose known exceptions apply
    int atLeast;            // captions measured at the least
    OpenedState (*open)();
};

const LayoutState kLayoutStates[] = {
    // The hub's options frame lies below the window until it is opened (at top 65 px):
    // opened, its favourites buttons, volume sliders and their labels fit as well.
    {"Form3 (options open)", "Form3", 8,
     [] {
         auto &hub = openHubOptions();
         QList<QWidget *> shown;
         for (const char *name : {"spVavo", "favori", "Label21T", "Label22T", "Label23T", "HScroll1", "HScroll2"})
             shown << hub.Frame1->findChild<QWidget *>(QString::fromLatin1(name));
         return OpenedState{&hub, hub.Frame1, false, shown, {hub.Frame1}};
     }},
    // The whole-text translator's country frame is hidden after the load; "Land?" opens it
    // over the result panel: its language buttons, " Buch" labels and "X" fit as well.
    {"TextUeberA (country frame open)", "TextUeberA", 11,
     [] {
         auto &w = openTextTranslatorCountryFrame();
         return OpenedState{&w, w.Frame4_0, true, {w.Frame4_0}, {}};
     }},
    // The recording unit's browser shows only in its tall layout: there, with recording
    // switched on (the red label over the yellow one) and the folder view open, its
    // captions fit as well.
    {"vergleich2 (tall)", "vergleich2", 30,
     [] {
         auto &w = openRecordingUnitTall();
         return OpenedState{
             &w, nullptr, false, {w.Play, w.loeschtxt, w.Option2, w.Option1, w.aktu, w.KASTENZU, w.Label3, w.Frame2}, {}};
     }},
    // The Morse window's letter area shows only when the window is 8235 twips high, and
    // the letterhead frame only after "Kopfzeile" brought it up above the letter.
    {"morse (letter and letterhead)", "morse", 30,
     [] {
         auto &w = openMorseLetter();
         return OpenedState{&w,
                            nullptr,
                            false,
                            {w.Frame5Brief, w.kopf, w.textuebertragen, w.textausdruck, w.endetexBrie, w.Frame6,
                             w.kopfeinlesen, w.CmdSpeichern, w.AUSBRIF, w.kopfzu},
                            {}};
     }},
    // The copy window's instruction and its two boxes show only after "mehr..".
    {"Form2 (mehr..)", "Form2", 11,
     [] {
         auto &w = openCopyWindowEnlarged();
         return OpenedState{&w, nullptr, false, {w.Label8, w.Label7, w.Check2, w.Check4}, {}};
     }},
};

QString table(const QString &window, const QList<Misfit> &rows)
{
    QString out = QStringLiteral("\n%1 | %2 | %3 | %4 | %5\n")
                      .arg(QStringLiteral("window"), QStringLiteral("control"), QStringLiteral("caption"),
                           QStringLiteral("needed"), QStringLiteral("given"));
    for (const Misfit &m : rows)
        out += QStringLiteral("%1 | %2 | \"%3\" | %4 | %5 | %6\n")
                   .arg(window, m.control, m.caption, sizeText(m.needed), sizeText(m.given), m.note);
    return out;
}

} // namespace

class TestFit : public test::WindowTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyWindowClassIsListed();
    void captionsFit_data();
    void captionsFit();
    void talvekOtWindowsFit_data();
    void talvekOtWindowsFit();
    void knownExceptionsNameRealControls();
    void layoutStatesFit_data();
    void layoutStatesFit();
    void systemtestReportsFit_data();
    void systemtestReportsFit();
    void speakOnlyContactWindowFits_data();
    void speakOnlyContactWindowFits();
};

void TestFit::initTestCase()
{
    qInfo().noquote() << "window fonts from" << windowFontFolder() << "registered:" << registerWindowFonts();
}

void TestFit::init()
{
    startWindowTest();
}

void TestFit::cleanup()
{
    endWindowTest();
}

void TestFit::everyWindowClassIsListed()
{
    // Every window class of the suite's sources is in kWindows: each class that derives
    // from forms::Form, directly or through a base of its own (the text windows' common
    // base), except such a base itself, which is no window of its own.
    const QString root = qEnvironmentVariable("TALVEK_SOURCE_DIR");
    QVERIFY2(!root.isEmpty(), "TALVEK_SOURCE_DIR is not set");
    static const QRegularExpression decl(QStringLiteral(R"(class\s+(\w+)\s*:\s*public\s+((?:\w+::)*\w+)\b)"));
    QMultiHash<QString, QString> derived; // base (without namespaces) -> class
    QDirIterator it(root, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/bench/"))
            || path.contains(QLatin1String("/build")))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        auto m = decl.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const QRegularExpressionMatch match = m.next();
            const QString base = match.captured(2);
            if (base == QLatin1String("forms::Form") || !base.contains(QLatin1String("::")))
                derived.insert(base == QLatin1String("forms::Form") ? QStringLiteral("Form") : base, match.captured(1));
        }
    }
    QStringList found;
    QStringList todo = derived.values(QStringLiteral("Form"));
    while (!todo.isEmpty()) {
        const QString c = todo.takeFirst();
        const QStringList below = derived.values(c);
        if (below.isEmpty())
            found << c;
        todo << below;
    }
    QVERIFY(found.size() >= 10);
    QStringList listed;
    for (const WindowClass &w : kWindows)
        listed << QString::fromLatin1(w.name);
    found.sort();
    listed.sort();
    QCOMPARE(listed, found);
}

void TestFit::captionsFit_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kWindows)); ++i)
        QTest::newRow(kWindows[i].name) << i;
}

void TestFit::captionsFit()
{
    QFETCH(int, index);
    const QString name = QString::fromLatin1(kWindows[index].name);
    Form &window = kWindows[index].create();
    window.ensurePolished();
    int measured = 0;
    const QList<Misfit> misfits = measureWindow(name, window, measured);
    qInfo().noquote() << name << ":" << measured << "shown controls measured," << misfits.size() << "misfit(s)";
    if (!misfits.isEmpty())
        QFAIL(qPrintable(table(name, misfits)));
}

void TestFit::talvekOtWindowsFit_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : kTalvekOtWindows)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFit::talvekOtWindowsFit()
{
    // The contact windows that Talvek-OT lays out or captions in its own way, built as that
    // program builds them.
    QFETCH(QString, name);
    contact::setContactVariant(contact::talvekOT());
    const auto back = qScopeGuard([] { contact::setContactVariant(contact::talvekNR()); });
    const WindowClass *wc = windowClass(name);
    QVERIFY(wc);
    Form &window = wc->create();
    window.ensurePolished();
    int measured = 0;
    const QString shownName = name + QString::fromLatin1(kTalvekOt);
    const QList<Misfit> misfits = measureWindow(shownName, window, measured);
    qInfo().noquote() << shownName << ":" << measured << "shown controls measured," << misfits.size() << "misfit(s)";
    QVERIFY(measured > 5);
    if (!misfits.isEmpty())
        QFAIL(qPrintable(table(shownName, misfits)));
}

void TestFit::knownExceptionsNameRealControls()
{
    // Each exception names a control of a listed window, once.
    QSet<QString> seen;
    for (const KnownException &e : kExceptions) {
        const QString key = QString::fromLatin1(e.window) + u'.' + QString::fromUtf8(e.control);
        QVERIFY2(!seen.contains(key), qPrintable(key + " is listed twice"));
        seen << key;
        QVERIFY2(QByteArray(e.reason).size() > 10, qPrintable(key + " needs a reason"));
        QString window = QString::fromLatin1(e.window);
        const bool ot = window.endsWith(QLatin1String(kTalvekOt));
        if (ot)
            window.chop(int(qstrlen(kTalvekOt)));
        const WindowClass *wc = nullptr;
        for (const WindowClass &w : kWindows)
            if (QLatin1String(w.name) == window)
                wc = &w;
        QVERIFY2(wc, qPrintable(key + ": no such window"));
        const auto isOtWindow = [&](const char *n) { return window == QLatin1String(n); };
        QVERIFY2(!ot || std::ranges::any_of(kTalvekOtWindows, isOtWindow),
                 qPrintable(key + ": not a window that Talvek-OT builds differently"));
        contact::setContactVariant(ot ? contact::talvekOT() : contact::talvekNR());
        const bool found = wc->create().findChild<QWidget *>(QString::fromUtf8(e.control)) != nullptr;
        destroyAllForms();
        contact::setContactVariant(contact::talvekNR());
        QVERIFY2(found, qPrintable(key + ": no such control"));
    }
}

void TestFit::layoutStatesFit_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kLayoutStates)); ++i)
        QTest::newRow(kLayoutStates[i].table) << i;
}

void TestFit::layoutStatesFit()
{
    // A layout state that the loaded window does not show: the controls it brings into view
    // are there, and every caption in it (in its part, where the state opens one) fits.
    QFETCH(int, index);
    const LayoutState &state = kLayoutStates[index];
    const OpenedState opened = state.open();
    QWidget &w = *opened.window;
    for (QWidget *c : opened.shown)
        QVERIFY2(isShown(c, &w), qPrintable(c->objectName()));
    for (QWidget *c : opened.shownWhole)
        QVERIFY2(shownPart(c, &w).height() == c->height(), qPrintable(c->objectName()));
    int measured = 0;
    QList<Misfit> misfits =
        measureCaptionsBelow(opened.part ? opened.part : &w, w, QString::fromLatin1(state.exceptions), measured);
    if (opened.partToo)
        if (const std::optional<Misfit> m = measureCaption(opened.part, &w))
            misfits << *m;
    QVERIFY2(measured >= state.atLeast, qPrintable(QString::number(measured)));
    if (!misfits.isEmpty())
        QFAIL(qPrintable(table(QString::fromLatin1(state.table), misfits)));
}

void TestFit::systemtestReportsFit_data()
{
    QTest::addColumn<QStringList>("missing");
    QStringList all;
    for (const systemtest::Component &c : systemtest::components())
        all << c.box;
    QTest::newRow("everything found") << QStringList();
    QTest::newRow("everything missing") << all;
    // Each message of the summary line.
    QTest::newRow("web view missing") << QStringList{"Text7"};
    QTest::newRow("network libraries missing") << QStringList{"Text9"};
    QTest::newRow("pages missing") << QStringList{"Text15"};
}

void TestFit::systemtestReportsFit()
{
    // The system test's report: with every component found, every one missing (every
    // mark, message and remedy in view that the evaluation shows), or one whose summary
    // line differs, the start frame gone and the window enlarged to show its result boxes,
    // each caption and box text fits.
    QFETCH(QStringList, missing);
    auto &w = openSystemtestReport(missing);
    int measured = 0;
    QList<Misfit> misfits = measureCaptionsBelow(&w, w, QStringLiteral("Form1"), measured);
    for (QWidget *c : w.findChildren<QWidget *>()) {
        if (!isShown(c, &w) || captionPlaceOf(c))
            continue;
        if (auto *box = qobject_cast<QLineEdit *>(c)) {
            // A result box shows its whole text.
            ++measured;
            const int needed = box->fontMetrics().horizontalAdvance(box->text()) + 8;
            if (needed > box->width())
                misfits << Misfit{box->objectName(), box->text(), QSize(needed, box->height()), box->size(),
                                  QStringLiteral("text box")};
        }
    }
    QVERIFY2(measured >= 30, qPrintable(QString::number(measured)));
    if (!misfits.isEmpty())
        QFAIL(qPrintable(table(QStringLiteral("Form1 (report)"), misfits)));
}

void TestFit::speakOnlyContactWindowFits_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("as loaded") << "";
    QTest::newRow("code panel open") << "KlingelSignal1";
    QTest::newRow("menus closed") << "menuezu";
}

void TestFit::speakOnlyContactWindowFits()
{
    // The contact window of Talvek-OT has captions and places of its own: as loaded, with
    // its code panel open over the photo row and minimised to "&Menü öffnen".
    QFETCH(QString, state);
    contact::setContactVariant(contact::talvekOT());
    const auto back = qScopeGuard([] {
        destroyAllForms();
        contact::setContactVariant(contact::talvekNR());
    });
    if (!state.isEmpty())
        QVERIFY(form<contact::Gast1>().menuItem(state));
    auto &w = openSpeakOnlyContactWindow(state);
    if (state == QLatin1String("menuezu"))
        QVERIFY(isShown(w.Menuee, &w));
    if (state == QLatin1String("KlingelSignal1"))
        for (QWidget *c : std::initializer_list<QWidget *>{w.Combo3, w.ladeKC, w.klinelcodspeichern, w.Command20,
                                                            w.Command22, w.Command21, w.Frame3})
            QVERIFY2(isShown(c, &w), qPrintable(c->objectName()));
    int measured = 0;
    QList<Misfit> misfits = measureWindow(QStringLiteral("Gast1"), w, measured);
    if (state == QLatin1String("menuezu")) {
        // Narrowed to 7875 twips, the window keeps 75 twips of the speaker panel (at 7800) in
        // view, as "Sprecher-Ausblenden" does in both programs: a strip, not a panel to read.
        misfits.removeIf([](const Misfit &m) { return m.control.startsWith(QLatin1String("WebBrowser1")); });
    }
    QVERIFY2(measured >= 10, qPrintable(QString::number(measured)));
    if (!misfits.isEmpty())
        QFAIL(qPrintable(table(QStringLiteral("Gast1 of Talvek-OT (") + state + u')', misfits)));
}

QTEST_MAIN(TestFit)
#include "test_fit.moc"
