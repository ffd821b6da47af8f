// The pointer over the system test's main window: the hint line Label25, the buttons'
// hover colours and the row labels' tooltips, which show their result boxes.
#include "systemtest/Form1.h"

#include "forms/Captions.h"
#include "forms/Look.h"
#include "systemtest/Form1Texts.h"

namespace talvek::systemtest {

using namespace forms;

namespace {
// The desktop's window background (the windows' &H80000005&).
constexpr QRgb kWindowBackground = colors::White;
} // namespace

void Form1::wireHints()
{
    // The start buttons of the top row turn green under the pointer.
    for (CommandButton *b : {Command1, Command10, Command5})
        on(b, &CommandButton::MouseMove, [b] { setBackColor(b, colors::Green); });

    on(Command12, &CommandButton::MouseMove, [this] {
        Label25->setCaption(texts::packedHint());
        setBackColor(Command12, colors::Red);
        setBackColor(Picture3, colors::Red);
        setBackColor(Command14, colors::LightYellow);
    });
    on(Picture3, &PictureBox::MouseMove, [this] {
        Label25->setCaption(texts::packedHint());
        setBackColor(Command14, colors::LightYellow);
    });
    on(Command14, &CommandButton::MouseMove, [this] {
        Label25->setCaption(QStringLiteral("Kopier Hilfe Fenster öffnen"));
        setBackColor(Command14, colors::White);
    });
    on(Command7, &CommandButton::MouseMove, [this] {
        Label25->setCaption(Command7->toolTip());
        setBackColor(Picture3, kWindowBackground);
        setBackColor(Command12, colors::LightRed);
        setBackColor(Command14, colors::LightYellow);
    });
    for (Label *l : {Label1, Label2})
        on(l, &Label::MouseMove, [this] { Label25->setCaption(texts::libraryOpen()); });
    on(Label5, &Label::MouseMove, [this] { Label25->setCaption(texts::multimediaInsert()); });
    on(Label6, &Label::MouseMove, [this] { Label25->setCaption(texts::printSupportInsert()); });
    on(Picture2, &PictureBox::MouseMove, [this] { Label25->setCaption(texts::folderHint()); });
    on(Frame1, &Frame::MouseMove, [this] {
        Label25->setCaption(QString());
        setBackColor(Picture3, kWindowBackground);
        setBackColor(Command12, colors::LightRed);
    });
    for (Label *l : {Label14, LabelWin})
        on(l, &Label::MouseMove, [this] { Label25->setCaption(QString()); });
    on(Label25, &Label::MouseMove, [this] { setBackColor(Command14, colors::LightYellow); });
    // The browser's row: what to type where no package of the suite's list brings one.
    for (Label *l : {Label10, Label19})
        on(l, &Label::MouseMove, [this] {
            if (!m_browserHint.isEmpty() && Label10->visibleFlag())
                showHint(m_browserHint);
        });
    for (CommandButton *b : {Command2, Command4})
        on(b, &CommandButton::MouseMove, [b] { setBackColor(b, colors::Red); });
    on(Command6, &CommandButton::MouseMove, [this] { setBackColor(Command6, colors::PaleGreen); });
    on(Command8, &CommandButton::MouseMove, [this] { setBackColor(Command8, colors::LightRed); });

    // A row label's tooltip is what its result box holds now.
    const QList<std::pair<Label *, TextBox *>> rows = {{Label15, Text1}, {Label16, Text2}, {Label17, Text3},
                                                       {Label18, Text4}, {Label19, Text5}, {Label13, Text4}};
    for (const auto &[label, box] : rows) {
        Label *l = label;
        TextBox *t = box;
        on(l, &Label::MouseMove, [l, t] { l->setToolTip(t->text()); });
    }

    // Texts of the hidden label Label13, which nothing clicks.
    on(Label13, &Label::Click, [this] {
        Label15->setCaption(QStringLiteral("Suche wichtiges Qt -Steuerelement [libQt6Multimedia.so.6] !"));
        Label16->setCaption(QStringLiteral("Suche wichtiges Qt -Steuerelement [libQt6PrintSupport.so.6] !"));
    });

    // "Pfad u mehr..": the result boxes come into view.
    on(Label27, &Label::Click, [this] {
        const Place p = place();
        setFixedSize(width(), twips(kEnlargedHeight));
        setPlace({p.left, p.top, p.width, kEnlargedHeight});
    });
}

void Form1::showHint(const QStringList &texts)
{
    if (texts.isEmpty())
        return;
    std::optional<CaptionPlace> place = captionPlaceOf(Label25);
    for (const QString &text : texts) {
        if (!place)
            break;
        place->text = text;
        if (captionFits(*place, layoutCaption(*place))) {
            Label25->setCaption(text);
            return;
        }
    }
    Label25->setCaption(texts.last());
}

void Form1::bareWindowColours()
{
    for (CommandButton *b : {Command2, Command4})
        setBackColor(b, colors::LightRed);
    setBackColor(Command6, colors::Green);
    for (CommandButton *b : {Command1, Command8, Command5, Command10})
        setBackColor(b, colors::White);
}

void Form1::mouseMoveEvent(QMouseEvent *e)
{
    bareWindowColours();
    Form::mouseMoveEvent(e);
}

} // namespace talvek::systemtest
