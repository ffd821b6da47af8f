// The doorbell and print codes: the code panel Frame3, its two code lists and their files,
// the bell button, the doorbell test on each new text, the print test on each change of
// the received text, the print job and the automatic-printing option.
//
// A code acts when the text holds it anywhere, letter case respected; an empty code never
// acts. The code lists live in "Kaco.txt" (doorbell) and "AD.txt" (print), one code per
// line as written, in Windows-1252 (UTF-8 with a byte-order mark where that cannot hold a
// code); a code that begins and ends with a double quote is written in one more pair of
// quotes, since reading drops one enclosing pair. A save takes in the file as it is now,
// so codes saved before the list was loaded, or added in the text editor, are kept.
#include "contact/Gast1.h"

#include "clock/Clock.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "contact/Klingel2.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/Menus.h"
#include "forms/Printer.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringDecoder>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace talvek::contact {

using namespace talvek::forms;

namespace {

// What the panel looks like and how its doorbell part answers, in each variant. Talvek-OT's
// panel holds the doorbell code only: lower, opened over the photo row.
struct CodePanelDesign {
    QString frameCaption;
    int openTop, closedTop; // the panel starts closed at startTop
    int startTop;
    int frameHeight;
    QString loadCaption;    // ladeKC
    QString saveCaption;    // klinelcodspeichern
    Place zu;               // Command21
    QRgb zuColour;
    int takeOverWidth;      // Command22
    Place focusRelay;       // Command23
    int focusRelayTab;
    Place bellMirror;       // List6
    Place bellTakeOver;     // Label21
    QString combo3Help;
    QString choiceHelp;      // before the chosen code, in the hint window (none when empty)
    QString frameHelp;       // the pointer over the panel (none when empty)
    bool duplicateNamesCode; // the duplicate message starts with the code
    bool relayToCodeBox;     // the focus relay hands on to Combo3, not to ladeKC
    bool zuLeavesToSendField; // "zu" losing the focus puts it into TextS
};

const CodePanelDesign kNR{
    .frameCaption = QStringLiteral("Klingel-Signal + Ausdruck-Code:"),
    .openTop = 720,
    .closedTop = 3880,
    .startTop = 3000,
    .frameHeight = 1575,
    .loadCaption = QStringLiteral("< laden..."),
    .saveCaption = QStringLiteral("speichern"),
    .zu = {7200, 1080, 375, 285},
    .zuColour = bgr(0x008080FF),
    .takeOverWidth = 1815,
    .focusRelay = {5880, 1800, 1215, 255},
    .focusRelayTab = 31,
    .bellMirror = {120, 1800, 1500, 500},
    .bellTakeOver = {5520, 2280, 1095, 195},
    .combo3Help = QStringLiteral(" Standardmäßig wird der Code #dingdong# benutzt. Ein Wort oder ein Text, mit am "
                                 "Anfang und am Ende einem Rautezeichen [#] wird nicht vorgelesen."),
    .choiceHelp = QStringLiteral("Der Klingel Code ist : "),
    .frameHelp = {},
    .duplicateNamesCode = true,
    .relayToCodeBox = false,
    .zuLeavesToSendField = false,
};

const CodePanelDesign kOT{
    .frameCaption = QStringLiteral("Klingel-Signal-Code:"),
    .openTop = 1680,
    .closedTop = 2880,
    .startTop = 2880,
    .frameHeight = 735,
    .loadCaption = QStringLiteral("laden..."),
    .saveCaption = QStringLiteral("Speichern"),
    .zu = {7200, 390, 375, 255},
    .zuColour = colors::White,
    .takeOverWidth = 1455,
    .focusRelay = {6840, 840, 1215, 255},
    // After "zu", the panel's last stop: the relay leads back to the code box and no Tab
    // from the code box is caught in it.
    .focusRelayTab = 42,
    .bellMirror = {120, 840, 1500, 500},
    .bellTakeOver = {5040, 840, 1095, 195},
    .combo3Help = QStringLiteral(" Standardmäßig wird der Code #dingdong# benutzt. Ein Wort oder ein Text, mit einem "
                                 "Rautezeichen [#] am Anfang und Ende wird nicht vorgelesen."),
    .choiceHelp = {},
    .frameHelp = QStringLiteral("Ein Wort oder ein Text, mit einem Rautezeichen [#] am Anfang und Ende wird nicht "
                                "vorgelesen.Ihr Klingel-Signal-Code sollte sich innerhalb ihres verschicktem Textes "
                                "befinden."),
    .duplicateNamesCode = false,
    .relayToCodeBox = true,
    .zuLeavesToSendField = true,
};

const CodePanelDesign &design() { return contactVariant().speakOnly ? kOT : kNR; }

const QString kDuplicate = QStringLiteral("Bereits da!");
const QString kDoorbellFile = QStringLiteral("Kaco.txt");
const QString kPrintCodeFile = QStringLiteral("AD.txt");
const QString kPrintOptionFile = QStringLiteral("druckoption.txt");
const QString kDefaultDoorbell = QStringLiteral("#dingdong#");
const QString kDefaultPrintCode = QStringLiteral("#ausdrucken#");
// The word of the bell's message line; the bell always sends "#dingdong#".
const QString kRingWord = QStringLiteral("dingdong");
// The print job's name in the printer queue.
const QString kPrintTitle = QStringLiteral("Talvek-NR Nachricht");
// Empty lines after the text (they fed the paper out of the old printers).
constexpr int kFeedLines = 12;
constexpr qreal kPrintPointSize = 13;
// Automatic printing prints what anyone who knows the address number sends. So that a
// message cannot empty the paper tray, an automatic job holds at most kAutoPrintPages
// pages, prints a run of empty lines as one, and starts at most once in kAutoPrintGapMs;
// "ausdrucken" prints the whole text.
constexpr int kAutoPrintPages = 3;
constexpr qint64 kAutoPrintGapMs = 60'000;

constexpr QRgb kPanelColour = bgr(0x00FFCF00);
constexpr QRgb kPrintCodeColour = bgr(0x00C0FFFF);
constexpr QRgb kHoverColour = bgr(0x0080FFFF);

// A code test: code occurs in text as it stands, letter case respected. An empty code
// is in no text.
bool holdsCode(const QString &text, const QString &code)
{
    return !code.isEmpty() && text.contains(code, Qt::CaseSensitive);
}

bool quotedPair(const QString &line)
{
    return line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"');
}

// The codes of a code file: one per line as written, one enclosing pair of double quotes
// dropped, empty lines left out. An empty list for a missing file; nullopt for a file
// that is there but cannot be read.
std::optional<QStringList> readCodeFile(const QString &path)
{
    const std::optional<QString> text = files::readEditableText(path);
    if (!text)
        return std::nullopt;
    QStringList codes = files::lineEntries(*text);
    codes.removeAll(QString());
    return codes;
}

bool writeCodeFile(const QString &path, const QStringList &codes)
{
    QString text;
    for (const QString &code : codes)
        text += (quotedPair(code) ? u'"' + code + u'"' : code) + QStringLiteral("\r\n");
    return files::writeBytes(path, files::editableTextBytes(text));
}

// The text of an automatic job: every run of empty lines (blanks only count as empty)
// printed as one empty line.
QStringList collapseEmptyRuns(const QStringList &lines)
{
    QStringList out;
    bool lastEmpty = false;
    for (const QString &line : lines) {
        const bool empty = line.trimmed().isEmpty();
        if (empty && lastEmpty)
            continue;
        out << (empty ? QString() : line);
        lastEmpty = empty;
    }
    return out;
}

// "1 Zeile", "n Zeilen".
QString linesText(qsizetype n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" Zeile") : QStringLiteral(" Zeilen"));
}

