// The send window's FTP session: "K&ontakt"/"Ex&it", the session's reports, the send
// folder, the local list with its mark, and the FTP panel outside the visible area.
#include "send/Gast1.h"

#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/OneShot.h"
#include "send/FtpPanel.h"
#include "send/FtpSession.h"
#include "send/Gast1Layout.h"

#include <QAction>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace talvek::send {

using namespace talvek::forms;
using namespace talvek::send::gast1;

void Gast1::wireSession()
{
    // ---- the session's reports
    connect(m_session, &FtpSession::statusChanged, this, [this](const QString &t) { showStatus(t); });
    connect(m_session, &FtpSession::messageBox, this, [this](const QString &t) { tell(t); });
    connect(m_session, &FtpSession::busyChanged, this, [this](bool busy) {
        if (busy) {
            setCursor(Qt::WaitCursor);
        } else {
            unsetCursor();
            m_queue.sessionFreed(this);
        }
    });
    connect(m_session, &FtpSession::openChanged, this, [this](bool open) {
        showSessionState({Command1, Command2, Command4, Command5, Check1}, open);
    });
    connect(m_session, &FtpSession::listingChanged, this, [this](const QStringList &l) { fillRemoteList(l); });
    connect(m_session, &FtpSession::localFilesChanged, this, [this] { readLocalFiles(); });

    // ---- the session
    on(kontakt, &CommandButton::Click, [this] {
        step([&] { openSession(); });
        step([&] { Timer1->setEnabled(false); Timer1->setEnabled(true); });
        abbr->show();
        kontakt->hide();
    });
    // "K&ontakt" lights up while it has the focus.
    setBackColor(kontakt, kKontaktColour);
    on(kontakt, &CommandButton::GotFocus, [this] { setBackColor(kontakt, colors::LightYellow); });
    on(kontakt, &CommandButton::LostFocus, [this] { setBackColor(kontakt, kKontaktColour); });
    on(abbr, &CommandButton::Click, [this] {
        step([&] { closeSession(); });
        kontakt->show();
        abbr->hide();
        showStatus(ftptext::kClickConnect);
    });
    on(herstellen, &QAction::triggered, [this] {
        step([&] { openSession(); });
        Timer1->setEnabled(false);
        Timer1->setEnabled(true);
    });
    on(abbrechen, &QAction::triggered, [this] { closeSession(); });
    onceOnTick(*this, Timer1, [this] {
        TextS->setFocus();
    });
    on(Command5, &CommandButton::Click, [this] { openSession(); });
    on(Command4, &CommandButton::Click, [this] { closeSession(); });
    on(Command1, &CommandButton::Click, [this] {
        const Busy busy(*this);
        upload();
    });
    on(Command2, &CommandButton::Click, [this] {
        const Busy busy(*this);
        QList<int> rows;
        for (QListWidgetItem *item : List1->selectedItems())
            rows << List1->row(item);
        std::sort(rows.begin(), rows.end());
        m_session->downloadSelectedFiles(rows, List1->listIndex(), files::programFolder());
        readLocalFiles();
    });
    on(List1, &ListBox::Click, [this] { showEntryDetails(); });
    on(List1, &ListBox::DblClick, [this] {
        const Busy busy(*this);
        m_session->enterRemoteEntry(List1->listIndex());
        syncFolderLabel();
    });
    on(pfad, &CommandButton::Click, [this] { readLocalFiles(); });
    on(File1, &ListBox::Click, [this] { Label5->setCaption(files::programFolder() + u'/' + File1->text()); });
    on(Text1, &TextBox::Change, [this] { m_session->setListingPattern(Text1->text()); });
    on(Option1[0], &OptionButton::Click, [this] { m_session->setTransferType(TransferType::Ascii); });
    on(Option1[1], &OptionButton::Click, [this] { m_session->setTransferType(TransferType::Binary); });
    on(Check1, &CheckBox::Click, [this] { m_session->setPassive(Check1->value() == 1); });
    const auto baseFolder = [this] {
        m_session->setFolderLabel(Combo1->text());
        syncFolderLabel();
    };
    on(Combo1, &ComboBox::Change, baseFolder);
    on(Combo1, &ComboBox::Click, [this, baseFolder] {
        baseFolder();
        TextS->setFocus();
    });
    on(raumhinzu2, &CommandButton::Click, baseFolder);
    on(raumhinzu1, &CommandButton::Click, [this] {
        Combo1->setFocus();
        if (Combo1->listCount() > 0)
            Combo1->setListIndex(0);
    });
}

void Gast1::sendFolderRefresh()
{
    m_session->setFolderForAddress(Combo2->text());
    syncFolderLabel();
}

void Gast1::syncFolderLabel() { Label1->setCaption(m_session->folderLabel()); }

void Gast1::readLocalFiles()
{
    File1->clear();
    for (const QString &name : localFiles(files::programFolder()))
        File1->addItem(name);
    Label5->setCaption(files::programFolder());
    if (!m_mark.isEmpty())
        setMark(m_mark);
}

void Gast1::setMark(const QString &fileName)
{
    m_mark = fileName;
    // The marked entry of the local list; a file written since the last reading is listed.
    int row = -1;
    for (int i = 0; i < File1->listCount(); ++i)
        if (File1->itemText(i).compare(fileName, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0 && QFileInfo::exists(files::programFile(fileName))) {
        File1->clear();
        for (const QString &name : localFiles(files::programFolder()))
            File1->addItem(name);
        for (int i = 0; i < File1->listCount(); ++i)
            if (File1->itemText(i).compare(fileName, Qt::CaseInsensitive) == 0)
                row = i;
    }
    File1->setListIndex(row);
}

void Gast1::upload()
{
    // A file this send has just written goes out as written.
    if (m_written && m_written->name.compare(m_mark, Qt::CaseInsensitive) == 0)
        m_session->uploadContent(m_mark, m_written->bytes);
    else
        m_session->uploadProgramFile(m_mark);
}

void Gast1::upload(const std::function<void(bool)> &ended)
{
    // A send runs in its turn, when the session is free: the upload runs to its end in here
    // and the first end the session reports is this upload's own (one that had to wait
    // after all, for a session step started from an event meanwhile, reports when it has run).
    auto reported = std::make_shared<QMetaObject::Connection>();
    *reported = connect(m_session, &FtpSession::uploadFinished, this, [reported, ended](bool ok) {
        disconnect(*reported);
        ended(ok);
    });
    upload();
}

// ------------------------------------------------------------------ session and panel

void Gast1::openSession()
{
    const Busy busy(*this);
    step([&] { m_session->open(); });
    // The FTP session and the network-share mode exclude each other.
    netzwerk->setEnabled(false);
    syncFolderLabel();
    // Connecting ends in the Gast role, whether the connection came about or not.
    chooseRole(SenderRole::Gast);
}

void Gast1::closeSession()
{
    const Busy busy(*this);
    step([&] { m_session->close(); });
    netzwerk->setEnabled(true);
    syncFolderLabel();
    if (isVisible())
        TextS->setFocus();
}

void Gast1::fillRemoteList(const QStringList &lines)
{
    List1->clear();
    for (const QString &line : lines)
        List1->addItem(line);
}

void Gast1::showEntryDetails()
{
    const int row = List1->listIndex();
    if (row < 0)
        return;
    const EntryDetails d = m_session->entryDetails(row);
    Label7->setCaption(d.attributes);
    Label12->setCaption(d.size);
    Label15->setCaption(d.modified);
}

} // namespace talvek::send
