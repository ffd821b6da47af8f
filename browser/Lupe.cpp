#include "browser/Lupe.h"

#include "browser/LupeSquare.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "desktop/Screen.h"
#include "forms/Look.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace talvek::browser {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {

const QString kCaption =
    QStringLiteral(" [+]                      T-Lupe                        [-] ");
const QString kHelpWindow = QStringLiteral("Bildschirm-Lupe vergrößert den Mausbereich.");
const QString kHelpSlider = QStringLiteral(
    "Maus bereich Vergrößerung mit Scrollbalken..  Mit Pfeil-Taste Rechts-kleiner.. Oder Links Größer:");
const QString kHelpText1 = QStringLiteral("Manuelle Vergrößerungseinstellung  über Zalen-Eingabe :");
const QString kNoX11 = QStringLiteral("Die Bildschirm-Lupe braucht eine X11-Sitzung.");

constexpr int kTickMs = 300;
constexpr int kLoadSize = 64;
constexpr int kDesignValue = 50;

} // namespace

Lupe::Lupe()
{
    // Resizable, no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCaption(kCaption);
    setKeyPreview(true);
    setPlace({0, 0, 4770, 4200});
    setAreaColor(this, colors::White);
    setMouseTracking(true);

    // The slider row is 165 twips high; the labels and the number field are 195, the
    // height of one line of the window's font, so that their text is not cut.
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("+"), {0, 0, 240, 195});
    HScroll1 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll1"), {240, 0, 3480, 165},
                   {.tab = 0, .help = kHelpSlider});
    HScroll1->setRange(1, 150);
    HScroll1->setPageStep(20);
    HScroll1->setSingleStep(1);
    HScroll1->setInvertedControls(false); // the right arrow key moves it right (a larger N)
    HScroll1->setValue(kDesignValue);
    HScroll1->installEventFilter(this);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("-"), {3720, 0, 360, 195});
    Text1 = addTextBox(QStringLiteral("Text1"), QString::number(kDesignValue), {4080, 0, 465, 195},
                       {.tab = 1, .help = kHelpText1});
    Text1->setFrame(false);
    Timer1 = addTimer(QStringLiteral("Timer1"), kTickMs, true);

    m_surface = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    m_surface.fill(Qt::white);

    on(HScroll1, &QScrollBar::valueChanged, [this](int v) {
        Text1->setText(QString::number(v)); // its change sets N
        m_n = v;
        ShowHelpText(kHelpSlider);
    });
    on(Text1, &TextBox::Change, [this] {
        if (const std::optional<int> n = squareSizeFromText(Text1->text()))
            m_n = *n;
    });
    on(Text1, &TextBox::MouseMove, [] { ShowHelpText(kHelpText1); });
    on(Timer1, &talvek::Timer::timeout, [this] { tick(); });
}

void Lupe::load()
{
    m_n = kLoadSize;
    if (!desktop::screen().canRead())
        m_notice = kNoX11;
    move(0, 0);
    show();
}

void Lupe::keyDown(KeyArgs &k)
{
    // F3 is no key of this window.
    common::RunFunctionKey(k, {.escape = [this] { unload(); }, .f3 = nullptr, .swallow = true});
}

bool Lupe::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == HScroll1 && e->type() == QEvent::FocusIn)
        step([] { ShowHelpText(kHelpSlider); });
    return Form::eventFilter(watched, e);
}

void Lupe::mouseMoveEvent(QMouseEvent *e)
{
    guarded([] { ShowHelpText(kHelpWindow); });
    Form::mouseMoveEvent(e);
}

void Lupe::mousePressEvent(QMouseEvent *e)
{
    // The right button hides the window; the timer goes on copying into it.
    if (e->button() == Qt::RightButton) {
        hide();
        return;
    }
    Form::mousePressEvent(e);
}

void Lupe::tick()
{
    // A size of 0 or less copies nothing: the last picture stays.
    if (m_n <= 0)
        return;
    desktop::Screen &screen = desktop::screen();
    const desktop::ScreenSpot spot = screen.pointerSpot();
    if (!spot.isValid())
        return;
    const QRect square = magnifierSquare(spot.size, spot.pointer, m_n);
    if (square.isEmpty())
        return;
    const QImage shot = screen.grab(spot, square);
    if (shot.isNull())
        return;
    magnify(shot);
    repaint();
}

void Lupe::magnify(const QImage &shot)
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    if (m_surface.size() != QSize(w, h))
        resized();
    // Nearest neighbour: each screen pixel becomes a block of its own colour.
    const QImage big = shot.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter p(&m_surface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, kImageTop), big);
}

void Lupe::resized()
{
    // The kept picture follows the client area; what it held stays at its top left.
    const QSize size(qMax(1, width()), qMax(1, height()));
    if (m_surface.size() == size)
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(QPoint(0, 0), m_surface);
    p.end();
    m_surface = grown;
}

void Lupe::paintEvent(QPaintEvent *e)
{
    Form::paintEvent(e);
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_surface);
    if (!m_notice.isEmpty()) {
        p.setPen(Qt::black);
        p.drawText(rect().adjusted(4, twips(165) + 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    }
}

} // namespace talvek::browser