// The last line of a job cut after its last page.
QString cutNote(qsizetype missing)
{
    return QStringLiteral("... gekürzt: %1 weitere %2 nicht gedruckt (automatischer Ausdruck höchstens %3 Seiten, "
                          "der ganze Text mit \"ausdrucken\")")
        .arg(missing)
        .arg(missing == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"))
        .arg(kAutoPrintPages);
}

// line laid out to the width of area in font on the painter's device.
std::unique_ptr<QTextLayout> layOut(const QString &line, const QFont &font, QPaintDevice *device, qreal width)
{
    auto layout = std::make_unique<QTextLayout>(line, font, device);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(wrap);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
        l.setLineWidth(width);
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    layout->endLayout();
    return layout;
}

// Draws the print job: header, an empty line, the text's lines, the feed lines. A line
// wider than the page goes on in the next line and a page that is full goes on on the
// next page; the feed lines start no page of their own. With maxPages (0: no limit) the
// job ends on that page with a note of what was left out. Gives the number of the text's
// lines that were not printed.
qsizetype drawMessage(QPainter &p, const QRect &area, const QString &header, const QStringList &text, int maxPages)
{
    QFont font = p.font(); // the printer's typeface
    font.setBold(true);
    font.setItalic(true);
    font.setPointSizeF(kPrintPointSize);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    auto *pages = dynamic_cast<QPagedPaintDevice *>(p.device());

    QStringList lines{header, QString()};
    lines += text;
    const qsizetype firstFeed = lines.size();
    for (int i = 0; i < kFeedLines; ++i)
        lines << QString();

    const qreal emptyHeight = QFontMetricsF(font, p.device()).lineSpacing();
    // Room kept on the last page for the note, measured with the most lines it can name.
    const qreal noteRoom = maxPages > 0 ? layOut(cutNote(text.size()), font, p.device(), area.width())
                                              ->boundingRect()
                                              .height()
                                        : 0;
    int page = 1;
    qreal y = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const std::unique_ptr<QTextLayout> layout = layOut(lines.at(n), font, p.device(), area.width());
        for (int i = 0; i < std::max(1, layout->lineCount()); ++i) {
            const QTextLine l = layout->lineCount() ? layout->lineAt(i) : QTextLine();
            const qreal height = l.isValid() ? l.height() : emptyHeight;
            const bool lastPage = maxPages > 0 && page >= maxPages && n < firstFeed;
            if (y > 0 && y + height > area.height() - (lastPage ? noteRoom : 0)) {
                if (n >= firstFeed)
                    return 0;
                if (lastPage) {
                    const qsizetype missing = firstFeed - n;
                    const std::unique_ptr<QTextLayout> note =
                        layOut(cutNote(missing), font, p.device(), area.width());
                    note->draw(&p, QPointF(0, y));
                    return missing;
                }
                if (!pages || !pages->newPage())
                    return firstFeed - std::min(n, firstFeed);
                ++page;
                y = 0;
            }
            if (l.isValid())
                l.draw(&p, QPointF(0, y - l.y()));
            y += height;
        }
    }
    return 0;
}

} // namespace

