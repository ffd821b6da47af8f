// The recordings browser of the recording unit: the list of recordings, the lines of the
// opened one, reading them aloud, the file menu, the folder view, the recording switch and
// the two layouts.

#include "receive/vergleich2.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "receive/RecordingStore.h"
#include "receive/ShellMenu.h"

#include <QDir>
#include <QFileSystemModel>
#include <QListView>

namespace talvek::receive {

using namespace talvek::forms;

void vergleich2::wireRecordings()
{
    // ---- the recording switch ----
    on(Option2, &OptionButton::Click, [this] {
        Label3->show();
        // Recordings need their folder: it is made when recording is switched on.
        RecordingStore().ensureFolder();
    });
    on(Option1, &OptionButton::Click, [this] { Label3->hide(); });

    // ---- the recordings list ----
    on(aktu, &CommandButton::Click, [this] { refreshList(); });
    on(loeles, &CommandButton::Click, [this] { readRecording(); });
    on(File1, &ListBox::KeyDown, [this](KeyArgs &k) {
        // The entry opened is the one selected before the key moves the selection.
        readRecording();
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            Play->press();
        }
    });
    on(File1, &ListBox::MouseUp, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::RightButton && File1->listIndex() >= 0)
            openMenu({recordingsFolder() + QLatin1Char('/') + File1->text()});
        loeles->press();
    });
    on(File1, &ListBox::DblClick, [this] {
        readRecording();
        Play->press();
    });
    on(File1, &ListBox::GotFocus, [this] {
        if (List2A->currentRow() >= 0)
            Text6->setText(List2A->itemText(List2A->currentRow()));
    });

    // ---- the lines of the opened recording ----
    on(List2A, &ListBox::Click, [this] { Text6->setText(List2A->itemText(List2A->currentRow())); });
    on(List2A, &ListBox::DblClick, [this] {
        Text6->setText(List2A->itemText(List2A->currentRow()));
        readOnOwnPage(List2A->items());
    });
    on(List2A, &ListBox::KeyPress, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        readOnOwnPage({Text6->toPlainText()});
    });
    on(Text6, &MultiLineTextBox::DblClick, [this] {
        List5->clear();
        List5->addItem(Text6->toPlainText());
        readOnOwnPage(List5->items());
    });

    // ---- reading aloud ----
    on(Play, &CommandButton::Click, [this] { playLines(List2A->items()); });
    on(Play2, &CommandButton::GotFocus, [this] {
        List2A->addItem(Text23->text());
        playLines(List2A->items());
    });
    on(sprechenstop, &CommandButton::Click, [this] { stopSpeech(); });
    on(Picture1, &PictureBox::Click, [this] { stopSpeech(); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });

    // ---- the file menu ----
    on(loeschtxt, &CommandButton::Click, [this] {
        openMenu({recordingsFolder() + QLatin1Char('/') + File1->text()});
        File1->setFocus(Qt::OtherFocusReason);
        refreshList();
        File1->setListIndex(File1->listCount() > 0 ? 0 : -1);
        readRecording();
    });
    on(loeschtxt, &CommandButton::LostFocus, [this] { refreshList(); });

    // ---- layouts and the folder view ----
    on(Aufzeichenung, &CommandButton::Click, [this] { tallLayout(); });
    on(mini, &CommandButton::Click, [this] { shortLayout(); });
    on(kasten, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("maxi"));
        const QString folder = recordingsFolder();
        if (QDir(folder).exists()) {
            WebBrowser1->setModel(folderModel);
            folderModel->setRootPath(folder);
            WebBrowser1->setRootIndex(folderModel->index(folder));
        } else {
            WebBrowser1->setModel(nullptr); // a missing folder shows nothing
        }
        forms::setPlace(Frame2, {120, 2040, kFolderViewWidth, 4935});
        Frame2->raise();
        kasten->hide();
        KASTENZU->show();
    });
    on(KASTENZU, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("mini"));
        forms::setPlace(Frame2, {11200, 2040, kFolderViewWidth, 4935});
        kasten->show();
        KASTENZU->hide();
        refreshList();
    });
}

void vergleich2::refreshList()
{
    const QString selected = File1->text();
    File1->clear();
    // A missing folder lists nothing (never the current folder's files).
    for (const QString &name : RecordingStore().list())
        File1->addItem(name);
    const int i = File1->items().indexOf(selected);
    if (i >= 0)
        File1->setListIndex(i);
}

void vergleich2::readRecording()
{
    List2A->clear();
    Text23->setText(File1->listIndex() >= 0 ? File1->text() : QString());
    if (Text23->text().isEmpty())
        return;
    for (const QString &line : RecordingStore().readRecording(Text23->text()))
        List2A->addItem(line);
}

void vergleich2::playLines(const QStringList &lines)
{
    // The played recording has its own hand-off file and element, so that channel 4,
    // which speaks K4.txt with uuser2, never speaks it nor is spoken over by it.
    files::writeSpeechLineFile(files::programFile(kPlayFile), lines);
    common::ClickSpeechPageElement(kPlayElement);
}

void vergleich2::readOnOwnPage(const QStringList &lines)
{
    files::writeSpeechLineFile(files::programFile(QStringLiteral("hilfe.txt")), lines);
    ClickPageElement(Browser, QStringLiteral("Hilfe"));
}

void vergleich2::stopSpeech()
{
    // Stops the hub's page and this window's own page, where a double click reads.
    common::StopSpeechPage();
    ClickPageElement(Browser, QStringLiteral("stop"));
}

void vergleich2::openMenu(const QStringList &paths)
{
    if (!SM)
        return;
    QPoint at(0, 0);
    SM->ShellMenu(this, paths, &at);
}

void vergleich2::setLayoutHeight(const QString &cue, int height)
{
    common::PlaySoundFile(cue);
    Place p = place();
    p.height = height;
    setPlace(p);
    // The switch shows the other layout's button, the one it pressed goes.
    const bool tall = height == kTallHeight;
    (tall ? Aufzeichenung : mini)->hide();
    (tall ? mini : Aufzeichenung)->show();
}

void vergleich2::tallLayout()
{
    setLayoutHeight(QStringLiteral("maxi"), kTallHeight);
    // The list opens on its top entry (in place of the keys the window once sent itself).
    refreshList();
    File1->setFocus(Qt::OtherFocusReason);
    File1->setListIndex(File1->listCount() > 0 ? 0 : -1);
    readRecording();
}

void vergleich2::shortLayout() { setLayoutHeight(QStringLiteral("mini"), kShortHeight); }

} // namespace talvek::receive
