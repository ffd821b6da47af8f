#include "forms/Look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRectF>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

namespace talvek::forms {

namespace {

// Big-endian numbers of a font file; 0 outside it.
quint16 fontU16(const QByteArray &font, qsizetype at)
{
    if (at < 0 || at + 2 > font.size())
        return 0;
    return quint16((uchar(font[at]) << 8) | uchar(font[at + 1]));
}
quint32 fontU32(const QByteArray &font, qsizetype at) { return (quint32(fontU16(font, at)) << 16) | fontU16(font, at + 2); }

// Where a table of a TrueType font starts and how long it is; offset -1 where it is missing.
struct FontTable {
    qsizetype offset = -1;
    qsizetype length = 0;
};
FontTable fontTable(const QByteArray &font, const char (&tag)[5])
{
    const int count = fontU16(font, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > font.size())
            break;
        if (std::memcmp(font.constData() + record, tag, 4) == 0) {
            const FontTable t{qsizetype(fontU32(font, record + 8)), qsizetype(fontU32(font, record + 12))};
            return t.offset + t.length <= font.size() ? t : FontTable{};
        }
    }
    return {};
}

// Where the advance of a glyph stands in the font's horizontal metrics; -1 where the glyph
// has none of its own (it shares the last one) or the tables are missing.
qsizetype advanceAt(const QByteArray &font, quint32 glyph)
{
    const FontTable hhea = fontTable(font, "hhea"), hmtx = fontTable(font, "hmtx");
    if (hhea.offset < 0 || hhea.length < 36 || hmtx.offset < 0 || glyph >= fontU16(font, hhea.offset + 34))
        return -1;
    const qsizetype at = hmtx.offset + 4 * qsizetype(glyph);
    return at + 2 <= hmtx.offset + hmtx.length ? at : -1;
}

// The glyph of a character in the font's Unicode character map (format 4, the one
// TrueType fonts for Windows carry); 0 where the font has none.
quint32 glyphOf(const QByteArray &font, char16_t c)
{
    const FontTable cmap = fontTable(font, "cmap");
    if (cmap.offset < 0)
        return 0;
    const int subtables = fontU16(font, cmap.offset + 2);
    for (int i = 0; i < subtables; ++i) {
        const qsizetype record = cmap.offset + 4 + 8 * qsizetype(i);
        const quint16 platform = fontU16(font, record), encoding = fontU16(font, record + 2);
        const qsizetype sub = cmap.offset + qsizetype(fontU32(font, record + 4));
        if (!(platform == 0 || (platform == 3 && encoding <= 1)) || fontU16(font, sub) != 4)
            continue;
        const int segments = fontU16(font, sub + 6) / 2;
        const qsizetype ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
        for (int k = 0; k < segments; ++k) {
            if (c > fontU16(font, ends + 2 * k))
                continue;
            const quint16 start = fontU16(font, starts + 2 * k), delta = fontU16(font, deltas + 2 * k);
            const quint16 range = fontU16(font, ranges + 2 * k);
            if (c < start)
                return 0;
            if (range == 0)
                return quint16(c + delta);
            const quint16 g = fontU16(font, ranges + 2 * k + range + 2 * (c - start));
            return g ? quint16(g + delta) : 0;
        }
        return 0;
    }
    return 0;
}

// A glyph's outline box as the font stores it (xMin, yMin, xMax, yMax in font units),
// scaled to an em of 1000; an empty box for a glyph without an outline.
QRectF outlineBox(const QByteArray &font, quint32 glyph)
{
    const FontTable head = fontTable(font, "head"), loca = fontTable(font, "loca"), glyf = fontTable(font, "glyf");
    if (head.offset < 0 || head.length < 54 || loca.offset < 0 || glyf.offset < 0)
        return {};
    const int unitsPerEm = fontU16(font, head.offset + 18);
    const bool longOffsets = fontU16(font, head.offset + 50) != 0;
    const auto offsetAt = [&](quint32 i) -> qsizetype {
        return longOffsets ? qsizetype(fontU32(font, loca.offset + 4 * qsizetype(i)))
                           : 2 * qsizetype(fontU16(font, loca.offset + 2 * qsizetype(i)));
    };
    const qsizetype from = offsetAt(glyph), to = offsetAt(glyph + 1);
    if (unitsPerEm == 0 || to - from < 10 || glyf.offset + to > font.size())
        return {};
    const qsizetype at = glyf.offset + from;
    const auto coordinate = [&](int k) { return qint16(fontU16(font, at + 2 + 2 * k)) * 1000.0 / unitsPerEm; };
    return QRectF(QPointF(coordinate(0), coordinate(1)), QPointF(coordinate(2), coordinate(3)));
}

// fonts-wine's Tahoma Bold draws the strokes "/", "\", "|" and "¦" with the regular face's
// outlines (its small sizes with bitmaps of their own, no wider) but gives them the advance
// of a much broader stroke: every slash stands a blank's width off the letter after it
// ("soz/ suche"). The bold face takes the regular face's advance for each of these glyphs
// whose outline is the regular one; a face with strokes of its own is left as it is. Read
// from the fonts' own tables: no font engine is made for it at start.
QByteArray withRegularStrokeAdvances(QByteArray bold, const QByteArray &regular)
{
    for (const char16_t stroke : {u'/', u'\\', u'|', u'\u00A6'}) {
        const quint32 gb = glyphOf(bold, stroke), gr = glyphOf(regular, stroke);
        if (!gb || !gr || outlineBox(bold, gb) != outlineBox(regular, gr))
            continue;
        const qsizetype at = advanceAt(bold, gb), regularAt = advanceAt(regular, gr);
        if (at < 0 || regularAt < 0 || fontU16(bold, at) <= fontU16(regular, regularAt))
            continue;
        bold[at] = regular[regularAt];
        bold[at + 1] = regular[regularAt + 1];
    }
    return bold;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window fonts' files, as they are handed to the font database: read, and the bold
// face mended, once, by whichever thread asks first (a program's start asks on a thread of
// its own while the application object is made; the window thread waits only for what is
// left of it).
constexpr const char *kWindowFontFiles[] = {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"};
struct WindowFontBytes {
    std::once_flag once;
    QByteArray files[std::size(kWindowFontFiles)];
};
WindowFontBytes &windowFontBytes()
{
    static WindowFontBytes bytes;
    return bytes;
}

} // namespace

QString windowFontFolder()
{
    const QString folder = qEnvironmentVariable("TALVEK_WINDOW_FONTS");
    return folder.isEmpty() ? QStringLiteral("/usr/share/wine/fonts") : folder;
}

void prepareWindowFonts()
{
    WindowFontBytes &bytes = windowFontBytes();
    std::call_once(bytes.once, [&bytes] {
        const QDir dir(windowFontFolder());
        for (size_t i = 0; i < std::size(kWindowFontFiles); ++i)
            bytes.files[i] = fileBytes(dir.filePath(QString::fromLatin1(kWindowFontFiles[i])));
        const QByteArray &regular = bytes.files[0];
        if (!regular.isEmpty())
            bytes.files[1] = withRegularStrokeAdvances(std::move(bytes.files[1]), regular);
    });
}

QStringList registerWindowFonts()
{
    static const QStringList registered = [] {
        QStringList families;
        prepareWindowFonts();
        for (QByteArray &data : windowFontBytes().files) {
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(std::exchange(data, {}));
            if (id >= 0)
                for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                    if (!families.contains(family))
                        families << family;
        }
        const QStringList narrowSans = {QStringLiteral("DejaVu Sans Condensed"),
                                        QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")};
        for (const char *family : {"Tahoma", "MS Sans Serif"}) {
            const QString name = QString::fromLatin1(family);
            if (!families.contains(name))
                QFont::insertSubstitutions(name, narrowSans);
        }
        // "Times New Roman" (the photo window's drag bar) is narrow too: Liberation Serif
        // (fonts-liberation2) is made to its metrics; a condensed serif stands in only where
        // it is missing (it is wider: the drag bar's status runs under the close button).
        // (Asked of that family alone: the list of all families would read every family's
        // faces from fontconfig, some milliseconds of every start.)
        if (QFontDatabase::styles(QStringLiteral("Times New Roman")).isEmpty())
            QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                       {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif Condensed")});
        // "Microsoft Sans Serif" is the same face by its newer name
        if (families.contains(QStringLiteral("MS Sans Serif")))
            QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"));
        else
            QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), narrowSans);
        return families;
    }();
    return registered;
}

void useReadableSelection()
{
    QPalette app = QApplication::palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const auto &[role, colour] :
             {std::pair{QPalette::Highlight, SelectionBack}, std::pair{QPalette::HighlightedText, SelectionText}})
            if (app.color(group, role).rgb() != colour) {
                app.setColor(group, role, QColor(colour));
                changed = true;
            }
    if (changed)
        QApplication::setPalette(app);
}

QPalette desktopPalette()
{
    useReadableSelection();
    const QPalette app = QApplication::palette();
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            if (role != QPalette::NoRole)
                p.setColor(group, role, app.color(group, role));
        }
    return p;
}

QRgb buttonFace() { return QApplication::palette().color(QPalette::Button).rgb(); }

} // namespace talvek::forms