QString Gast1::printHeader() const
{
    const QDateTime now = talvek::clock().localDateTime();
    return Combo2->text() + u' ' + Combo4->text() + u' ' + now.toString(QStringLiteral("hh:mm:ss")) + u' ' + u' ' +
           now.toString(QStringLiteral("dd.MM.yyyy"));
}

void Gast1::buildCodes()
{
    const CodePanelDesign &d = design();
    Frame3->setCaption(d.frameCaption);
    Frame3->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setAreaColor(Frame3, kPanelColour);
    forms::setPlace(Frame3, {0, d.startTop, 7695, d.frameHeight});

    Combo3 = addComboBox(QStringLiteral("Combo3"), {120, 240, 4215, 405},
                         {.tab = 30, .help = d.combo3Help, .in = Frame3});
    Combo3->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    Combo3->addItem(kDefaultDoorbell);
    Combo3->setText(kDefaultDoorbell);
    Text9 = addTextBox(QStringLiteral("Text9"), kDefaultDoorbell, {120, 240, 2175, 345},
                       {.tabStop = false, .in = Frame3});
    Text9->lower(); // behind Combo3
    Label17 = addLabel(QStringLiteral("Label17"), QStringLiteral("öffne"), {3840, 0, 585, 240},
                       {.help = QStringLiteral(" Alle abgespeicherten Einträge öffnen!"), .in = Frame3});
    ladeKC = addButton(QStringLiteral("ladeKC"), d.loadCaption, {4440, 120, 1215, 255},
                       {.tab = 32, .help = QStringLiteral(" Lade Einträge in das Auswahlfeld"), .in = Frame3});
    klinelcodspeichern = addButton(QStringLiteral("klinelcodspeichern"), d.saveCaption, {4440, 390, 1215, 255},
                                   {.tab = 33, .help = QStringLiteral(" Speichere den eingegebene Eintrag"),
                                    .in = Frame3});
    Command20 = addButton(QStringLiteral("Command20"), QStringLiteral("Klingelfenster"), {5760, 120, 1815, 255},
                          {.tab = 34, .help = QStringLiteral(" Klingelfenster öffnen"), .in = Frame3});
    Command22 = addButton(QStringLiteral("Command22"), QStringLiteral("^&übernehme^"),
                          {5760, 390, d.takeOverWidth, 255},
                          {.tab = 35, .help = QStringLiteral(" Übernehme Eintrag in das Textfeld "), .in = Frame3});
    Command21 = addButton(QStringLiteral("Command21"), QStringLiteral("zu"), d.zu,
                          {.tab = 41, .help = QStringLiteral(" Klingel-Signal-Code schlissen, zu"), .in = Frame3});
    setBackColor(Command21, d.zuColour);

    // Hidden helpers, below the panel's visible edge.
    List6 = addListBox(QStringLiteral("List6"), d.bellMirror, {.tabStop = false, .in = Frame3});
    Command23 = addButton(QStringLiteral("Command23"), QStringLiteral("foc"), d.focusRelay,
                          {.tab = d.focusRelayTab, .in = Frame3});
    Label21 = addLabel(QStringLiteral("Label21"), QStringLiteral("^übernehme^"), d.bellTakeOver, {.in = Frame3});
    List3 = addListBox(QStringLiteral("List3"), {120, 9300, 2000, 600}, {.tabStop = false});

    KlingelCode->setCheckable(true);

    // ---- the doorbell test on each new text
    on(m_receiver, &ContactReceiver::newText, [this](const QString &t) { doorbellTest(t); });

    // ---- the bell
    on(KL1, &CommandButton::MouseDown, [this] { List3->clear(); });
    on(KL1, &CommandButton::Click, [this] { ring(); });
    on(Klingelton, &MenuItem::Click, [this] { ring(); });
    const auto openDoorbellWindow = [] {
        step([] {
            Klingel2 &k = forms::show<Klingel2>();
            if (auto *add = k.control<CommandButton>(QStringLiteral("Command3")))
                add->press(); // a book line for the shown text at once
        });
    };
    on(Klingelfenster, &MenuItem::Click, openDoorbellWindow);
    on(Command20, &CommandButton::Click, openDoorbellWindow);

    // ---- the panel
    on(KlingelCode, &MenuItem::Click, [this] { toggleDoorbellPanel(); });
    if (contactVariant().printCodes()) {
        on(Command21, &CommandButton::Click, [this] {
            toggleDoorbellPanel();
            clearCodeTicks();
            TextS->setFocus();
        });
    } else {
        // No other tick to clear; a double click on the panel does what its menu entry does.
        on(Command21, &CommandButton::Click, [this] {
            TextS->setFocus();
            toggleDoorbellPanel();
        });
        on(Frame3, &Frame::DblClick, [this] { toggleDoorbellPanel(); });
    }
    on(Combo3, &ComboBox::KeyDown, [this](KeyArgs &k) {
        setBackColor(Combo3, kHoverColour);
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        takeOverCode(Combo3);
        toggleDoorbellPanel();
    });
    on(Label21, &Label::Click, [this] { takeOverCode(Combo3); });
    on(Command22, &CommandButton::Click, [this] {
        emit Label21->Click();
        Command21->press();
    });
    on(Command23, &CommandButton::GotFocus, [this] {
        if (design().relayToCodeBox)
            Combo3->setFocus();
        else
            ladeKC->setFocus();
    });
    on(Combo3, &ComboBox::Click, [this] {
        Text9->setText(Combo3->text());
        if (!design().choiceHelp.isEmpty())
            common::ShowHelpText(design().choiceHelp + Combo3->text());
    });

    // ---- the code list
    on(ladeKC, &CommandButton::Click, [this] { loadCodeList(Combo3, List6, kDoorbellFile, kDefaultDoorbell); });
    on(klinelcodspeichern, &CommandButton::Click, [this] { saveCode(Combo3, List6, m_bellBase, kDoorbellFile); });
    on(Label17, &Label::Click, [] {
        // The user's text editor, the file as its one argument; a missing list opens empty.
        const QString path = files::programFile(kDoorbellFile);
        if (!QFileInfo::exists(path))
            step([&] { files::writeBytes(path, {}); });
        step([&] { common::StartTextEditor(path); });
    });

    if (contactVariant().printCodes())
        buildPrintCodes();
    wireCodeLooks();
}

