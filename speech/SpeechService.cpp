#include "speech/SpeechService.h"
#include "speech/EspeakService.h"

#include <QRegularExpression>

namespace talvek::speech {

SpeechService &SpeechService::real()
{
    static EspeakService real;
    return real;
}

QString resolveVoiceName(const QString &tagName, const QList<VoiceInfo> &voices)
{
    const QString german = QStringLiteral("de");
    QString name = tagName.trimmed();
    if (name.isEmpty())
        return german;

    // The original suite's voices: "lgx.de.bill" and its siblings.
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("lgx."))) {
        static const QList<QPair<QString, QString>> known = {
            {QStringLiteral("bill"), QStringLiteral("de+m1")},
            {QStringLiteral("martin"), QStringLiteral("de+m3")},
            {QStringLiteral("silke"), QStringLiteral("de+f1")},
            {QStringLiteral("johanna"), QStringLiteral("de+f4")},
        };
        const QString last = lower.section(QLatin1Char('.'), -1);
        QString variant;
        for (const auto &k : known)
            if (last == k.first)
                variant = k.second.section(QLatin1Char('+'), 1);
        // "lgx.<language>.<speaker>": the voice of that language, with the speaker's variant
        // ("lgx.en.bill" reads English words in English). A language without a voice here,
        // and every other form, keep the German voice.
        const QStringList parts = lower.split(QLatin1Char('.'));
        if (parts.size() == 3 && parts[1] != german) {
            const QString language = parts[1];
            const VoiceInfo *match = nullptr;
            for (const VoiceInfo &v : voices)
                if (v.language.compare(language, Qt::CaseInsensitive) == 0) {
                    match = &v;
                    break;
                }
            if (!match)
                for (const VoiceInfo &v : voices)
                    if (v.language.toLower().startsWith(language + QLatin1Char('-'))
                        || v.identifier.toLower().section(QLatin1Char('/'), -1) == language) {
                        match = &v;
                        break;
                    }
            if (match)
                return variant.isEmpty() ? match->identifier : match->identifier + QLatin1Char('+') + variant;
        }
        return variant.isEmpty() ? german : german + QLatin1Char('+') + variant;
    }
    if (lower.contains(QLatin1String("sprecher")))
        return german; // "Standart Sprecher  1", "Standard Sprecher"

    // A voice of the list, possibly with a variant (a bare name: it names a file of
    // espeak's variant folder).
    static const QRegularExpression variantName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString base = name.section(QLatin1Char('+'), 0, 0).trimmed();
    QString variant = name.contains(QLatin1Char('+')) ? name.section(QLatin1Char('+'), 1).trimmed() : QString();
    if (!variantName.match(variant).hasMatch())
        variant.clear();
    for (const VoiceInfo &v : voices) {
        if (base.compare(v.name, Qt::CaseInsensitive) == 0 || base.compare(v.identifier, Qt::CaseInsensitive) == 0
            || base.compare(v.language, Qt::CaseInsensitive) == 0) {
            return variant.isEmpty() ? v.identifier : v.identifier + QLatin1Char('+') + variant;
        }
    }
    return german;
}

} // namespace talvek::speech
