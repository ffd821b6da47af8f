// The look check: every window of the suite, in every layout state of the window catalog,
// shown on the X server, with a known text typed into each empty field, and looked at on
// the pixels the server shows:
//  - contrast: each enabled control's caption or text stands out from what lies behind it
//    (colour or picture) by 4.5:1 at least, 3:1 for bold text of 14 points or more. The
//    window is taken twice, with every text and with every text drawn in no colour; the
//    text's pixels are those that differ, measured against the same pixels without it.
//    Each entry of a list is measured on its own, a selected one against the selection;
//    Disabled controls are left out: their grey is the desktop's sign "not now", and the
//    window names the state in words where the user must know it;
//  - covered: no caption or text lies under a shown sibling stacked above it (or above one
//    of its containers) that draws over it: the sibling is hidden once and the pixels over
//    the text compared, so a transparent label over a picture covers nothing;
//  - cut: no shown control lies partly outside its window or container (one wholly outside
//    is parked there by the design), and every entry of a list shows whole: no horizontal
//    scroll bar, no entry wider than the list's view (the window's own entries: a list
//    that was empty holds the known text for the contrast only);
//  - pictures: each picture control that holds a picture (images, picture boxes, buttons
//    with an icon) shows more than one colour, and its picture stands out from what lies
//    behind it by 3:1 somewhere (the window taken once more without the pictures); an image
//    control without a picture is a picture the window forgot.
// Each window/state is one row; a failing row names window, state, control, check and what
// was measured. The pictures are kept as <window>-<state>.png. Known exceptions stand in
// kLookExceptions, each with its reason.

#include "tests/forms/WindowCatalog.h"
#include "tests/support/Contrast.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTest.h"

#include "forms/Captions.h"
#include "forms/Look.h"

#include <QAbstractButton>
#include <QFileSystemModel>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::test::catalog;

