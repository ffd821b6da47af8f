#include "receive/ShellMenu.h"

#include "desktop/Shell.h"
#include "forms/Dialogs.h"
#include "forms/PopupMenus.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace talvek::receive {

using forms::MsgButtons;
using forms::MsgIcon;

namespace {

QList<clsShellMenu::ExtraItem> g_extraItems;
bool g_showing = false; // one menu at a time in the process

bool extraItemsEmpty() { return g_extraItems.isEmpty() || g_extraItems.first().caption.isEmpty(); }

// What an entry of the shown menu stands for.
struct Entry {
    bool extra = false;
    int index = 0; // extra: index in the extra items
    clsShellMenu::Command command = clsShellMenu::Command::Open;
};

QString cleanPath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// A path the commands may act on: an existing file (a link to one counts; the commands
// that move or rename act on the link itself).
bool isFile(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool stillThere(const QString &file)
{
    if (isFile(file))
        return true;
    forms::msgBox(QStringLiteral("Die Datei \"%1\" gibt es nicht mehr.").arg(QFileInfo(file).fileName()),
                  MsgButtons::OK, {}, MsgIcon::Exclamation);
    return false;
}

// A name that stays inside the folder: no folder separators, not "." or "..", no control
// characters.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// Moves file to the desktop's trash. When Qt finds no trash folder it takes the current
// folder for one (it makes "files" and "info" there and moves the file in): the home
// trash is made first, and a file that landed anywhere but in a trash comes back.
bool moveToTrash(const QString &file)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString homeTrash = QDir::cleanPath(data + QStringLiteral("/Trash"));
    if (data.isEmpty() || !QDir().mkpath(homeTrash) || !QFileInfo(homeTrash).isDir())
        return false;
    QString landed;
    if (!QFile::moveToTrash(file, &landed))
        return false;
    const QFileInfo li(landed);
    const QString trash = QFileInfo(li.absolutePath()).absolutePath();
    if (li.dir().dirName() == QLatin1String("files")
        && (trash == homeTrash || trash.contains(QLatin1String("/.Trash"))))
        return true;
    QFile::rename(landed, file);
    QFile::remove(trash + QStringLiteral("/info/") + li.fileName() + QStringLiteral(".trashinfo"));
    QDir(trash).rmdir(QStringLiteral("files"));
    QDir(trash).rmdir(QStringLiteral("info"));
    return false;
}

QString sizeText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    return bytes == 1 ? QStringLiteral("1 Byte") : german.toString(bytes) + QStringLiteral(" Bytes");
}

