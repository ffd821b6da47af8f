#include "shell/Program.h"

#include "common/Helpers.h"

#include "common/ProgramEnd.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Form.h"
#include "shell/Form3.h"
#include "shell/Services.h"
#include "shell/StartPictures.h"
#include "shell/hilfe1.h"
#include "shell/zeichen.h"

#include <QDir>
#include <QFileInfo>

namespace talvek::shell {

namespace {

std::function<void()> &processEnd()
{
    static std::function<void()> end;
    return end;
}

bool g_endBegun = false;

// The picture a new installation keeps as its guest photo (121 x 153 pixels).
QImage builtInPhoto()
{
    QImage icon = programPicture(QStringLiteral("talvek.png"));
    QImage photo(121, 153, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 128));
    if (!icon.isNull()) {
        const QImage scaled = icon.scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x) {
                const QColor c = scaled.pixelColor(x, y);
                if (c.alpha() > 0)
                    photo.setPixelColor(5 + x, 21 + y, c);
            }
    }
    return photo;
}

} // namespace

QImage programPicture(const QString &name)
{
    if (std::optional<QImage> unpacked = StartPictures::take(name))
        return *std::move(unpacked);
    return QImage(files::programFile(QStringLiteral("pictures/") + name));
}

QStringList startPictureNames()
{
    return {QStringLiteral("hub.png"),       QStringLiteral("hub-panel.png"),   QStringLiteral("play.png"),
            QStringLiteral("stop.png"),      QStringLiteral("pause.png"),       QStringLiteral("weiter.png"),
            QStringLiteral("clipboard.png"), QStringLiteral("flag-en.png"),     QStringLiteral("flag-it.png"),
            QStringLiteral("flag-fr.png"),   QStringLiteral("flag-es.png"),     QStringLiteral("flag-gr.png"),
            QStringLiteral("marker.png"),    QStringLiteral("marker-hell.png"), QStringLiteral("minimieren.png"),
            QStringLiteral("einfuegen.png"), QStringLiteral("nochmal.png")};
}

bool isFirstStart() { return !QFileInfo::exists(files::programFile(QStringLiteral("favo.txt"))); }

void endProcess()
{
    if (processEnd())
        processEnd()();
    else
        common::leaveProcess();
}

void setProcessEnd(std::function<void()> end) { processEnd() = std::move(end); }

bool beginEnd()
{
    if (g_endBegun)
        return false;
    g_endBegun = true;
    return true;
}

bool endBegun() { return g_endBegun; }

void resetEnd() { g_endBegun = false; }

void startProgram()
{
    using namespace talvek::forms;
    // The help window, the hub's speech page and its end procedure serve every unit.
    installTalvekServices();
    // F10 frees a confined pointer from every window, not only from those that handle it.
    common::InstallReleaseKey();
    step([] { form<zeichen>(); });
    const bool first = isFirstStart();
    if (first) {
        // The send unit lists the role files once when it is created, so they come first.
        // A role file that is already there keeps its text.
        for (const char *name : {"Gast.txt", "user1.txt", "user2.txt"}) {
            const QString path = files::programFile(QString::fromLatin1(name));
            if (!QFileInfo::exists(path))
                step([&] { files::writeText(path, QString()); });
        }
    }
    step([] {
        Form3 &hub = forms::show<Form3>();
        hub.raise();
        hub.activateWindow();
    });
    if (first) {
        step([] {
            const QString photo = files::resolveIn(QDir::currentPath(), QStringLiteral("Foto.bmp"));
            if (!QFileInfo::exists(photo))
                builtInPhoto().save(photo, "BMP");
        });
        step([] { files::writeText(files::programFile(QStringLiteral("favo.txt")), QString()); });
        step([] { forms::show<hilfe1>(); });
    }
}

} // namespace talvek::shell