namespace {

// The text typed into every empty field: capitals with umlauts, descenders, a digit.
const QString kKnownText = QStringLiteral("Äpfel gäbe 42");

// A failure of one control.
struct Failure {
    QString control;
    QString check; // "contrast", "covered", "cut", "picture"
    QString measured;
};

// A control that fails a check on purpose: window (as the catalog names it, Talvek-OT's
// builds with their suffix, which also take the window's own lines), control, check, why.
// A text covered on purpose is not measured for contrast either: what shows is the other's.
struct LookException {
    const char *window;
    const char *control;
    const char *check;
    const char *reason;
};
const LookException kLookExceptions[] = {
    {"Form3", "Picture1", "cut", "the hub's picture box is 561 x 337 px over a 559 x 333 client (the window is shaped "
                                 "from its background): the last 2 columns and 4 rows are panel edge, nothing to read"},
    {"Form3", "Frame1D", "cut", "the speech page's frame is larger than its window Picture11: only its upper left part, "
                                "the speech buttons, shows"},
    {"Form3", "Label1", "covered", "the options frame opens over the middle text (top 65 px); while it is open the text "
                                   "under it is not meant to be read"},
    {"Form3", "Label31", "covered", "the options frame, opened at 65 px, reaches over the lowest pixel rows of "
                                    "\"Text-Übersetzer:\"; while it is open the hub's own texts are not meant to be read"},
    {"Form3", "datum1", "covered", "the options frame, opened at 65 px, takes the lowest pixel rows of the date while it "
                                   "is open; the date shows whole again when it closes"},
    {"Browser1B", "Combo1", "covered", "the dropped-files list lies under the address field and \"<&Go\", which cover "
                                       "most of it; its choice is read where it opens"},
    {"Browser1B", "Combo1", "cut", "5760 + 5415 twips reach past the address bar's 10935: only its button end is cut, "
                                   "under \"<&Go\""},
    {"tast", "Frame1", "contrast", "the keyboard page fills the borderless frame from its top: \"Maus-Tastatur:\" is "
                                   "the frame's name, never shown"},
    {"erste", "Picture2", "cut", "the background picture is 481 px high in the 477 px client of the narrow size: the "
                                 "4 rows cut are picture edge, nothing to read"},
    {"TextUeberA", "SpeechFontCombo", "covered", "the locked box Text3 \" Englische-Stimme >\" lies over the font "
                                                 "list, leaving its drop-down arrow free; choosing a font hides it"},
    {"TextUeberA", "SpeechFontComboE", "covered", "the locked box Text4 \" Deutsche-Stimme >\" lies over the font "
                                                  "list, leaving its drop-down arrow free; choosing a font hides it"},
    {"TextUeberA", "Frame2", "cut", "the borderless result panel reaches 240 twips above the window so that its \"X\" "
                                    "lies inside it; the cut strip is empty (its first control is at 300)"},
    {"contact::Gast1 (Talvek-OT)", "Command13", "covered", "the doorbell-code panel opens over the photo row (top 1680, "
                                                           "735 high); while it is open the row under it is not used"},
    {"uebersetzer", "SpeechFontCombo", "covered", "the voice-tag field TextStmmEN lies over the speech-font list, "
                                                  "leaving its drop-down arrow free beside it"},
    {"vergleich2", "Label1", "covered", "the red \" Aufzeichnung bereit...\" (Label3) lies over the yellow label while "
                                        "recording is on, one pixel row higher; the yellow one shows again when it stops"},
    {"vergleich2", "List2A", "covered", "the opened folder view (Frame2) covers the panel of the opened recording, the "
                                        "list's lowest rows show below it; \"Ordner ZU\" takes the view away"},
    {"vergleich2", "Frame1", "covered", "the opened folder view (Frame2) lies over the panel of the opened recording, "
                                        "the panel's caption included"},
    {"morse", "Frame2", "cut", "the keypad frame lies across the bottom edge at the window's first height: its heading "
                               "line shows, \"Manuell Num\" makes the window tall enough for its keys"},
    {"Form1", "Frame1", "covered", "when files are missing, the red note Label14 takes the place of the panel's caption"},
    {"Form1", "LabelPfad", "covered", "the search root lies under the package picture (Picture3) that shows when files "
                                      "are missing; it is read in the copy window"},
};

const LookException *lookExceptionFor(const QString &window, const QString &control, const QString &check)
{
    for (const LookException &e : kLookExceptions)
        if (window == QLatin1String(e.window) && control == QLatin1String(e.control)
            && check == QLatin1String(e.check))
            return &e;
    const QLatin1String ot(kTalvekOt);
    return window.endsWith(ot) ? lookExceptionFor(window.chopped(ot.size()), control, check) : nullptr;
}

QString ratio(double r) { return QString::number(r, 'f', 2) + QStringLiteral(":1"); }

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Text of 14 points or more in bold counts as large.
bool largeBold(const QFont &f)
{
    const qreal points = f.pixelSize() > 0 ? f.pixelSize() * 72.0 / DesignDpi : f.pointSizeF();
    return f.bold() && points >= 14.0 - 0.01;
}

QImage cropped(const QImage &picture, const QRect &r) { return picture.copy(r & picture.rect()); }

// A widget's palette with its text drawn in no colour, and the way back.
class Palettes {
public:
    void blankText(QWidget *c)
    {
        if (!m_saved.contains(c))
            m_saved.insert(c, {c->testAttribute(Qt::WA_SetPalette), c->palette()});
        QPalette p = c->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                              QPalette::HighlightedText, QPalette::BrightText, QPalette::PlaceholderText})
                p.setColor(g, role, Qt::transparent);
        c->setPalette(p);
    }
    void restore()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            it.key()->setPalette(it.value().first ? it.value().second : QPalette());
        m_saved.clear();
    }

private:
    QHash<QWidget *, QPair<bool, QPalette>> m_saved;
};

// The checks over one window as it is now (in its layout state, not yet shown).
class WindowLook {
public:
    explicit WindowLook(QWidget &window) : w(window) {}

    QList<Failure> run()
    {
        // The check looks and never acts: no handler of a control runs while it hides,
        // shows, fills or colours them.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (QWidget *c : w.findChildren<QWidget *>())
            if (Control::of(c))
                quiet.push_back(std::make_unique<QSignalBlocker>(c));
        typeKnownTexts();
        w.move(0, 0);
        const QPointer<QWidget> alive(&w);
        // Shown without taking the focus: no caret, no focus frame, and no window that acts
        // on a control's focus (a splash that closes when its button gets it).
        w.setAttribute(Qt::WA_ShowWithoutActivating);
        w.show();
        w.raise();
        const bool exposed = QTest::qWaitFor([&] { return !alive || (w.windowHandle() && w.windowHandle()->isExposed()); });
        if (!alive)
            return {Failure{QString(), QStringLiteral("shown"), QStringLiteral("unloads itself when shown")}};
        if (exposed)
            shown = test::pictureOfWindow(&w);
        if (shown.isNull())
            return {Failure{w.objectName(), QStringLiteral("shown"), QStringLiteral("never exposed")}};
        origin = w.geometry().topLeft() - w.frameGeometry().topLeft();
        collect();
        QList<Failure> out;
        out << stackedAndCovered() << cut() << pictures() << contrast();
        return out;
    }

