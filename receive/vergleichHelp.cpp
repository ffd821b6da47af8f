// The central unit's help sentences (on mouse-over, and for the launchers also on focus),
// the hover arrows beside the channel controls, "Link" turning red under the mouse, and
// the window background, which resets the arrows.

#include "receive/vergleich.h"

#include "common/HelpSink.h"
#include "forms/Look.h"
#include "shell/Hub.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace talvek::receive {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {

constexpr QRgb kPlainArrow = bgr(0x00808080);
constexpr QRgb kLinkDesign = bgr(0x000040C0);

// An arrow filling size, pointing right (or left) at the control beside it.
QImage arrowPicture(const QSize &size, QRgb colour, bool pointsLeft)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    const qreal w = image.width(), h = image.height(), m = 2;
    QPolygonF arrow;
    if (pointsLeft)
        arrow << QPointF(w - m, m) << QPointF(m, h / 2) << QPointF(w - m, h - m);
    else
        arrow << QPointF(m, m) << QPointF(w - m, h / 2) << QPointF(m, h - m);
    p.drawPolygon(arrow);
    return image;
}

} // namespace

void vergleich::ResetHoverArrows()
{
    for (PictureBox *p : {Picture18R, Picture19R, Picture20R, Picture21R, Picture22R, Picture26})
        p->hide();
    for (PictureBox *p : {Picture18, Picture19, Picture20, Picture21, Picture22})
        p->show();
}

void vergleich::mouseMoveEvent(QMouseEvent *e)
{
    Form::mouseMoveEvent(e);
    // only the window's own background: its controls take their own moves
    step([] { ShowHelpText(QStringLiteral("zz")); });
    ResetHoverArrows();
}

void vergleich::wireHelp()
{
    // ---- hover arrows: the channel control under the mouse lights its own ----
    const struct {
        PictureBox *plain, *high;
        bool pointsLeft;
    } arrows[] = {
        {Picture18, Picture18R, false}, {Picture19, Picture19R, true}, {Picture20, Picture20R, true},
        {Picture21, Picture21R, false}, {Picture22, Picture22R, false}, {nullptr, Picture26, false},
    };
    for (const auto &a : arrows) {
        if (a.plain)
            a.plain->setPicture(arrowPicture(a.plain->size(), kPlainArrow, a.pointsLeft));
        a.high->setPicture(arrowPicture(a.high->size(), colors::Yellow, a.pointsLeft));
    }
    const auto highlight = [this](QWidget *control, PictureBox *plain, PictureBox *high) {
        const auto show = [plain, high] {
            if (plain)
                plain->hide();
            high->show();
        };
        if (auto *b = qobject_cast<CommandButton *>(control))
            on(b, &CommandButton::MouseMove, show);
        else if (auto *l = qobject_cast<Label *>(control))
            on(l, &Label::MouseMove, show);
    };
    highlight(Labellese12, Picture18, Picture18R);
    highlight(start1, Picture19, Picture19R);
    highlight(startzeit2, Picture20, Picture20R);
    highlight(Command5, Picture21, Picture21R);
    highlight(Command8, Picture22, Picture22R);
    highlight(LabelStop, nullptr, Picture26);

    // ---- the background areas take the highlights back ----
    on(Picture1M, &PictureBox::MouseMove, [this] { ResetHoverArrows(); });
    on(Picture10, &PictureBox::MouseMove, [this] {
        ShowHelpText(Control::of(Picture10)->help());
        ResetHoverArrows();
    });
    on(Picture11, &PictureBox::MouseMove, [this] { ResetHoverArrows(); });
    on(Picture17, &PictureBox::MouseMove, [this] {
        ResetHoverArrows();
        forms::setBackColor(link2oe, kLinkDesign);
    });
    on(Picture1, &PictureBox::MouseMove, [this] {
        ShowHelpText(Control::of(Picture1)->help());
        forms::setBackColor(link2oe, kLinkDesign);
    });
    on(link2oe, &CommandButton::MouseMove, [this] {
        ShowHelpText(Control::of(link2oe)->help());
        forms::setBackColor(link2oe, colors::Red);
    });
    common::ShowHelpOnFocus(link2oe);
    on(Picture12, &PictureBox::MouseMove, [] { ShowHelpText(QString()); });
    on(Picture27, &PictureBox::MouseMove, [this] {
        const QString sentence = Control::of(Picture27)->help();
        ShowHelpText(sentence);
        step([&] { shell::hub::setMiddleText(sentence); });
    });

    // ---- launchers: on mouse-over and on focus ----
    for (CommandButton *b : {V, Gast1L, Browser2, buch, auswahl1, mitmausschreiben, morsen1, zwischen1, uebersetzer1,
                             uebersetzer2, lupe1, buchZ, Frem2}) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
    }
    // ---- the others: on mouse-over ----
    for (Label *l : {HI, Label4, Label2Z, LabelVersteck, Label3, LabelEND})
        common::ShowHelpOnMouseMove(l);
    for (CommandButton *b : {Command11, beende3, schliessen})
        common::ShowHelpOnMouseMove(b);
}

} // namespace talvek::receive