void Gast1::buildPrintCodes()
{
    Combo4 = addComboBox(QStringLiteral("Combo4"), {120, 720, 4215, 360}, {.tab = 36, .in = Frame3});
    Combo4->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    setBackColor(Combo4, kPrintCodeColour);
    Combo4->setText(kDefaultPrintCode);
    Command25 = addButton(QStringLiteral("Command25"), QStringLiteral("< lade..."), {4440, 720, 1215, 285},
                          {.tab = 37, .in = Frame3});
    Command26 = addButton(QStringLiteral("Command26"), QStringLiteral("^übernehme^"), {5760, 720, 1815, 285},
                          {.tab = 38, .in = Frame3});
    Command24 = addButton(QStringLiteral("Command24"), QStringLiteral("speichern"), {4440, 1080, 1215, 285},
                          {.tab = 39, .in = Frame3});
    Command27 = addButton(QStringLiteral("Command27"), QStringLiteral("ausdrucken"), {5760, 1080, 1455, 285},
                          {.tab = 40, .in = Frame3});
    Command30 = addButton(QStringLiteral("Command30"), QStringLiteral("ZU"), {7200, 1080, 375, 255},
                          {.tab = 42, .in = Frame3});
    setBackColor(Command30, bgr(0x008080FF));
    Command21->raise(); // over Command30
    chkTest << addCheckBox(QStringLiteral("chkTest"), QStringLiteral("Automatischer Ausdruck:"),
                           {1125, 1100, 3135, 270},
                           {.tab = 43,
                            .help = QStringLiteral(
                                "Enthält Ihre Textnachricht die selben Zeichen die im darüberstehenden Textfeld "
                                "stehen, wird dieser Text Automatisch mit ihrem Drucker ausgedruckt. Vorausgesetzt "
                                "das Kästchen ist Aktiviert! "),
                            .in = Frame3,
                            .index = 0});
    chkTest[0]->setFont(windowFont(QStringLiteral("Tahoma"), 11.25, true));
    chkTest[0]->setLayoutDirection(Qt::RightToLeft); // the caption left of the box
    Label19 = addLabel(QStringLiteral("Label19"), QStringLiteral("Kopf "), {120, 1320, 5055, 230}, {.in = Frame3});
    Timer7 = addTimer(QStringLiteral("Timer7"), 1000, true);

    // Hidden helpers, below the panel's visible edge.
    ListAD = addListBox(QStringLiteral("ListAD"), {1740, 1800, 1500, 500}, {.tabStop = false, .in = Frame3});
    const auto helper = [this](const QString &name, const QString &caption, int i) {
        return addButton(name, caption, {3360 + 1100 * (i % 2), 1800 + 300 * (i / 2), 1050, 255},
                         {.tabStop = false, .in = Frame3});
    };
    cmdAuslesen = helper(QStringLiteral("cmdAuslesen"), QStringLiteral("Auslesen"), 0);
    cmdSpeichern = helper(QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern"), 1);
    Command28 = helper(QStringLiteral("Command28"), QStringLiteral("vergleich"), 2);
    Command29 = helper(QStringLiteral("Command29"), QStringLiteral("ausdruckScan"), 3);

    Ausdruckcode->setCheckable(true);

    // ---- the tests on received text
    on(Command28, &CommandButton::Click, [this] { doorbellTest(Text4->text()); });
    on(Text7, &MultiLineTextBox::Change, [this] { Command29->press(); });
    on(Command29, &CommandButton::Click, [this] { printTest(); });
    on(Command27, &CommandButton::Click, [this] { printReceived(PrintKind::Asked); });

    // ---- the panel
    on(Ausdruckcode, &MenuItem::Click, [this] { togglePrintPanel(); });
    on(Command30, &CommandButton::Click, [this] {
        TextS->setFocus();
        togglePrintPanel();
        clearCodeTicks();
    });
    on(Command26, &CommandButton::Click, [this] { takeOverCode(Combo4); });
    on(Combo4, &ComboBox::Click, [this] {
        common::ShowHelpText(QStringLiteral("Der Ausdruck Code ist : ") + Combo4->text());
    });
    on(Combo4, &ComboBox::Change, [] { common::ShowHelpText(QStringLiteral("Standard: #ausdrucken#")); });
    on(Command24, &CommandButton::MouseMove, [this] {
        common::ShowHelpText(QStringLiteral("Der Ausdruck Code ist : ") + Combo4->text());
    });

    // ---- the code list
    on(Command25, &CommandButton::Click, [this] { loadCodeList(Combo4, ListAD, kPrintCodeFile, kDefaultPrintCode); });
    on(Command24, &CommandButton::Click, [this] { saveCode(Combo4, ListAD, m_printBase, kPrintCodeFile); });

    // ---- automatic printing and the header preview
    on(cmdAuslesen, &CommandButton::Click, [this] { readPrintOption(); });
    on(cmdSpeichern, &CommandButton::Click, [this] { writePrintOption(); });
    on(chkTest[0], &CheckBox::Click, [this] {
        cmdSpeichern->press();
        setForeColor(chkTest[0], chkTest[0]->value() == 1 ? colors::Red
                                                           : desktopPalette().color(QPalette::ButtonText).rgb());
    });
    on(Timer7, &talvek::Timer::timeout, [this] { Label19->setCaption(printHeader()); });
    on(Label19, &Label::Click, [this] { Label19->setCaption(printHeader()); });
    common::ShowHelpOnMouseMove(chkTest[0]);
}

void Gast1::wireCodeLooks()
{
    const CodePanelDesign &d = design();
    Control::of(KL1)->setHelp(QStringLiteral(" Klingelsignal abschicken an ausgewählte Adresse!"));
    for (CommandButton *b : {KL1, ladeKC, klinelcodspeichern, Command20, Command21, Command22}) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
        on(b, &CommandButton::GotFocus, [b] { setBackColor(b, kHoverColour); });
        on(b, &CommandButton::MouseMove, [b] { setBackColor(b, kHoverColour); });
        if (b == Command21 && d.zuLeavesToSendField) {
            on(b, &CommandButton::LostFocus, [this, b] {
                TextS->setFocus();
                setBackColor(b, colors::White);
            });
        } else {
            on(b, &CommandButton::LostFocus, [b] { setBackColor(b, colors::White); });
        }
    }
    for (CommandButton *b : {ladeKC, klinelcodspeichern, Command20, Command22})
        setBackColor(b, colors::White);
    on(Command21, &CommandButton::MouseMove, [this] { setBackColor(Command22, colors::White); });
    on(Command22, &CommandButton::MouseMove, [this] { setBackColor(Command21, colors::White); });
    common::ShowHelpOnFocus(Combo3);
    on(Combo3, &ComboBox::GotFocus, [this] { setBackColor(Combo3, kHoverColour); });
    on(Frame3, &Frame::MouseMove, [this] {
        for (QWidget *w : std::initializer_list<QWidget *>{ladeKC, klinelcodspeichern, Command20, Command21,
                                                            Command22, Combo3})
            setBackColor(w, colors::White);
        if (!design().frameHelp.isEmpty())
            common::ShowHelpText(design().frameHelp);
    });
    common::ShowHelpOnMouseMove(Label17);
}