    QImage shown; // the window with its texts and pictures

private:
    QWidget &w;
    QPoint origin;

    struct TextPlace {
        QWidget *control;
        QList<QRect> rects; // in the picture's coordinates, within the shown part
        QList<QRect> whole; // the same, not cut to the shown part
        QFont font;
    };
    QList<QWidget *> controls; // every shown control of the forms layer
    QList<TextPlace> texts;
    QSet<QWidget *> stacked;   // wholly under a sibling stacked above: out of view by design
    QHash<QWidget *, QImage> withoutCache;
    QSet<QWidget *> probed; // lists that hold only the known text: its width is no entry's

    QRect inPicture(const QRect &r, QWidget *c) const { return r.translated(c->mapTo(&w, QPoint(0, 0)) + origin); }
    QRect shownInPicture(QWidget *c) const { return shownPart(c, &w).translated(origin); }

    // Every shown empty text box, multi-line box, list and combo box gets a known text;
    // no handler runs for it.
    void typeKnownTexts()
    {
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (!Control::of(c) || !isShown(c, &w))
                continue;
            const QSignalBlocker block(c);
            if (auto *box = qobject_cast<QLineEdit *>(c)) {
                if (box->text().isEmpty() && box->echoMode() == QLineEdit::Normal)
                    box->QLineEdit::setText(kKnownText);
            } else if (auto *edit = qobject_cast<QPlainTextEdit *>(c)) {
                const QSignalBlocker doc(edit->document());
                if (edit->toPlainText().isEmpty())
                    edit->setPlainText(kKnownText);
            } else if (auto *list = qobject_cast<QListWidget *>(c)) {
                if (list->count() == 0) {
                    list->addItem(kKnownText);
                    probed << list;
                }
            } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
                if (combo->count() == 0)
                    combo->addItem(kKnownText);
                if (combo->currentText().isEmpty()) {
                    if (combo->isEditable())
                        combo->setEditText(kKnownText);
                    else
                        combo->setCurrentIndex(0);
                }
            }
        }
        QCoreApplication::processEvents();
    }

    void collect()
    {
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (!Control::of(c) || !isShown(c, &w))
                continue;
            controls << c;
            const QRect visible = shownInPicture(c);
            TextPlace t{c, {}, {}, c->font()};
            if (const std::optional<CaptionPlace> place = captionPlaceOf(c)) {
                if (place->text.trimmed().isEmpty())
                    continue;
                t.font = place->font;
                const CaptionLines lines = layoutCaption(*place);
                for (const QRect &r : lineRects(*place, lines)) {
                    t.whole << inPicture(r, c);
                    if (const QRect in = inPicture(r, c) & visible; !in.isEmpty())
                        t.rects << in;
                }
            } else if (auto *list = qobject_cast<QListView *>(c); list && list->model()) {
                // Each entry on its own: a selected entry against the selection around it.
                const QRect port = list->viewport()->geometry();
                for (const QModelIndex &entry : entries(list)) {
                    const QRect r = list->visualRect(entry).translated(port.topLeft()) & port;
                    if (r.isEmpty())
                        continue;
                    t.whole << inPicture(r, c);
                    if (const QRect in = inPicture(r, c) & visible; !in.isEmpty())
                        t.rects << in;
                }
            } else if (auto *area = qobject_cast<QAbstractScrollArea *>(c)) {
                const QWidget *view = area->viewport();
                t.whole << inPicture(view->geometry(), c);
                if (const QRect in = inPicture(view->geometry(), c) & visible; !in.isEmpty())
                    t.rects << in;
            }
            if (!t.rects.isEmpty())
                texts << t;
        }
    }

    // The entries of a list that show a text.
    static QList<QModelIndex> entries(const QListView *list)
    {
        QList<QModelIndex> out;
        const QAbstractItemModel *m = list->model();
        for (int row = 0; row < m->rowCount(list->rootIndex()); ++row) {
            const QModelIndex entry = m->index(row, list->modelColumn(), list->rootIndex());
            if (!list->isRowHidden(row) && !entry.data().toString().trimmed().isEmpty())
                out << entry;
        }
        return out;
    }

    // What cuts an entry of a list one below the other: a horizontal scroll bar, or an
    // entry (its text and the room around it) wider than the list's view. Empty when every
    // entry shows whole.
    static QString cutEntries(const QListView *list)
    {
        if (list->viewMode() != QListView::ListMode || list->isWrapping())
            return {};
        if (list->horizontalScrollBar()->isVisible())
            return QStringLiteral("a horizontal scroll bar under the entries");
        for (const QModelIndex &entry : entries(list))
            if (const int needed = list->sizeHintForIndex(entry).width(); needed > list->viewport()->width())
                return QStringLiteral("\"%1\" needs %2 px, the view is %3 px wide")
                    .arg(entry.data().toString())
                    .arg(needed)
                    .arg(list->viewport()->width());
        return {};
    }

    // The window without one control (and what it holds).
    const QImage &without(QWidget *upper)
    {
        auto it = withoutCache.find(upper);
        if (it == withoutCache.end()) {
            upper->hide();
            it = withoutCache.insert(upper, test::pictureOfWindow(&w));
            upper->show();
        }
        return *it;
    }

    // The shown controls stacked above c: its later siblings, and those of its containers.
    QList<QWidget *> above(QWidget *c) const
    {
        QList<QWidget *> out;
        // A frame's own controls lie over its caption.
        if (qobject_cast<QGroupBox *>(c))
            for (QObject *o : c->children())
                if (auto *inner = qobject_cast<QWidget *>(o); inner && Control::of(inner) && isShown(inner, &w))
                    out << inner;
        for (QWidget *level = c; level != &w; level = level->parentWidget()) {
            const QObjectList &siblings = level->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
                auto *upper = qobject_cast<QWidget *>(siblings[i]);
                if (upper && !upper->isWindow() && isShown(upper, &w))
                    out << upper;
            }
        }
        return out;
    }

    // A control wholly under one sibling that draws over it is stacked out of view by the
    // design (a panel that another brings up); a caption or text partly under one is
    // covered. Only the text's own pixels count: those that change when the text alone is
    // drawn in no colour, with the upper sibling away.
    QList<Failure> stackedAndCovered()
    {
        QList<Failure> out;
        for (QWidget *c : controls) {
            const QRect mine = shownInPicture(c);
            for (QWidget *upper : above(c)) {
                const QRect upperRect = shownInPicture(upper);
                if (!upperRect.contains(mine))
                    continue;
                if (test::contrastOverPicture(cropped(shown, mine), cropped(without(upper), mine)) > 1.2) {
                    stacked << c;
                    break;
                }
            }
        }
        for (const TextPlace &t : texts) {
            if (stacked.contains(t.control))
                continue;
            for (QWidget *upper : above(t.control)) {
                const QRect upperRect = shownInPicture(upper);
                QRect under;
                for (const QRect &line : t.rects)
                    under |= line & upperRect;
                if (under.isEmpty())
                    continue;
                const QImage &hidden = without(upper);
                // The text alone, with the upper sibling away.
                Palettes palettes;
                upper->hide();
                palettes.blankText(t.control);
                const QImage bare = test::pictureOfWindow(&w);
                palettes.restore();
                upper->show();
                int coveredPixels = 0;
                for (int y = under.top(); y <= under.bottom(); ++y)
                    for (int x = under.left(); x <= under.right(); ++x) {
                        if (!shown.valid(x, y) || !bare.valid(x, y) || !hidden.valid(x, y))
                            continue;
                        const bool textPixel = test::contrastRatio(hidden.pixel(x, y), bare.pixel(x, y)) > 1.2;
                        if (textPixel && test::contrastRatio(hidden.pixel(x, y), shown.pixel(x, y)) > 1.2)
                            ++coveredPixels;
                    }
                if (coveredPixels > 0) {
                    out << Failure{t.control->objectName(), QStringLiteral("covered"),
                                   QStringLiteral("by %1: %2 text pixel(s) in %3")
                                       .arg(upper->objectName())
                                       .arg(coveredPixels)
                                       .arg(rectText(under.translated(-origin)))};
                }
            }
        }
        return out;
    }

    // A control partly outside its container (the window, a frame, a picture box): for
    // labels, check boxes and option buttons their caption's lines; for controls that show
    // nothing but a colour (an empty label, a picture box without a picture) nothing.
    QList<Failure> cut() const
    {
        QList<Failure> out;
        for (QWidget *c : controls) {
            if (stacked.contains(c))
                continue;
            if (auto *list = qobject_cast<QListView *>(c); list && list->model() && !probed.contains(c))
                if (const QString why = cutEntries(list); !why.isEmpty()) {
                    out << Failure{c->objectName(), QStringLiteral("cut"), why};
                    continue;
                }
            const QWidget *parent = c->parentWidget();
            const QRect container = parent == &w ? w.rect().translated(origin) : shownInPicture(const_cast<QWidget *>(parent));
            QList<QRect> drawn;
            if (qobject_cast<QLabel *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)) {
                for (const TextPlace &t : texts)
                    if (t.control == c)
                        drawn = t.whole;
                const bool rightToLeft = c->layoutDirection() == Qt::RightToLeft;
                if (!qobject_cast<QLabel *>(c) && !drawn.isEmpty())
                    drawn << inPicture(QRect(rightToLeft ? c->width() - caption::IndicatorSize : 0, 0,
                                             caption::IndicatorSize, c->height()), c);
            } else if (auto *box = qobject_cast<PictureBox *>(c)) {
                if (!box->picture().isNull())
                    drawn << inPicture(c->rect(), c);
            } else {
                drawn << inPicture(c->rect(), c);
            }
            const QRect whole = inPicture(c->rect(), c);
            for (const QRect &r : drawn) {
                if (container.contains(r & whole) || (r & whole).isEmpty())
                    continue;
                out << Failure{c->objectName(), QStringLiteral("cut"),
                               QStringLiteral("%1 drawn, %2 inside %3")
                                   .arg(rectText((r & whole).translated(-origin)),
                                        rectText((r & whole & container).translated(-origin)),
                                        parent == &w ? QStringLiteral("the window") : parent->objectName())};
                break;
            }
        }
        return out;
    }

    QList<Failure> pictures()
    {
        QList<Failure> out;
        struct Shown {
            QWidget *control;
            bool background; // a picture with controls on it, no icon
            std::function<void()> remove, restore;
        };
        QList<Shown> withPicture;
        for (QWidget *c : controls) {
            if (stacked.contains(c))
                continue;
            if (auto *image = qobject_cast<Image *>(c)) {
                if (image->picture().isNull()) {
                    out << Failure{c->objectName(), QStringLiteral("picture"), QStringLiteral("no picture")};
                    continue;
                }
                withPicture << Shown{c, false, [image] { image->setPicture({}); },
                                     [image, p = image->picture()] { image->setPicture(p); }};
            } else if (auto *box = qobject_cast<PictureBox *>(c)) {
                const bool holds = std::ranges::any_of(controls, [&](QWidget *o) { return o->parentWidget() == box; });
                if (!box->picture().isNull())
                    withPicture << Shown{c, holds, [box] { box->setPicture({}); },
                                         [box, p = box->picture()] { box->setPicture(p); }};
            } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
                if (!button->icon().isNull())
                    withPicture << Shown{c, false, [button] { button->setIcon({}); },
                                         [button, i = button->icon()] { button->setIcon(i); }};
            }
        }
        if (withPicture.isEmpty())
            return out;
        for (const Shown &s : withPicture)
            s.remove();
        const QImage bare = test::pictureOfWindow(&w);
        for (const Shown &s : withPicture)
            s.restore();
        for (const Shown &s : withPicture) {
            const QRect r = shownInPicture(s.control);
            const double spread = test::textContrast(cropped(shown, r));
            const double stands = test::contrastOverPicture(cropped(shown, r), cropped(bare, r));
            if (spread <= 1.0)
                out << Failure{s.control->objectName(), QStringLiteral("picture"), QStringLiteral("one colour")};
            else if (!s.background && stands < 3.0)
                out << Failure{s.control->objectName(), QStringLiteral("picture"),
                               QStringLiteral("%1 against its background (needs 3:1)").arg(ratio(stands))};
        }
        return out;
    }

    // Every text drawn in no colour: what remains is what lies behind the texts.
    QList<Failure> contrast()
    {
        Palettes palettes;
        QList<QWidget *> all = w.findChildren<QWidget *>();
        all << &w;
        for (QWidget *c : all)
            palettes.blankText(c);
        const QImage blank = test::pictureOfWindow(&w);
        QList<Failure> out;
        for (const TextPlace &t : texts) {
            if (!t.control->isEnabled() || stacked.contains(t.control))
                continue;
            double worst = 21;
            for (const QRect &r : t.rects)
                worst = std::min(worst, test::contrastOverPicture(cropped(shown, r), cropped(blank, r)));
            const double needed = largeBold(t.font) ? 3.0 : 4.5;
            if (worst < needed)
                out << Failure{t.control->objectName(), QStringLiteral("contrast"),
                               QStringLiteral("%1 (needs %2)").arg(ratio(worst), ratio(needed))};
        }
        return out;
    }
};