QString propertiesText(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return QStringLiteral("Die Datei \"%1\" gibt es nicht mehr.").arg(fi.fileName());
    return QStringLiteral("Name: %1\nOrdner: %2\nGröße: %3\nGeändert: %4")
        .arg(fi.fileName(), QDir::toNativeSeparators(fi.absolutePath()), sizeText(fi.size()),
             fi.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

} // namespace

clsShellMenu::clsShellMenu(QObject *parent) : QObject(parent) { ClearExtraItems(); }

clsShellMenu::~clsShellMenu() = default;

QString clsShellMenu::commandCaption(Command c)
{
    switch (c) {
    case Command::Open:
        return QStringLiteral("Ö&ffnen");
    case Command::CopyPath:
        return QStringLiteral("Pfad &kopieren");
    case Command::Rename:
        return QStringLiteral("&Umbenennen …");
    case Command::Trash:
        return QStringLiteral("In den &Papierkorb");
    case Command::Properties:
        return QStringLiteral("&Eigenschaften");
    }
    return {};
}

QList<clsShellMenu::Command> clsShellMenu::commands()
{
    return {Command::Open, Command::CopyPath, Command::Rename, Command::Trash, Command::Properties};
}

void clsShellMenu::AddExtraItem(const QString &caption, int position, bool enabled, bool checked)
{
    const ExtraItem item{caption, position, enabled, checked};
    if (extraItemsEmpty())
        g_extraItems = {item};
    else
        g_extraItems.append(item);
}

void clsShellMenu::ClearExtraItems() { g_extraItems.clear(); }

QList<clsShellMenu::ExtraItem> clsShellMenu::extraItems() { return g_extraItems; }

bool clsShellMenu::ShellMenu(QWidget *owner, const QStringList &paths, QPoint *at)
{
    // Copies: a handler may change the caller's list or call again.
    const QStringList given = paths;
    m_paths = given;

    QPoint where = at ? *at : QPoint();
    if (where.isNull()) {
        where = forms::PopupMenus::current().pointerPos();
        if (at)
            *at = where;
    }

    // The files the commands act on: the given paths that are files, once each; the first
    // must be one, later ones that are not are left out.
    if (given.isEmpty() || !isFile(given.first()) || g_showing)
        return false;
    QStringList files;
    for (const QString &p : given)
        if (isFile(p) && !files.contains(cleanPath(p)))
            files << cleanPath(p);

    auto menu = std::make_unique<QMenu>(); // no parent: the owner may go while it is open
    menu->setObjectName(QStringLiteral("ShellMenu"));
    QHash<QAction *, Entry> entries;
    for (Command c : commands()) {
        QAction *a = menu->addAction(commandCaption(c));
        if (c == Command::Rename && files.size() != 1)
            a->setEnabled(false);
        entries.insert(a, Entry{false, 0, c});
    }
    if (!extraItemsEmpty())
        for (int i = 0; i < g_extraItems.size(); ++i) {
            const ExtraItem &x = g_extraItems[i];
            if (x.caption.isEmpty())
                continue;
            auto *a = new QAction(x.caption, menu.get());
            if (x.caption == QLatin1String("-"))
                a->setSeparator(true);
            a->setEnabled(x.enabled);
            if (x.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            const QList<QAction *> now = menu->actions();
            const int place = x.position - 1;
            if (place >= 0 && place < now.size())
                menu->insertAction(now[place], a);
            else
                menu->addAction(a);
            entries.insert(a, Entry{true, i, {}});
        }

    QPointer<clsShellMenu> self(this);
    QPointer<QWidget> ownerLeft(owner);
    g_showing = true;
    QAction *chosen = forms::popupMenu(*menu, where);
    g_showing = false;
    if (!chosen || !entries.contains(chosen) || !self)
        return false;
    const Entry e = entries.value(chosen);
    if (e.extra) {
        emit CustomItemClicked(e.index, given);
        return true;
    }
    const QString caption = chosen->text();
    bool cancel = false;
    emit ItemClickedBeforeAction(cancel, caption, given);
    if (cancel || !self)
        return true;
    run(e.command, ownerLeft, files);
    if (self)
        emit ItemClickedAfterAction(caption, given);
    return true;
}

void clsShellMenu::run(Command c, QWidget *owner, const QStringList &files)
{
    switch (c) {
    case Command::Open:
        for (const QString &f : files)
            if (stillThere(f))
                desktop::shell().open(owner, f);
        break;
    case Command::CopyPath:
        if (QClipboard *cb = QGuiApplication::clipboard())
            cb->setText(files.join(QLatin1Char('\n')));
        break;
    case Command::Rename:
        if (files.size() == 1)
            rename(files.first());
        break;
    case Command::Trash:
        for (const QString &f : files)
            if (stillThere(f) && !moveToTrash(f))
                forms::msgBox(QStringLiteral("Die Datei \"%1\" konnte nicht in den Papierkorb gelegt werden.")
                                  .arg(QFileInfo(f).fileName()),
                              MsgButtons::OK, {}, MsgIcon::Exclamation);
        break;
    case Command::Properties: {
        QStringList parts;
        for (const QString &f : files)
            parts << propertiesText(f);
        forms::msgBox(parts.join(QStringLiteral("\n\n")), MsgButtons::OK, QStringLiteral("Eigenschaften"),
                      MsgIcon::Information);
        break;
    }
    }
}

void clsShellMenu::rename(const QString &file)
{
    if (!stillThere(file))
        return;
    const QFileInfo fi(file);
    const QString oldName = fi.fileName();
    const QString newName =
        forms::inputBox(QStringLiteral("Neuer Name für \"%1\":").arg(oldName), QStringLiteral("Umbenennen"), oldName)
            .trimmed();
    if (newName.isEmpty() || newName == oldName)
        return; // cancelled, or nothing to change
    const auto warn = [](const QString &text) { forms::msgBox(text, MsgButtons::OK, {}, MsgIcon::Exclamation); };
    if (!isPlainName(newName)) {
        warn(QStringLiteral("\"%1\" ist kein Dateiname: Ein Name darf kein \"/\" und kein \"\\\" enthalten "
                            "und nicht \".\" oder \"..\" sein.")
                 .arg(newName));
        return;
    }
    // The programs find their files without regard to case: a name that differs from
    // another file's only in case would stand for that file too.
    const QDir folder = fi.dir();
    const QStringList present =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &other : present)
        if (other != oldName && other.compare(newName, Qt::CaseInsensitive) == 0) {
            warn(QStringLiteral("Eine Datei namens \"%1\" gibt es in diesem Ordner schon.").arg(other));
            return;
        }
    if (!stillThere(file))
        return;
    if (!QFile::rename(file, folder.filePath(newName)))
        warn(QStringLiteral("Die Datei \"%1\" konnte nicht umbenannt werden.").arg(oldName));
}

} // namespace talvek::receive
