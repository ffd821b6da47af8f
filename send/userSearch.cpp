// The share browser's search: the walk over the network and the list it fills, picking a
// line into Text1 and handing the pick on to the send window's network fields or to the
// shell.

#include "send/user.h"

#include "common/Helpers.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "net/ShareAsync.h"
#include "send/Gast1.h"
#include "send/NetworkWalk.h"

namespace talvek::send {

using namespace talvek::forms;

QString user::pickedAddress(const QString &line)
{
    // the kind words of the list's lines, each followed by its blank (a computer name
    // holds no blank); only at the start
    static const QString kComputer = QStringLiteral("Rechner ");
    static const QString kDomain = QStringLiteral("Domäne: ");
    static const QString kFile = QStringLiteral("datei ");
    static const QString kShare = QStringLiteral("freigabe \\\\");
    for (const QString &word : {kComputer, kDomain, kFile})
        if (line.startsWith(word))
            return kRejected + line.mid(word.size() - 1); // the blank stays
    if (line.startsWith(kShare))
        return line.mid(kShare.size());
    return line;
}

void user::wireSearch()
{
    on(Command1, &CommandButton::Click, [this] { search(); });
    connect(m_walk, &NetworkWalk::finished, this, safe([this](const QStringList &lines) { searchEnded(lines); }));

    on(Liste, &ListBox::Click, [this] {
        if (Liste->listIndex() < 0)
            return;
        Text1->setText(Liste->text());
        setForeColor(Label2, colors::Red);
        setBackColor(Text1, colors::Yellow);
    });
    on(Liste, &ListBox::DblClick, [this] {
        if (Liste->listIndex() < 0)
            return;
        Text1->setText(Liste->text());
        handOver(&Gast1::Text8);
    });
    on(Text1, &TextBox::Change, [this] {
        Label1->setCaption(Text1->text());
        const QString picked = pickedAddress(Text1->text());
        if (picked != Text1->text()) {
            Text1->setText(picked); // its own change finishes the processing
            return;
        }
        for (CommandButton *b : {Command2, Command3, Command4, Command5})
            b->setEnabled(true);
    });

    on(Command2, &CommandButton::Click, [this] { handOver(&Gast1::Text8); });
    on(Command3, &CommandButton::Click, [this] { handOver(&Gast1::Text9); });
    on(Command4, &CommandButton::Click, [this] { handOver(&Gast1::Text10); });
    on(Command5, &CommandButton::Click, [this] { openShare(); });
}

void user::search()
{
    // One walk at a time: a press while one runs is refused, and its status stays.
    if (m_walk->isRunning())
        return;
    Command1->setCursor(Qt::WaitCursor);
    Label1->setCaption(kSearching);
    Liste->clear();
    EnumerateNetwork();
}

bool user::EnumerateNetwork() { return m_walk->start(); }

void user::searchEnded(const QStringList &lines)
{
    for (const QString &line : lines)
        Liste->addItem(line);
    Label1->setCaption(kDone);
    Label2->setVisible(true);
    Command1->unsetCursor();
}

void user::handOver(forms::TextBox *Gast1::*field)
{
    const QString text = Text1->text();
    // One of the send window's network fields (the window is created where it is not).
    step([&] { (form<Gast1>().*field)->setText(text); });
}

void user::openShare()
{
    const QString unc = QStringLiteral("\\\\") + Text1->text();
    const QString url = net::shareOpenUrl(unc);
    if (url.isEmpty()) {
        msgBox(net::shareMessage(net::ShareStatus::BadAddress, unc));
        return;
    }
    common::ShellOpen(this, url);
}

} // namespace talvek::send