void Gast1::loadCodes()
{
    // The last step of the load: the automatic-print option. The lists stay unloaded.
    if (cmdAuslesen)
        step([&] { cmdAuslesen->press(); });
}

void Gast1::clearCodeTicks()
{
    m_bellTicked = m_printTicked = false;
    KlingelCode->setChecked(false);
    if (Ausdruckcode)
        Ausdruckcode->setChecked(false);
}

void Gast1::toggleDoorbellPanel()
{
    // "zu" shares its place with the print panel's "ZU", which hides it; without a print
    // panel it is always there.
    if (contactVariant().printCodes())
        Command21->show();
    toggleCodeFrame(m_bellTicked, KlingelCode, Combo3);
}

void Gast1::togglePrintPanel()
{
    Command21->hide();
    if (!toggleCodeFrame(m_printTicked, Ausdruckcode, Combo4))
        Command30->show();
}

bool Gast1::toggleCodeFrame(bool &ticked, MenuItem *entry, ComboBox *box)
{
    ticked = !ticked;
    entry->setChecked(ticked);
    if (ticked) {
        moveTop(Frame3, design().openTop);
        Frame3->raise();
        box->setFocus();
    } else {
        moveTop(Frame3, design().closedTop);
        TextS->setFocus();
    }
    return ticked;
}