QString table(const QString &window, const QString &state, const QList<Failure> &rows)
{
    QString out = QStringLiteral("\nwindow | state | control | check | measured\n");
    for (const Failure &f : rows)
        out += QStringLiteral("%1 | %2 | %3 | %4 | %5\n")
                   .arg(window, state.isEmpty() ? QStringLiteral("as loaded") : state, f.control, f.check, f.measured);
    return out;
}

QString pictureName(const QString &window, const QString &state)
{
    QString name = window + u'-' + (state.isEmpty() ? QStringLiteral("as loaded") : state);
    static const QRegularExpression odd(QStringLiteral("[^A-Za-z0-9_.-]+"));
    return name.replace(odd, QStringLiteral("_"));
}

// A window of the shapes the checks must tell apart.
class Fixture : public Form {
public:
    Fixture()
    {
        setCaption("Probe");
        setPlace({0, 0, 6000, 3000}); // 400 x 200 px
        readable = addLabel("readable", "Schwarz auf Weiß", {120, 120, 2400, 255});
        setForeColor(readable, colors::Black);
        setBackColor(readable, colors::White);
        blackField = addTextBox("blackField", "", {120, 480, 2400, 315});
        setForeColor(blackField, colors::Black);
        setBackColor(blackField, colors::Black);
        paleField = addTextBox("paleField", "blass", {120, 900, 2400, 315});
        setForeColor(paleField, bgr(0x0080FFFF));
        setBackColor(paleField, colors::White);
        under = addLabel("under", "Darunter", {3000, 120, 1500, 255});
        over = addTextBox("over", "", {3600, 60, 1500, 375}); // stacked above "under", opaque
        textBelow = addLabel("textBelow", "Durchsichtig", {3000, 600, 1500, 255});
        clearOver = addLabel("clearOver", "", {3000, 540, 1500, 375}); // transparent, no caption
        clearOver->setAutoFillBackground(false);
        hidden = addLabel("hidden", "Verborgen", {3000, 1020, 1200, 255});
        panel = addTextBox("panel", "", {2940, 960, 1500, 375}); // wholly over "hidden"
        halfOut = addButton("halfOut", "halb", {5400, 1500, 1200, 375});
        parked = addButton("parked", "weg", {7000, 1500, 1200, 375});
        blankImage = addImage("blankImage", {120, 1500, 480, 480});
        dimIcon = addImage("dimIcon", {720, 1500, 480, 480});
        clearIcon = addImage("clearIcon", {1320, 1500, 480, 480});
        emptyImage = addImage("emptyImage", {1920, 1500, 480, 480});
        for (Image *i : {blankImage, dimIcon, clearIcon})
            setBackColor(i, colors::Black);
        blankImage->setPicture(symbol(Qt::black, Qt::black));
        dimIcon->setPicture(symbol(Qt::black, QColor(0x40, 0x40, 0x40)));
        clearIcon->setPicture(symbol(Qt::black, Qt::white));
        wideEntry = addListBox("wideEntry", {120, 2040, 1200, 615});
        wideEntry->addItem("Eine Zeile, die breiter ist als die Liste");
        faintSelection = addListBox("faintSelection", {1440, 2040, 1800, 615});
        readableSelection = addListBox("readableSelection", {3360, 2040, 1800, 615});
        for (ListBox *l : {faintSelection, readableSelection}) {
            l->addItem("Gewählt");
            l->addItem("Nicht gewählt");
            l->setListIndex(0);
        }
        // Qt's own selection colours: white on a light blue (3.7:1)
        QPalette faint = faintSelection->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            faint.setColor(g, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
            faint.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        faintSelection->setPalette(faint);
    }
    static QImage symbol(QColor back, QColor mark)
    {
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(back);
        QPainter p(&img);
        p.fillRect(8, 8, 16, 16, mark);
        return img;
    }
    Label *readable, *under, *textBelow, *clearOver;
    Label *hidden;
    TextBox *blackField, *paleField, *over, *panel;
    CommandButton *halfOut, *parked;
    Image *blankImage, *dimIcon, *clearIcon, *emptyImage;
    ListBox *wideEntry, *faintSelection, *readableSelection;
};

} // namespace

