#include "desktop/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace talvek::desktop {

QStringList installGermanQtTexts(const QString &folder)
{
    QStringList loaded;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return loaded;
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const char *catalogue : {"qtbase", "qtmultimedia", "qtwebengine"}) {
        auto *translator = new QTranslator(app);
        if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(translator);
            loaded << QString::fromLatin1(catalogue) + QStringLiteral("_de");
        } else {
            delete translator;
        }
    }
    return loaded;
}

} // namespace talvek::desktop
