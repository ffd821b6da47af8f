#include "forms/Dialogs.h"

#include "clock/Clock.h"
#include "clock/Timer.h"
#include "forms/TypingThrough.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <iterator>

namespace talvek::forms {

namespace {
// The real page setup dialog, put here by the printing (forms/Printer.cpp).
constinit PageSetupDialog g_pageSetupDialog = nullptr;
} // namespace

void setRealPageSetupDialog(PageSetupDialog dialog) { g_pageSetupDialog = dialog; }

namespace {

// The longest wait for the window system to give a box the keyboard.
constexpr int kKeyboardWaitMs = 1000;

// Shows a modal box and runs it. Qt drops every key that comes to a window a modal box
// blocks, and until the window system has given the box the keyboard, the keys the user
// types still come to the window he typed in: those typed while the box appeared would be
// lost. So the box is shown first and the user's input is held (Qt keeps it unread, and
// only then decides its window) until the box has the keyboard, or none of the program's
// windows has it, or the wait is over; then the box runs and takes the held keys in
// order, through the TypingThrough that may pass them on to the field.
int runBox(QDialog &box, TypingThrough *through = nullptr)
{
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    const qint64 showAt = talvek::clock().now();
    {
        bool waited = false;
        talvek::Timer limit(nullptr, kKeyboardWaitMs);
        QObject::connect(&limit, &talvek::Timer::timeout, [&waited] { waited = true; });
        QEventLoop wait;
        while (!waited && box.isVisible() && QGuiApplication::focusWindow()
               && QGuiApplication::focusWindow() != box.windowHandle())
            wait.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    if (through)
        through->heldFor(talvek::clock().now() - showAt);
    if (!box.isVisible())
        return box.result(); // closed by the program meanwhile
    // The held input is read on the event loop's next turn.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    return box.exec();
}

// Qt's icon for a message box's icon.
QMessageBox::Icon qtIcon(MsgIcon icon)
{
    // In the order of MsgIcon.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Critical, QMessageBox::Question,
                                                   QMessageBox::Warning, QMessageBox::Information};
    static_assert(std::size(kIcons) == static_cast<int>(MsgIcon::Information) + 1);
    return kIcons[static_cast<int>(icon)];
}

// The real dialogs, in German.
class RealDialogs : public Dialogs {
public:
    MsgResult messageBox(const MsgBoxRequest &r) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(r.title.isEmpty() ? programTitle() : r.title);
        box.setText(r.text);
        if (r.icon != MsgIcon::None)
            box.setIcon(qtIcon(r.icon));
        struct B {
            MsgResult result;
            const char *text;
            QMessageBox::ButtonRole role;
        };
        QList<B> buttons;
        switch (r.buttons) {
        case MsgButtons::OK:
            buttons = {{MsgResult::OK, "OK", QMessageBox::AcceptRole}};
            break;
        case MsgButtons::OKCancel:
            buttons = {{MsgResult::OK, "OK", QMessageBox::AcceptRole},
                       {MsgResult::Cancel, "Abbrechen", QMessageBox::RejectRole}};
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = {{MsgResult::Abort, "Abbrechen", QMessageBox::RejectRole},
                       {MsgResult::Retry, "Wiederholen", QMessageBox::AcceptRole},
                       {MsgResult::Ignore, "Ignorieren", QMessageBox::AcceptRole}};
            break;
        case MsgButtons::YesNoCancel:
            buttons = {{MsgResult::Yes, "Ja", QMessageBox::YesRole},
                       {MsgResult::No, "Nein", QMessageBox::NoRole},
                       {MsgResult::Cancel, "Abbrechen", QMessageBox::RejectRole}};
            break;
        case MsgButtons::YesNo:
            buttons = {{MsgResult::Yes, "Ja", QMessageBox::YesRole}, {MsgResult::No, "Nein", QMessageBox::NoRole}};
            break;
        case MsgButtons::RetryCancel:
            buttons = {{MsgResult::Retry, "Wiederholen", QMessageBox::AcceptRole},
                       {MsgResult::Cancel, "Abbrechen", QMessageBox::RejectRole}};
            break;
        }
        QList<QPair<QAbstractButton *, MsgResult>> made;
        for (const B &b : buttons)
            made.append({box.addButton(QString::fromUtf8(b.text), b.role), b.result});
        box.setDefaultButton(static_cast<QPushButton *>(made.first().first));
        TypingThrough through(&box);
        runBox(box, &through);
        for (const auto &[button, result] : made)
            if (box.clickedButton() == button)
                return result;
        // Closed without a button: the cancel button if there is one, else the first.
        for (const auto &[button, result] : made)
            if (result == MsgResult::Cancel)
                return result;
        return made.first().second;
    }