class TestLookX11 : public test::WindowTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checksTellFaultsFromSoundControls_data();
    void checksTellFaultsFromSoundControls();
    void everyWindowLooksRight_data();
    void everyWindowLooksRight();
    void lookExceptionsNameRealControls();
    void recordingNamesShowWhole_data();
    void recordingNamesShowWhole();

private:
};

void TestLookX11::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on the X server");
    registerWindowFonts();
}

void TestLookX11::init()
{
    startWindowTest();
}

void TestLookX11::cleanup()
{
    endWindowTest();
}

void TestLookX11::checksTellFaultsFromSoundControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("check"); // the check it fails, "" for none
    QTest::newRow("black on white caption") << "readable" << "";
    QTest::newRow("black on black field") << "blackField" << "contrast";
    QTest::newRow("pale yellow on white field") << "paleField" << "contrast";
    QTest::newRow("caption under an opaque field") << "under" << "covered";
    QTest::newRow("opaque field over a caption") << "over" << "";
    QTest::newRow("caption under a transparent label") << "textBelow" << "";
    QTest::newRow("caption wholly under a panel") << "hidden" << "";
    QTest::newRow("button across the edge") << "halfOut" << "cut";
    QTest::newRow("button parked outside") << "parked" << "";
    QTest::newRow("picture of one colour") << "blankImage" << "picture";
    QTest::newRow("dark grey symbol on black") << "dimIcon" << "picture";
    QTest::newRow("white symbol on black") << "clearIcon" << "";
    QTest::newRow("image without a picture") << "emptyImage" << "picture";
    QTest::newRow("list entry wider than the list") << "wideEntry"
                                                    << "cut";
    QTest::newRow("white on a light blue selection") << "faintSelection"
                                                     << "contrast";
    QTest::newRow("selected entry in the windows' colours") << "readableSelection"
                                                            << "";
}

