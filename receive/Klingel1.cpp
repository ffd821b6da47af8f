#include "receive/Klingel1.h"

#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QTime>

namespace talvek::receive {

namespace {

const QRgb kRed = forms::colors::Red;
const QRgb kLightYellow = forms::colors::LightYellow;
const QRgb kWhite = forms::colors::White;

const QString kAlert = QStringLiteral("Achtung ein Gast hat geklingelt !");

using forms::setBackColor;
using forms::setForeColor;

// A small golden bell with its clapper, on the window's red.
QImage bellPicture(QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(kRed);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    QPainterPath bell;
    bell.moveTo(w * 0.5, h * 0.12);
    bell.cubicTo(w * 0.80, h * 0.12, w * 0.80, h * 0.45, w * 0.84, h * 0.70);
    bell.lineTo(w * 0.95, h * 0.80);
    bell.lineTo(w * 0.05, h * 0.80);
    bell.lineTo(w * 0.16, h * 0.70);
    bell.cubicTo(w * 0.20, h * 0.45, w * 0.20, h * 0.12, w * 0.5, h * 0.12);
    p.setPen(QPen(QColor(0x80, 0x50, 0x00), 1));
    p.setBrush(QColor(0xFF, 0xC8, 0x20));
    p.drawPath(bell);
    p.drawEllipse(QPointF(w * 0.5, h * 0.08), w * 0.07, h * 0.05);
    p.drawEllipse(QPointF(w * 0.5, h * 0.87), w * 0.11, h * 0.08);
    return img;
}

} // namespace

QString klingFilePath() { return files::programFile(QStringLiteral("Kling")); }

Klingel1::Klingel1()
{
    setCaption(kAlert);
    setShowInTaskbar(false);
    // fixed dialog border: title and close box, no minimise and maximise buttons
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setPlace({0, 0, 4920, 1575});
    setFixedSize(size());
    setCenteredOnFirstShow(true);
    setBackColor(this, kRed);

    using forms::Opt;
    Label2 = addLabel("Label2", "Kanal 1", {120, 120, 735, 255});
    Label2->setFont(forms::windowFont(QStringLiteral("Tahoma"), 9.75, true));
    setForeColor(Label2, kWhite);

    Picture1 = addPictureBox("Picture1", {240, 480, 495, 615});
    Picture1->setPicture(bellPicture(QSize(forms::twips(495), forms::twips(615))));

    Label3 = addLabel("Label3", "Uhr", {1200, 360, 975, 255});
    Label3->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    Command2 = addButton("Command2", "&OK", {1080, 600, 1095, 495}, {.tab = 0});
    Command2->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 12, true));

    const QStringList options{QStringLiteral("Klingel Ton Aus"), QStringLiteral("Klingel Intervall Ein"),
                              QStringLiteral("Klingel Intervall Aus")};
    const QList<forms::Place> places{{2520, 120, 2535, 255}, {2520, 360, 2535, 375}, {2520, 720, 2415, 375}};
    for (int i = 0; i < 3; ++i) {
        auto *o = addOptionButton("Option1", options[i], places[i], {.tab = 1 + i, .index = i});
        o->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        setForeColor(o, kWhite);
        setBackColor(o, kRed);
        Option1 << o;
    }
    Option1[Repeated]->setValue(true); // the design's choice

    Label1 = addLabel("Label1", kAlert, {120, 1200, 4935, 375});
    Label1->setFont(forms::windowFont(QStringLiteral("Tahoma"), 14.25, true));
    setForeColor(Label1, kWhite);

    // below the visible area
    Command1 = addButton("Command1", "Command1", {120, 1800, 1215, 375}, {.tab = 4});
    cmdSpeichern = addButton("cmdSpeichern", "cmdSpeichern", {1440, 1800, 1215, 375}, {.tab = 5});
    cmdAuslesen = addButton("cmdAuslesen", "cmdAuslesen", {2760, 1800, 1215, 375}, {.tab = 6});

    // all four enabled, none with an interval yet
    Timer1 = addTimer("Timer1", 0, true);
    Timer2 = addTimer("Timer2", 0, true);
    Timer3 = addTimer("Timer3", 0, true);
    Timer4 = addTimer("Timer4", 0, true);

    on(Command2, &forms::CommandButton::Click, [this] {
        Timer3->setEnabled(false);
        Timer4->setEnabled(false);
        unload();
    });
    on(Command1, &forms::CommandButton::Click, [this] { ring(); });
    on(cmdSpeichern, &forms::CommandButton::Click, [this] { saveOptions(); });
    on(cmdAuslesen, &forms::CommandButton::Click, [this] { readOptions(); });
    for (auto *o : Option1)
        on(o, &forms::OptionButton::Click, [this] { optionChosen(); });
    on(Label3, &forms::Label::Click, [this] { showTime(); });
    on(Label1, &forms::Label::Click, [this] { setForeColor(Label1, kLightYellow); });

    on(Timer1, &talvek::Timer::timeout, [] { common::PlaySoundFile(QStringLiteral("Gast")); });
    on(Timer2, &talvek::Timer::timeout, [this] {
        common::PlaySoundFile(QStringLiteral("Gast"));
        Timer1->setEnabled(false);
        Timer2->setEnabled(false);
    });
    on(Timer3, &talvek::Timer::timeout, [this] { setForeColor(Label1, kLightYellow); });
    on(Timer4, &talvek::Timer::timeout, [this] { setForeColor(Label1, kWhite); });
}