void Gast1::takeOverCode(ComboBox *box)
{
    TextS->setText(box->text());
    TextS->setFocus();
    TextS->end(false);
}

void Gast1::loadCodeList(ComboBox *box, ListBox *mirror, const QString &file, const QString &fallback)
{
    mirror->clear();
    box->clear();
    box->setText(fallback);
    const std::optional<QStringList> codes = readCodeFile(files::programFile(file));
    if (!codes)
        return; // a file that cannot be read gives no list; a save leaves it alone
    QStringList &base = mirror == List6 ? m_bellBase : m_printBase;
    base = *codes;
    for (const QString &code : *codes) {
        box->addItem(code);
        mirror->addItem(code);
    }
}

void Gast1::saveCode(ComboBox *box, ListBox *mirror, QStringList &base, const QString &file)
{
    const QString code = box->text();
    if (code.isEmpty())
        return; // an empty code would act on no text
    const QString path = files::programFile(file);
    const std::optional<QStringList> now = readCodeFile(path);
    if (now) {
        // The file as it is now, then what this run saved and the file does not hold yet
        // (a save that could not be written): the mirror becomes that, so the rewrite
        // below loses nothing the file held.
        QStringList merged = *now;
        for (const QString &e : mirror->items())
            if (!base.contains(e) && !merged.contains(e))
                merged << e;
        base = *now;
        mirror->clear();
        for (const QString &e : std::as_const(merged))
            mirror->addItem(e);
    }
    if (common::FindItemExact(mirror, code, false) >= 0) {
        msgBox(design().duplicateNamesCode ? code + u' ' + kDuplicate : kDuplicate);
        return;
    }
    box->addItem(code);
    mirror->addItem(code);
    if (!now)
        return; // never overwrite a file whose codes could not be read
    if (writeCodeFile(path, mirror->items()))
        base = mirror->items();
}