void TestLookX11::checksTellFaultsFromSoundControls()
{
    QFETCH(QString, control);
    QFETCH(QString, check);
    auto &f = form<Fixture>();
    WindowLook look(f);
    const QList<Failure> failures = look.run();
    QStringList found;
    for (const Failure &x : failures)
        if (x.control == control)
            found << x.check;
    QCOMPARE(found, check.isEmpty() ? QStringList() : QStringList{check});
}

void TestLookX11::everyWindowLooksRight_data()
{
    QTest::addColumn<int>("index");
    const QList<WindowState> states = everyWindowState();
    for (int i = 0; i < states.size(); ++i)
        QTest::newRow(qPrintable(states[i].rowName())) << i;
}

void TestLookX11::everyWindowLooksRight()
{
    QFETCH(int, index);
    const WindowState state = everyWindowState().at(index);
    contact::setContactVariant(state.talvekOt ? contact::talvekOT() : contact::talvekNR());
    const auto back = qScopeGuard([] {
        destroyAllForms();
        contact::setContactVariant(contact::talvekNR());
    });
    WindowLook look(state.open());
    QList<Failure> failures = look.run();
    const QString name = state.shownName();
    const QString kept = test::keepPicture(look.shown, pictureName(name, state.state));
    failures.removeIf([&](const Failure &f) {
        return lookExceptionFor(name, f.control, f.check)
            || (f.check == QLatin1String("contrast") && lookExceptionFor(name, f.control, QStringLiteral("covered")));
    });
    QVERIFY2(failures.isEmpty(), qPrintable(table(name, state.state, failures) + QStringLiteral("picture: ") + kept));
}

