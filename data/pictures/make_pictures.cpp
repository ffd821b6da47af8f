// Draws the suite's pictures (window backgrounds, speech buttons, icons) into PNG files.
// Run at build time: make_pictures <output folder>.
//
// Window backgrounds use pure white (#FFFFFF) for the areas that become transparent when a
// window is shaped from its picture; drawing is done without anti-aliasing so that every
// edge pixel is either pure white or clearly not.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kNavy(0, 0, 128);       // the hub's back colour
const QColor kPanel(16, 40, 120);
const QColor kEdge(90, 140, 220);

bool save(const QImage &img, const QString &dir, const char *name)
{
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    // The fastest zlib level: the pictures are read at every start, and a file packed at
    // the default level takes two to three times as long to unpack for a few kB saved.
    if (!img.convertToFormat(QImage::Format_RGB888).save(path, "PNG", 80)) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A w x h picture in one colour (with an alpha channel where format has one).
QImage filled(int w, int h, const QColor &colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    img.fill(colour);
    return img;
}

QImage blank(int w, int h) { return filled(w, h, Qt::white); }

// The hub: 827 x 337. A panel with rounded corners in columns 4..556 and, to its right, in
// rows 68..275 up to the right edge, the area the translator uncovers. White elsewhere.
QImage hubBackground()
{
    QImage img = blank(827, 337);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRoundedRect(QRect(4, 0, 553, 337), 28, 28);
    p.setBrush(kPanel);
    p.drawRect(QRect(557, 68, 827 - 557, 208));
    p.setPen(QPen(kEdge, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(8, 4, 545, 329), 24, 24);
    return img;
}

// The hub's own picture (Picture1): 561 x 337, no white, so nothing of it is cut away.
QImage hubPanel()
{
    QImage img = filled(561, 337, kNavy);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 337);
    g.setColorAt(0, QColor(20, 30, 150));
    g.setColorAt(1, QColor(0, 0, 90));
    p.fillRect(QRect(4, 0, 553, 337), g);
    p.setPen(QPen(kEdge, 3));
    p.drawRoundedRect(QRectF(8.5, 4.5, 544, 328), 24, 24);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    p.drawLine(120, 30, 440, 30);
    return img;
}

enum class Glyph { Play, Stop, Pause, Weiter, Nochmal, Clipboard };

QImage speechButton(Glyph glyph, int w = 24, int h = 24)
{
    QImage img = filled(w, h, QColor(30, 30, 30));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const qreal s = qMin(w, h);
    const QPointF c(w / 2.0, h / 2.0);
    p.setBrush(QColor(255, 220, 0));
    switch (glyph) {
    case Glyph::Play:
    case Glyph::Weiter: {
        QPolygonF tri{{c.x() - s * 0.25, c.y() - s * 0.3}, {c.x() + s * 0.3, c.y()}, {c.x() - s * 0.25, c.y() + s * 0.3}};
        p.drawPolygon(tri);
        if (glyph == Glyph::Weiter)
            p.drawRect(QRectF(c.x() + s * 0.3, c.y() - s * 0.3, s * 0.08, s * 0.6));
        break;
    }
    case Glyph::Stop:
        p.setBrush(QColor(230, 40, 40));
        p.drawRect(QRectF(c.x() - s * 0.28, c.y() - s * 0.28, s * 0.56, s * 0.56));
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(c.x() - s * 0.25, c.y() - s * 0.3, s * 0.16, s * 0.6));
        p.drawRect(QRectF(c.x() + s * 0.09, c.y() - s * 0.3, s * 0.16, s * 0.6));
        break;
    case Glyph::Nochmal: {
        p.setPen(QPen(QColor(255, 220, 0), s * 0.1));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - s * 0.28, c.y() - s * 0.28, s * 0.56, s * 0.56), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 0));
        QPolygonF head{{c.x(), c.y() - s * 0.42}, {c.x() + s * 0.16, c.y() - s * 0.28}, {c.x(), c.y() - s * 0.14}};
        p.drawPolygon(head);
        break;
    }
    case Glyph::Clipboard:
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(c.x() - s * 0.25, c.y() - s * 0.3, s * 0.5, s * 0.62));
        p.setBrush(QColor(120, 80, 30));
        p.drawRect(QRectF(c.x() - s * 0.12, c.y() - s * 0.36, s * 0.24, s * 0.12));
        break;
    }
    return img;
}