    QString fileName(const FileDialogRequest &r) override
    {
        QString start = r.fileName;
        if (!r.folder.isEmpty())
            start = QDir(r.folder).filePath(r.fileName);
        const QString filter = qtFilter(r.filter);
        QWidget *parent = QApplication::activeWindow();
        const QFileDialog::Options options =
            r.confirmOverwrite ? QFileDialog::Options() : QFileDialog::Options(QFileDialog::DontConfirmOverwrite);
        return r.save ? QFileDialog::getSaveFileName(parent, r.title, start, filter, nullptr, options)
                      : QFileDialog::getOpenFileName(parent, r.title, start, filter);
    }

    QString inputBox(const InputBoxRequest &r) override
    {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(r.title.isEmpty() ? programTitle() : r.title);
        box.setLabelText(r.prompt);
        box.setTextValue(r.text);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Abbrechen"));
        return runBox(box) == QDialog::Accepted ? box.textValue() : QString();
    }

    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override
    {
        return g_pageSetupDialog ? g_pageSetupDialog(r) : std::nullopt;
    }
};

QString g_programTitle = QStringLiteral("Talvek");

} // namespace

QString programTitle() { return g_programTitle; }
void setProgramTitle(const QString &title) { g_programTitle = title; }

Dialogs &Dialogs::real()
{
    static RealDialogs real;
    return real;
}

MsgResult firstButton(MsgButtons b)
{
    switch (b) {
    case MsgButtons::AbortRetryIgnore:
        return MsgResult::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgResult::Yes;
    case MsgButtons::RetryCancel:
        return MsgResult::Retry;
    default:
        return MsgResult::OK;
    }
}

QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*"); // every file, also those without a dot
        }
        out << parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QLatin1String(";;"));
}

MsgResult msgBox(const QString &text, MsgButtons buttons, const QString &title, MsgIcon icon)
{
    return Dialogs::current().messageBox(MsgBoxRequest{text, buttons, title.isEmpty() ? programTitle() : title, icon});
}

QString saveFileName(const QString &proposedName, const QString &filter, const QString &title, const QString &folder)
{
    return Dialogs::current().fileName(FileDialogRequest{true, title, filter, proposedName, folder});
}

QString showSaveFileDialog(const QString &proposedName)
{
    FileDialogRequest r{true, {}, QStringLiteral("Alle Dateien (*.*)|*.*"), proposedName.left(kMaxSavePath), {}};
    r.confirmOverwrite = false;
    const QString chosen = Dialogs::current().fileName(r);
    if (chosen.isEmpty() || chosen.size() > kMaxSavePath)
        return {};
    const QFileInfo info(QDir::current().absoluteFilePath(chosen));
    if (info.fileName().isEmpty() || !info.dir().exists() || info.isDir())
        return {};
    QDir::setCurrent(info.absolutePath());
    return info.absoluteFilePath();
}

QString openFileName(const QString &filter, const QString &title, const QString &folder, const QString &fileName)
{
    return Dialogs::current().fileName(FileDialogRequest{false, title, filter, fileName, folder});
}

QString inputBox(const QString &prompt, const QString &title, const QString &text)
{
    return Dialogs::current().inputBox(InputBoxRequest{prompt, title.isEmpty() ? programTitle() : title, text});
}

std::optional<QPageLayout> pageSetup(const QPageLayout &current)
{
    return Dialogs::current().pageSetup(PageSetupRequest{current});
}

} // namespace talvek::forms