void TestLookX11::lookExceptionsNameRealControls()
{
    // Each exception names a control of a window of the catalog, once, for a real check.
    QSet<QString> seen;
    const QStringList checks{QStringLiteral("contrast"), QStringLiteral("covered"), QStringLiteral("cut"),
                             QStringLiteral("picture")};
    for (const LookException &e : kLookExceptions) {
        const QString key = QString::fromLatin1(e.window) + u'.' + QString::fromUtf8(e.control) + u'.'
            + QString::fromLatin1(e.check);
        QVERIFY2(!seen.contains(key), qPrintable(key + " is listed twice"));
        seen << key;
        QVERIFY2(checks.contains(QLatin1String(e.check)), qPrintable(key + ": no such check"));
        QVERIFY2(qstrlen(e.reason) > 10, qPrintable(key + " needs a reason"));
        const WindowState *state = nullptr;
        const QList<WindowState> states = everyWindowState();
        for (const WindowState &s : states)
            if (s.shownName() == QLatin1String(e.window))
                state = &s;
        QVERIFY2(state, qPrintable(key + ": no such window"));
        contact::setContactVariant(state->talvekOt ? contact::talvekOT() : contact::talvekNR());
        const bool found = state->open().findChild<QWidget *>(QString::fromUtf8(e.control)) != nullptr;
        destroyAllForms();
        contact::setContactVariant(contact::talvekNR());
        QVERIFY2(found, qPrintable(key + ": no such control"));
    }
}

void TestLookX11::recordingNamesShowWhole_data()
{
    QTest::addColumn<int>("recordings");
    QTest::newRow("one recording") << 1;
    QTest::newRow("a full letter box, with a vertical scroll bar") << 40;
}

