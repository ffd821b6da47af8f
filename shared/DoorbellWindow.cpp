#include "shared/DoorbellWindow.h"

#include "clock/Clock.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>

namespace talvek::receive {

namespace {

// The window's red, a shade darker than pure red (&H000000FF&): the white captions of
// 9.75 points stand out by 4.6:1 on it, where pure red gives 4.0:1, too little to read,
// and the black time still by 4.5:1.
const QRgb kRed = forms::bgr(0x000000EB);
const QRgb kLightYellow = forms::colors::LightYellow;
const QRgb kWhite = forms::colors::White;

using forms::setBackColor;
using forms::setForeColor;

// A small golden bell with its clapper, on the window's red: light enough to stand out from
// it by more than 3:1.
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
    p.setBrush(QColor(0xFF, 0xE0, 0x60));
    p.drawPath(bell);
    p.drawEllipse(QPointF(w * 0.5, h * 0.08), w * 0.07, h * 0.05);
    p.drawEllipse(QPointF(w * 0.5, h * 0.87), w * 0.11, h * 0.08);
    return img;
}

} // namespace

const QString DoorbellWindow::kAlert = QStringLiteral("Achtung ein Gast hat geklingelt !");

QString klingFilePath() { return files::programFile(QStringLiteral("Kling")); }

DoorbellWindow::DoorbellWindow(const DoorbellStyle &style) : m_style(style)
{
    setCaption(kAlert);
    setShowInTaskbar(false);
    // fixed dialog border: title and close box, no minimise and maximise buttons
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setPlace(style.client);
    setFixedSize(size());
    setCenteredOnFirstShow(true);
    setBackColor(this, kRed);

    Label2 = addLabel("Label2", style.title, style.titlePlace);
    Label2->setFont(forms::windowFont(QStringLiteral("Tahoma"), 9.75, true));
    setForeColor(Label2, kWhite);

    Picture1 = addPictureBox("Picture1", style.picture);
    Picture1->setPicture(bellPicture(QSize(forms::twips(style.picture.width), forms::twips(style.picture.height))));

    Label3 = addLabel("Label3", "Uhr", style.clock);
    Label3->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    Command2 = addButton("Command2", "&OK", style.ok, {.tab = 0});
    Command2->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 12, true));

    const QStringList options{QStringLiteral("Klingel Ton Aus"), QStringLiteral("Klingel Intervall Ein"),
                              QStringLiteral("Klingel Intervall Aus")};
    for (int i = 0; i < 3; ++i) {
        auto *o = addOptionButton("Option1", options[i], style.options[i], {.tab = 1 + i, .index = i});
        o->setFont(forms::windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        setForeColor(o, kWhite);
        setBackColor(o, kRed);
        Option1 << o;
    }
    Option1[Repeated]->setValue(true); // the design's choice

    Label1 = addLabel("Label1", kAlert, style.heading);
    Label1->setFont(forms::windowFont(QStringLiteral("Tahoma"), 14.25, true));
    setForeColor(Label1, kWhite);

    // outside the visible area
    const int y = style.hiddenTop;
    Command1 = addButton("Command1", "Command1", {120, y, 1215, 375}, {.tab = 4});
    cmdSpeichern = addButton("cmdSpeichern", "cmdSpeichern", {1440, y, 1215, 375}, {.tab = 5});
    cmdAuslesen = addButton("cmdAuslesen", "cmdAuslesen", {2760, y, 1215, 375}, {.tab = 6});

    // all four enabled, none with an interval yet
    Timer1 = addTimer("Timer1", 0, true);
    Timer2 = addTimer("Timer2", 0, true);
    Timer3 = addTimer("Timer3", 0, true);
    Timer4 = addTimer("Timer4", 0, true);
    m_gap = new talvek::Timer(this, 0, false);

    on(Command2, &forms::CommandButton::Click, [this] {
        stopRinging();
        Timer2->setEnabled(false);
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

    on(Timer1, &talvek::Timer::timeout,
       [this] { sound(m_style.repeatSounds, m_style.repeatRaises, m_style.repeatSoundsAfter); });
    on(Timer2, &talvek::Timer::timeout, [this] {
        sound(m_style.onceSounds, false, 0);
        Timer1->setEnabled(false);
        Timer2->setEnabled(false);
    });
    on(Timer3, &talvek::Timer::timeout, [this] { setForeColor(Label1, kLightYellow); });
    on(Timer4, &talvek::Timer::timeout, [this] { setForeColor(Label1, kWhite); });
    on(m_gap, &talvek::Timer::timeout, [this] { nextSound(); });
}

int DoorbellWindow::mode() const { return common::SelectedOptionIndex(Option1); }

void DoorbellWindow::load()
{
    m_loading = true;
    forms::step([&] { cmdAuslesen->press(); });
    forms::step([&] { Command1->press(); });
    Timer3->setInterval(kBlinkOnMs);
    Timer4->setInterval(kBlinkOffMs);
    showTime();
    m_loading = false;
}

void DoorbellWindow::unloadStep()
{
    Timer3->setEnabled(false);
    Timer4->setEnabled(false);
}

void DoorbellWindow::stopRinging()
{
    Timer1->setEnabled(false);
    m_steps.clear();
    m_gap->setEnabled(false);
}

void DoorbellWindow::bringToFront()
{
    show();
    common::SetTopmost(this, 1); // to the front of its layer, not always on top
}

void DoorbellWindow::readOptions()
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

void DoorbellWindow::saveOptions()
{
    std::vector<bool> states;
    for (auto *o : Option1)
        states.push_back(o->value());
    // A file that cannot be written is not reported; the choice then lasts as long as the window.
    files::writeOptionFile(klingFilePath(), states);
}

void DoorbellWindow::ring()
{
    switch (mode()) {
    case MessageBox:
        forms::msgBox(kAlert, forms::MsgButtons::OK);
        break;
    case Repeated:
        Timer1->setInterval(m_style.repeatMs);
        break;
    case Once:
        Timer2->setInterval(kOnceMs);
        break;
    }
    Timer1->setEnabled(true); // silent without an interval (modes 0 and 2)
}

void DoorbellWindow::showTime()
{
    Label3->setCaption(talvek::clock().localDateTime().time().toString(QStringLiteral("hh:mm:ss")));
}

void DoorbellWindow::optionChosen()
{
    if (m_reading)
        return;
    cmdSpeichern->press();
    stopRinging(); // the choice applies to the next ring
}

void DoorbellWindow::sound(int before, bool raise, int after)
{
    m_steps.clear();
    for (int i = 0; i < before; ++i)
        m_steps << Step::Sound;
    if (raise)
        m_steps << Step::Raise;
    for (int i = 0; i < after; ++i)
        m_steps << Step::Sound;
    nextSound();
}

void DoorbellWindow::nextSound()
{
    // Runs the steps up to and including the next sound; the rest waits for the gap.
    while (!m_steps.isEmpty()) {
        const Step s = m_steps.takeFirst();
        if (s == Step::Raise) {
            forms::step([&] { bringToFront(); });
            continue;
        }
        common::PlaySoundFile(m_style.cue);
        if (m_style.soundGapMs > 0 && !m_steps.isEmpty()) {
            talvek::arm(m_gap, m_style.soundGapMs);
            return;
        }
    }
    m_gap->setEnabled(false);
}

} // namespace talvek::receive