void Gast1::doorbellTest(const QString &text)
{
    if (!holdsCode(text, Text9->text()))
        return;
    step([] { forms::show<Klingel2>().Command6->press(); });
}

void Gast1::printTest()
{
    if (chkTest[0]->value() != 1)
        return;
    if (holdsCode(Text7->text(), Combo4->text()))
        printAutomatically();
}

void Gast1::printAutomatically()
{
    // One automatic job a minute, counted from the last one tried: a second message with
    // the code in that minute prints nothing (it stays stored and shown; "ausdrucken"
    // prints it).
    const qint64 now = talvek::clock().now();
    if (m_lastAutoPrint && now - *m_lastAutoPrint < kAutoPrintGapMs) {
        common::ShowHelpText(QStringLiteral("Automatischer Ausdruck ausgelassen: höchstens ein Ausdruck in der Minute. "
                                            "Drucken mit \"ausdrucken\"."));
        return;
    }
    m_lastAutoPrint = now;
    printReceived(PrintKind::Automatic);
}

namespace {

// Says how a print job ended: a failure in the hint window (spoken when the user asked for
// the print), a cut automatic job there too.
void printOver(PrintOutcome out, bool automatic, qsizetype missing)
{
    if (out != PrintOutcome::Printed) {
        const QString what = QString::fromUtf8(out == PrintOutcome::NoPrinter ? kNoPrinterMessage : kPrintFailedMessage);
        qWarning("Gast1: %s printing failed: %s", automatic ? "automatic" : "asked", qPrintable(what));
        common::ShowHelpText(what + QStringLiteral(" Die Nachricht ist gespeichert."));
        if (!automatic)
            common::SpeakHelpText();
        return;
    }
    if (automatic && missing > 0)
        common::ShowHelpText(QStringLiteral("Automatischer Ausdruck nach %1 Seiten gekürzt, %2 nicht gedruckt. "
                                            "Den ganzen Text druckt \"ausdrucken\".")
                                 .arg(kAutoPrintPages)
                                 .arg(linesText(missing)));
}

} // namespace