int Klingel1::mode() const
{
    QList<QAbstractButton *> group;
    for (auto *o : Option1)
        group << o;
    return common::SelectedOptionIndex(group);
}

void Klingel1::load()
{
    m_loading = true;
    forms::step([&] { cmdAuslesen->press(); });
    forms::step([&] { Command1->press(); });
    Timer3->setInterval(kBlinkOnMs);
    Timer4->setInterval(kBlinkOffMs);
    showTime();
    m_loading = false;
}

void Klingel1::unloadStep()
{
    Timer3->setEnabled(false);
    Timer4->setEnabled(false);
}

void Klingel1::readOptions()
{
    // Line i sets ("True") or clears ("False") Option1(i). A missing file, a missing line
    // or any other word leaves that button as it is. Setting them neither saves nor rings.
    m_reading = true;
    const auto lines = files::readOptionFile(klingFilePath(), int(Option1.size()));
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines[size_t(i)])
            Option1[i]->setValue(*lines[size_t(i)]);
    m_reading = false;
}

void Klingel1::saveOptions()
{
    std::vector<bool> states;
    for (auto *o : Option1)
        states.push_back(o->value());
    // A file that cannot be written is not reported; the choice then lasts as long as the window.
    files::writeOptionFile(klingFilePath(), states);
}

void Klingel1::ring()
{
    switch (mode()) {
    case MessageBox:
        forms::msgBox(kAlert, forms::MsgButtons::OK);
        break;
    case Repeated:
        Timer1->setInterval(kRepeatMs);
        break;
    case Once:
        Timer2->setInterval(kOnceMs);
        break;
    }
    Timer1->setEnabled(true); // silent without an interval (modes 0 and 2)
}

void Klingel1::showTime() { Label3->setCaption(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); }

void Klingel1::optionChosen()
{
    if (m_reading)
        return;
    cmdSpeichern->press();
    Timer1->setEnabled(false); // a repeated ring stops; the choice applies to the next ring
}

Klingel1 &showKlingel1()
{
    const bool wasOpen = forms::isLoaded<Klingel1>();
    Klingel1 &k = forms::form<Klingel1>(); // a new window rings in its load step
    // While the load step's message box is up the window is shown when the box is confirmed.
    if (k.isUnloading() || (wasOpen && k.isLoading()))
        return k;
    k.show();
    common::SetTopmost(&k, 1); // to the front of its layer, not always on top
    k.activateWindow();
    return k;
}

} // namespace talvek::receive
