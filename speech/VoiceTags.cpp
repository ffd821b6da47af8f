#include "speech/VoiceTags.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace talvek::speech {

namespace {

// Voice tags come with received messages, so their numbers can be anything. Every number
// is held to [0, kMaxTagNumber] before it becomes an int: far beyond what the engine maps
// (speed, pitch and volume end at a few hundred), and far from the ends of int.
constexpr double kMaxTagNumber = 100000;
// The echo delay in milliseconds and its level, held likewise (the engine echoes up to two
// seconds at a level up to 0.9).
constexpr double kMaxEchoMs = 60000;
constexpr double kMaxEchoLevel = 1;

// The number in digits held to [0, max]; a number too big for a double counts as max,
// digits that are no number ("1.2.3") give otherwise.
double bounded(const QString &digits, double max, double otherwise)
{
    bool ok = false;
    const double v = QString(digits).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (std::isinf(v))
        return max;
    if (!ok || std::isnan(v))
        return otherwise;
    return std::clamp(v, 0.0, max);
}

// The number at the start of s (after blanks), held to [0, kMaxTagNumber], or fallback.
int leadingNumber(const QString &s, int fallback)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]+(?:[.,][0-9]+)?)"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return fallback;
    return int(bounded(m.captured(1), kMaxTagNumber, fallback));
}

void applyTag(const QString &tag, VoiceSettings &s)
{
    const QString t = tag.trimmed();
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return; // "# Standart Sprecher  1#" and the like: the default voice
    const QString key = t.left(eq).trimmed().toLower();
    const QString value = t.mid(eq + 1);
    if (key == QLatin1String("voice")) {
        QString v = value.trimmed();
        if (v.startsWith(QLatin1String("name:"), Qt::CaseInsensitive))
            v = v.mid(5).trimmed();
        s.voiceTag = v;
    } else if (key == QLatin1String("spd")) {
        s.speedPercent = leadingNumber(value, s.speedPercent);
    } else if (key == QLatin1String("bpit")) {
        s.pitchHz = leadingNumber(value, s.pitchHz);
    } else if (key == QLatin1String("pit")) {
        s.basePitchHz = leadingNumber(value, s.basePitchHz);
    } else if (key == QLatin1String("vol")) {
        s.volumePercent = leadingNumber(value, s.volumePercent);
    } else if (key == QLatin1String("bint")) {
        s.roughnessPercent = leadingNumber(value, s.roughnessPercent);
    } else if (key == QLatin1String("afx")) {
        static const QRegularExpression delay(QStringLiteral("\\$123=([0-9.]+)"));
        static const QRegularExpression level(QStringLiteral("\\$124=([0-9.]+)"));
        const auto d = delay.match(value);
        if (d.hasMatch())
            s.echoMs = bounded(d.captured(1), kMaxEchoMs, 0);
        const auto l = level.match(value);
        if (l.hasMatch())
            s.echoLevel = bounded(l.captured(1), kMaxEchoLevel, 0);
    }
}

bool isBlank(QChar c) { return c.isSpace(); }

} // namespace

void TaggedText::toOriginal(int &pos, int &len) const
{
    if (origin.isEmpty()) {
        pos = len = 0;
        return;
    }
    const int n = int(origin.size()) - 1; // last entry is the end
    const int a = qBound(0, pos, n);
    const int b = qBound(a, pos + len, n);
    const int start = origin[a];
    // the end of the stretch is just after its last character
    const int end = b > a ? origin[b - 1] + 1 : start;
    pos = start;
    len = end - start;
}

QString voiceTag(const QString &voiceName) { return QStringLiteral("#voice=name:") + voiceName + QLatin1Char('#'); }

TaggedText parseTaggedText(const QString &text, int maxChars)
{
    TaggedText out;
    const int n = int(text.size());
    int i = 0;

    // Leading tags: '#...#' groups separated by blanks and line breaks.
    for (;;) {
        int k = i;
        while (k < n && isBlank(text[k]))
            ++k;
        if (k >= n || text[k] != QLatin1Char('#'))
            break;
        const int close = int(text.indexOf(QLatin1Char('#'), k + 1));
        if (close < 0)
            break;
        const QString inner = text.mid(k + 1, close - k - 1);
        if (inner.contains(QLatin1Char('\n')) || inner.contains(QLatin1Char('\r')))
            break;
        applyTag(inner, out.settings);
        i = close + 1;
    }

    // The rest, without '#words#': a '#' group with no blank inside, or a tag (with '=').
    auto hiddenAt = [&](int k) -> int { // end (exclusive) of a hidden group at k, or -1
        if (text[k] != QLatin1Char('#'))
            return -1;
        const int close = int(text.indexOf(QLatin1Char('#'), k + 1));
        if (close < 0 || close == k + 1)
            return -1;
        const QString inner = text.mid(k + 1, close - k - 1);
        if (inner.contains(QLatin1Char('\n')) || inner.contains(QLatin1Char('\r')))
            return -1;
        bool blank = false;
        for (QChar c : inner)
            blank = blank || isBlank(c);
        if (blank && !inner.contains(QLatin1Char('=')))
            return -1;
        return close + 1;
    };

    out.spoken.reserve(qMin(n - i, maxChars));
    out.origin.reserve(qMin(n - i, maxChars) + 1);
    while (i < n && out.spoken.size() < maxChars) {
        const int end = hiddenAt(i);
        if (end > 0) {
            // a blank keeps the words on either side apart
            out.spoken += QLatin1Char(' ');
            out.origin.append(i);
            i = end;
            continue;
        }
        // control characters (a NUL would end the text for the engine) become blanks
        const QChar c = text[i];
        const bool control = c.category() == QChar::Other_Control && c != QLatin1Char('\n')
            && c != QLatin1Char('\r') && c != QLatin1Char('\t');
        out.spoken += control ? QChar(QLatin1Char(' ')) : c;
        out.origin.append(i);
        ++i;
    }
    if (i < n && out.spoken.size() >= maxChars) {
        // cut at the last blank of the final stretch so no word is broken
        const int cut = int(out.spoken.lastIndexOf(QLatin1Char(' ')));
        if (cut > maxChars - 200 && cut > 0) {
            out.spoken.truncate(cut);
            out.origin.resize(cut);
        }
    }
    out.origin.append(out.origin.isEmpty() ? i : out.origin.last() + 1);
    return out;
}

} // namespace talvek::speech
