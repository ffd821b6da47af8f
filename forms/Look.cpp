#include "forms/Look.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace talvek::forms {

QString windowFontFolder()
{
    const QString folder = qEnvironmentVariable("TALVEK_WINDOW_FONTS");
    return folder.isEmpty() ? QStringLiteral("/usr/share/wine/fonts") : folder;
}

QStringList registerWindowFonts()
{
    static const QStringList registered = [] {
        QStringList families;
        const QDir dir(windowFontFolder());
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(QString::fromLatin1(file)));
            if (id >= 0)
                for (const QString &family : QFontDatabase::applicationFontFamilies(id))
                    if (!families.contains(family))
                        families << family;
        }
        const QStringList narrowSans = {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                                        QStringLiteral("Liberation Sans")};
        for (const char *family : {"Tahoma", "MS Sans Serif"}) {
            const QString name = QString::fromLatin1(family);
            if (!families.contains(name))
                QFont::insertSubstitutions(name, narrowSans);
        }
        // "Times New Roman" (the photo window's drag bar) is narrow too; where no face of its
        // metrics is installed a condensed serif stands in.
        if (!QFontDatabase::families().contains(QStringLiteral("Times New Roman")))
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

QPalette desktopPalette()
{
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