// The program's icon: a speech bubble on navy.
QImage icon(int size)
{
    QImage img = filled(size, size, Qt::transparent, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    p.setBrush(QColor(255, 220, 0));
    p.drawEllipse(QRectF(size * 0.15, size * 0.18, size * 0.7, size * 0.5));
    QPolygonF tail{{size * 0.3, size * 0.6}, {size * 0.22, size * 0.85}, {size * 0.48, size * 0.64}};
    p.drawPolygon(tail);
    return img;
}

// The contact window's photo column before any photo: a camera drawn in `ink` on black,
// w x h pixels. The photo box shows it in light grey, the cover over the column in the
// photo row's blue.
QImage contactCamera(int w, int h, const QColor &ink)
{
    QImage img = filled(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal bw = w * 0.7, bh = bw * 0.62;
    const QRectF body((w - bw) / 2, (h - bh) / 2, bw, bh);
    QPen pen(ink, qMax(2.0, w / 30.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, bw * 0.08, bw * 0.08);
    // the viewfinder on top, the lens in the middle, the flash at the right
    p.drawRect(QRectF(body.left() + bw * 0.3, body.top() - bh * 0.18, bw * 0.3, bh * 0.18));
    const qreal r = bh * 0.32;
    p.drawEllipse(body.center(), r, r);
    p.drawEllipse(body.center(), r * 0.5, r * 0.5);
    p.setBrush(ink);
    p.drawEllipse(QPointF(body.right() - bw * 0.13, body.top() + bh * 0.18), bw * 0.04, bw * 0.04);
    return img;
}

// The language pictures of the translator: simple flags, 25 x 17 pixels.
enum class Flag { English, Italian, French, Greek, Spanish };

QImage flag(Flag f)
{
    const int w = 25, h = 17;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const auto bars = [&](QColor a, QColor b, QColor c) { // three upright bars
        p.fillRect(0, 0, 8, h, a);
        p.fillRect(8, 0, 9, h, b);
        p.fillRect(17, 0, 8, h, c);
    };
    switch (f) {
    case Flag::English: {
        const QColor blue(1, 33, 105), red(200, 16, 46);
        img.fill(blue);
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.setPen(QPen(red, 2));
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.setPen(Qt::NoPen);
        p.fillRect(10, 0, 5, h, Qt::white);
        p.fillRect(0, 6, w, 5, Qt::white);
        p.fillRect(11, 0, 3, h, red);
        p.fillRect(0, 7, w, 3, red);
        break;
    }
    case Flag::Italian:
        bars(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
        break;
    case Flag::French:
        bars(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
        break;
    case Flag::Greek: {
        const QColor blue(13, 94, 175);
        img.fill(Qt::white);
        for (int i = 0; i < 9; i += 2)
            p.fillRect(0, i * h / 9, w, (i + 1) * h / 9 - i * h / 9, blue);
        p.fillRect(0, 0, 10, 9, blue);
        p.fillRect(4, 0, 2, 9, Qt::white);
        p.fillRect(0, 4, 10, 2, Qt::white);
        break;
    }
    case Flag::Spanish:
        img.fill(QColor(170, 21, 27));
        p.fillRect(0, 4, w, 9, QColor(241, 191, 0));
        break;
    }
    return img;
}

// The talking browser's size pictures, 32 x 32 on black: a window drawn in light grey, small
// (a bar at the bottom: "Fenster Minimieren") or large (a whole window with its title bar:
// "Fenster größer").
QImage browserSize(bool large)
{
    QImage img = filled(32, 32, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(220, 220, 220);
    if (large) {
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(4, 5, 23, 21));
        p.fillRect(QRect(4, 5, 24, 6), ink);
    } else {
        p.fillRect(QRect(6, 22, 20, 5), ink);
    }
    return img;
}

// The hub's launcher markers, 16 x 16: a light arrow on the plain marker's dark grey, a
// yellow one on the highlighted twin's red.
QImage launcherMarker(bool highlighted)
{
    QImage img = filled(16, 16, highlighted ? QColor(255, 0, 0) : QColor(64, 64, 64));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(highlighted ? QColor(255, 255, 0) : QColor(210, 210, 210));
    p.drawPolygon(QPolygonF{{4, 3}, {13, 8}, {4, 13}});
    return img;
}

// The hub's minimise picture, 24 x 24: a dark bar at the bottom of a silver face.
QImage minimiseSymbol()
{
    QImage img = filled(24, 24, QColor(192, 192, 192));
    QPainter p(&img);
    p.fillRect(QRect(5, 16, 14, 4), QColor(20, 20, 20));
    return img;
}

// ---- The contact window's speech buttons and reading indicators and the text translator's
// copy picture, in colours that stand out from the black of their panels by far more than
// 3:1. The paste pictures are the clipboard of the speech buttons above.


enum class SpeechSymbol { Play, Stop, Pause, Weiter };

// A speech button of the contact window: its symbol in its colour on black, w x h pixels.
QImage contactSpeechButton(SpeechSymbol symbol, int w, int h)
{
    QImage img = filled(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    const qreal s = qMin(w, h);
    const QPointF c(w / 2.0, h / 2.0);
    switch (symbol) {
    case SpeechSymbol::Play: {
        p.setBrush(QColor(0, 220, 0));
        p.drawPolygon(QPolygonF{{c.x() - s * 0.3, c.y() - s * 0.38}, {c.x() + s * 0.36, c.y()}, {c.x() - s * 0.3, c.y() + s * 0.38}});
        break;
    }
    case SpeechSymbol::Stop:
        p.setBrush(QColor(255, 60, 60));
        p.drawRect(QRectF(c.x() - s * 0.38, c.y() - s * 0.38, s * 0.76, s * 0.76));
        break;
    case SpeechSymbol::Pause:
        p.setBrush(QColor(255, 255, 0));
        p.drawRect(QRectF(c.x() - s * 0.32, c.y() - s * 0.36, s * 0.22, s * 0.72));
        p.drawRect(QRectF(c.x() + s * 0.10, c.y() - s * 0.36, s * 0.22, s * 0.72));
        break;
    case SpeechSymbol::Weiter: {
        p.setBrush(QColor(192, 192, 255));
        const qreal l = c.x() - s * 0.5;
        for (int i = 0; i < 2; ++i) {
            const qreal x = l + i * s * 0.45;
            p.drawPolygon(QPolygonF{{x, c.y() - s * 0.36}, {x + s * 0.45, c.y()}, {x, c.y() + s * 0.36}});
        }
        p.drawRect(QRectF(l + s * 0.9, c.y() - s * 0.36, s * 0.14, s * 0.72));
        break;
    }
    }
    return img;
}

// The contact window's reading indicator: a loudspeaker with its sound in green while the
// received text is read aloud, the loudspeaker struck through in red while it is not.
QImage readingIndicator(bool active, int w, int h)
{
    QImage img = filled(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = active ? QColor(0, 230, 0) : QColor(255, 70, 70);
    const qreal s = qMin(w, h);
    const qreal cy = h / 2.0, l = (w - s) / 2.0 + s * 0.1;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(l, cy - s * 0.14, s * 0.18, s * 0.28));
    p.drawPolygon(QPolygonF{{l + s * 0.18, cy - s * 0.14}, {l + s * 0.42, cy - s * 0.36},
                            {l + s * 0.42, cy + s * 0.36}, {l + s * 0.18, cy + s * 0.14}});
    p.setBrush(Qt::NoBrush);
    QPen pen(ink, qMax(1.5, s * 0.08));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    if (active) {
        p.drawArc(QRectF(l + s * 0.30, cy - s * 0.22, s * 0.36, s * 0.44), -50 * 16, 100 * 16);
        p.drawArc(QRectF(l + s * 0.26, cy - s * 0.38, s * 0.6, s * 0.76), -50 * 16, 100 * 16);
    } else {
        p.drawLine(QPointF(l + s * 0.52, cy - s * 0.2), QPointF(l + s * 0.82, cy + s * 0.2));
        p.drawLine(QPointF(l + s * 0.52, cy + s * 0.2), QPointF(l + s * 0.82, cy - s * 0.2));
    }
    return img;
}

// The text translator's copy picture: two written sheets, one over the other, outlined in
// navy on white, size x size pixels.
QImage copyPicture(int size)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0, 0, 128);
    const int s = size, w = s * 6 / 10, h = s * 7 / 10;
    for (const QPoint at : {QPoint(1, 1), QPoint(s - w - 2, s - h - 2)}) {
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(at, QSize(w, h)));
        for (int y = at.y() + 3; y < at.y() + h - 1; y += 3)
            p.drawLine(at.x() + 2, y, at.x() + w - 2, y);
    }
    return img;
}

bool sendAndContactPictures(const QString &out)
{
    // Pixel sizes are those of the controls that show them (twips / 15).
    bool ok = save(speechButton(Glyph::Clipboard, 22, 22), out, "einfuegen.png");
    const struct {
        SpeechSymbol symbol;
        int w, h;
        const char *name;
    } buttons[] = {{SpeechSymbol::Play, 24, 25, "kontakt-play.png"},
                   {SpeechSymbol::Stop, 24, 17, "kontakt-stop.png"},
                   {SpeechSymbol::Pause, 24, 25, "kontakt-pause.png"},
                   {SpeechSymbol::Weiter, 32, 25, "kontakt-weiter.png"}};
    for (const auto &b : buttons)
        ok = save(contactSpeechButton(b.symbol, b.w, b.h), out, b.name) && ok;
    ok = save(readingIndicator(true, 23, 25), out, "kontakt-lesen-an.png") && ok;
    ok = save(readingIndicator(false, 23, 25), out, "kontakt-lesen-aus.png") && ok;
    ok = save(copyPicture(19), out, "kopieren.png") && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_pictures <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = save(hubBackground(), out, "hub.png") && save(hubPanel(), out, "hub-panel.png");
    const std::pair<Glyph, const char *> buttons[] = {
        {Glyph::Play, "play.png"},       {Glyph::Stop, "stop.png"},       {Glyph::Pause, "pause.png"},
        {Glyph::Weiter, "weiter.png"},   {Glyph::Nochmal, "nochmal.png"}, {Glyph::Clipboard, "clipboard.png"}};
    for (const auto &[glyph, name] : buttons)
        ok = save(speechButton(glyph, 40, 40), out, name) && ok;
    const std::pair<Flag, const char *> flags[] = {{Flag::English, "flag-en.png"}, {Flag::Italian, "flag-it.png"},
                                                   {Flag::French, "flag-fr.png"},  {Flag::Greek, "flag-gr.png"},
                                                   {Flag::Spanish, "flag-es.png"}};
    for (const auto &[f, name] : flags)
        ok = save(flag(f), out, name) && ok;
    ok = icon(64).save(QDir(out).filePath("talvek.png"), "PNG") && ok;
    // The contact window's photo box (1890 x 2415 twips) and the cover over its photo column.
    ok = save(contactCamera(126, 161, QColor(192, 192, 192)), out, "kontakt-foto.png") && ok;
    ok = save(contactCamera(129, 169, QColor(0, 207, 255)), out, "kontakt-deckel.png") && ok;
    // The talking browser's size pictures.
    ok = save(browserSize(false), out, "fenster-klein.png") && ok;
    ok = save(browserSize(true), out, "fenster-gross.png") && ok;
    // The hub's launcher markers and minimise picture; the mouse keyboard's paste picture.
    ok = save(launcherMarker(false), out, "marker.png") && ok;
    ok = save(launcherMarker(true), out, "marker-hell.png") && ok;
    ok = save(minimiseSymbol(), out, "minimieren.png") && ok;
    ok = save(speechButton(Glyph::Clipboard, 15, 30), out, "einfuegen-tast.png") && ok;
    ok = sendAndContactPictures(out) && ok;
    return ok ? 0 : 1;
}