void TestLookX11::recordingNamesShowWhole()
{
    // The recording unit's tall layout opens the letter box on its top entry, the recording
    // the catalog's state makes; the others follow it a minute apart.
    QFETCH(int, recordings);
    const receive::RecordingStore store;
    for (int i = 1; i < recordings; ++i)
        QVERIFY(!store.write(QStringLiteral("Hallo"), QDateTime(QDate(2026, 12, 1), QTime(10, 0, 1)).addSecs(60 * i))
                     .isEmpty());
    const auto back = qScopeGuard([] { destroyAllForms(); });
    receive::vergleich2 &w = openRecordingUnitTall();
    w.move(0, 0);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QImage picture = test::keptPictureOf(&w, QStringLiteral("vergleich2-recordings-%1").arg(recordings));
    QVERIFY(!picture.isNull());

    ListBox *list = w.File1;
    QCOMPARE(list->listCount(), recordings);
    QCOMPARE(list->text(), kShownRecording);
    QCOMPARE(w.Text23->text(), kShownRecording);
    QCOMPARE(list->verticalScrollBar()->isVisible(), recordings > 1);

    // The list: its entry whole, no horizontal scroll bar.
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    const QModelIndex top = list->model()->index(0, 0);
    QVERIFY2(list->sizeHintForIndex(top).width() <= list->viewport()->width(),
             qPrintable(QStringLiteral("the entry needs %1 px, the view is %2 px wide")
                            .arg(list->sizeHintForIndex(top).width())
                            .arg(list->viewport()->width())));

    // The name box: drawn alike from its first and from its last character (a name wider
    // than the box would scroll).
    const QRect box(w.Text23->mapTo(&w, QPoint(0, 0)), w.Text23->size());
    w.Text23->setCursorPosition(0);
    const QImage fromFirst = test::pictureOfWindow(&w).copy(box);
    w.Text23->setCursorPosition(int(w.Text23->text().size()));
    const QImage fromLast = test::pictureOfWindow(&w).copy(box);
    QVERIFY2(fromFirst == fromLast, "the name box scrolls its name");

    // The selected entry on the X server's picture: the selection's colour behind it, and
    // its text against that colour (the same entry taken again with its text in no colour).
    const QRect entry(list->viewport()->mapTo(&w, list->visualRect(top).topLeft()), list->visualRect(top).size());
    const QImage selected = picture.copy(entry);
    QHash<QRgb, int> count;
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x)
            ++count[selected.pixel(x, y) | 0xFF000000u];
    QRgb commonest = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(commonest))
            commonest = it.key();
    // (the style shades the selection a little)
    QVERIFY2(qAbs(qRed(commonest) - qRed(SelectionBack)) <= 4 && qAbs(qGreen(commonest) - qGreen(SelectionBack)) <= 4
                 && qAbs(qBlue(commonest) - qBlue(SelectionBack)) <= 4,
             qPrintable(QStringLiteral("the entry is drawn on %1").arg(QColor(commonest).name())));
    Palettes palettes;
    palettes.blankText(list);
    const QImage withoutText = test::pictureOfWindow(&w).copy(entry);
    palettes.restore();
    const double contrast = test::contrastOverPicture(selected, withoutText);
    QVERIFY2(contrast >= 4.5,
             qPrintable(QStringLiteral("selected text %1 against the selection").arg(ratio(contrast))));

    // The folder view, open over the panel, lists the same recordings, as readable (the
    // folder is read in the background: its entries come a moment later).
    QListView *folder = w.WebBrowser1;
    QVERIFY(QTest::qWaitFor([&] { return w.folderModel->rowCount(folder->rootIndex()) == recordings; }));
    const QModelIndex file = w.folderModel->index(store.recordingPath(kShownRecording));
    const QRect fileEntry(folder->viewport()->mapTo(&w, folder->visualRect(file).topLeft()),
                          folder->visualRect(file).size());
    QVERIFY(!fileEntry.isEmpty());
    const QImage listed =
        test::keptPictureOf(&w, QStringLiteral("vergleich2-folder-view-%1").arg(recordings)).copy(fileEntry);
    palettes.blankText(folder);
    const QImage listedBare = test::pictureOfWindow(&w).copy(fileEntry);
    palettes.restore();
    const double folderContrast = test::contrastOverPicture(listed, listedBare);
    QVERIFY2(folderContrast >= 4.5,
             qPrintable(QStringLiteral("a listed file %1 against the view").arg(ratio(folderContrast))));
}

QTEST_MAIN(TestLookX11)
#include "test_look_x11.moc"