void Gast1::printReceived(PrintKind kind)
{
    // The received text is stored before it is shown, so a job that fails loses nothing;
    // the hint window says what went wrong. The user who pressed "ausdrucken" hears it
    // as well; an automatic job does not speak over the message being read. The job runs
    // while the window goes on (reading, speaking, taking input): its page is drawn from
    // copies of the header and the text, and the outcome is said when it comes.
    const bool automatic = kind == PrintKind::Automatic;
    const QString header = printHeader();
    const QStringList lines =
        automatic ? collapseEmptyRuns(files::splitLines(Text7->text())) : files::splitLines(Text7->text());
    const int maxPages = automatic ? kAutoPrintPages : 0;
    const auto missing = std::make_shared<qsizetype>(0); // written by the job, read when it is over
    step([&] {
        forms::startPrintPage(
            [header, lines, maxPages, missing](QPainter &p, const QRect &area) {
                *missing = drawMessage(p, area, header, lines, maxPages);
            },
            kPrintTitle, this,
            [automatic, missing](PrintOutcome out) { step([&] { printOver(out, automatic, *missing); }); });
    });
}

void Gast1::ring()
{
    List3->addItem(u'#' + kRingWord + u'#');
    // Written and uploaded in its turn, also without a session: the upload says what is
    // missing.
    sendLines(SendKind::Bell, List3->items());
}

void Gast1::readPrintOption()
{
    // The first line as a whole number; 1 ticks the box, anything else leaves it clear.
    const std::optional<QString> text = files::readText(files::programFile(kPrintOptionFile));
    const QStringList lines = text ? files::splitLines(*text) : QStringList();
    bool ok = false;
    const int n = lines.isEmpty() ? 0 : lines.first().trimmed().toInt(&ok);
    chkTest[0]->setValue(ok && n == 1 ? 1 : 0);
}

void Gast1::writePrintOption()
{
    // A file that cannot be written changes nothing; the box keeps its value.
    files::writeLines(files::programFile(kPrintOptionFile), {QString::number(chkTest[0]->value())});
}

} // namespace talvek::contact
