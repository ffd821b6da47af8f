// The sending word translator's lookups, lists, roles and sends: words looked up on the
// dictionary page T2 on the virtual clock, and messages uploaded through the send window's
// session to the local message server.

#include "tests/support/SendWindowTest.h"
#include "tests/translate/TranslatorTest.h"
#include "LocalServer.h"
#include "files/ProgramFolder.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "translate/uebersetzer.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::send::Gast1;
using talvek::send::SenderRole;
using talvek::testing::LocalServer;
using talvek::translate::uebersetzer;

namespace {

const QString kTag = QStringLiteral("#voice=name:lgx.en.bill#");

// The input fields by name, and how a send from each is started.
TextBox *field(uebersetzer &w, const QString &name) { return w.findChild<TextBox *>(name); }

// The window with the English tag in its voice-tag field, as after the user chose the
// English voice (the load puts the current, German, font's tag there): every message of
// these tests begins with it.
uebersetzer &translator()
{
    uebersetzer &w = form<uebersetzer>();
    w.TextStmmEN->setText(kTag);
    // Its dictionary page is opened on a worker (a time-out only against a hang).
    if (!QTest::qWaitFor([&w] { return !w.wbrWebBrowser->dictionaryPreparing(); }, 20000))
        QTest::qFail("the dictionary page was not opened", __FILE__, __LINE__);
    return w;
}

QByteArray lines(const QStringList &entries)
{
    QByteArray out;
    for (const QString &e : entries)
        out += e.toLatin1() + "\r\n";
    return out;
}

} // namespace

class TestUebersetzerSend : public test::TranslatorTest<test::SendWindowTest> {
    Q_OBJECT

    void advance(int ms) { clock().advance(ms); }
    QString freshAddress(const QString &stem) { return server.freshAddress(QStringLiteral("test-uebersetzer"), stem); }
    QByteArray onServer(const QString &address, const QString &name) const
    {
        return test::readBytes(server.onServer(address, name));
    }
    bool onServerExists(const QString &address, const QString &name) const
    {
        return QFileInfo::exists(server.onServer(address, name));
    }
    Gast1 &connected(const QString &address) { return test::connectedSendWindow(address); }
    // Types a word into a field and looks it up with Space; the answer is in 500 ms later.
    void lookUpBySpace(TextBox *f, const QString &word)
    {
        f->setText(word);
        QTest::keyClick(f, Qt::Key_Space);
        advance(500);
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { startTranslatorTest(); }
    void cleanup() { endWindowTest(); }

    // Typing is lower-cased with the caret at the end; Space looks the word up, empties
    // the field and keeps the blank out; the answer pair arrives 500 ms later, the
    // translation in the send list and the input language's side in the additional list.
    void lookupBySpace_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("toSendList");
        QTest::addColumn<QString>("toAdditional");
        QTest::newRow("Gast") << "txtName" << "Hallo" << "hallo" << "hello" << "hallo";
        QTest::newRow("User 1") << "TextU1" << "HALLO" << "hallo" << "hello" << "hallo";
        QTest::newRow("User 2") << "TextU2" << "hallo" << "hallo" << "hello" << "hallo";
        QTest::newRow("English") << "TextEng" << "Hello" << "hello" << "hallo" << "hello";
        // Words the list does not know stand for themselves on both sides.
        QTest::newRow("umlauts") << "txtName" << "ÄPFEL" << "äpfel" << "äpfel" << "äpfel";
        QTest::newRow("500 characters") << "txtName" << QString(500, u'X') << QString(500, u'x') << QString(500, u'x')
                                        << QString(500, u'x');
    }
    void lookupBySpace()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, normalised);
        QFETCH(QString, toSendList);
        QFETCH(QString, toAdditional);
        uebersetzer &w = translator();
        TextBox *f = field(w, fieldName);
        QVERIFY(f);
        f->setText(typed);
        QCOMPARE(f->text(), normalised);
        QCOMPARE(f->cursorPosition(), int(normalised.size()));

        QTest::keyClick(f, Qt::Key_Space);
        QCOMPARE(f->text(), QString());
        advance(499);
        QCOMPARE(w.ListT->items(), QStringList{kTag});
        advance(1);
        QCOMPARE(w.ListT->items(), (QStringList{kTag, toSendList}));
        QCOMPARE(w.ListT2->items(), (QStringList{kTag, toAdditional}));
        advance(2000);
        QCOMPARE(w.ListT->listCount(), 2);
    }

    // A second query from the same field while its timer waits re-arms it: one answer,
    // 500 ms after the last query. The buttons leave the field as it is.
    void searchButtonRearmsItsTimer_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("button");
        QTest::newRow("Gast") << "txtName" << "zureck";
        QTest::newRow("User 1") << "TextU1" << "CommandU1";
        QTest::newRow("User 2") << "TextU2" << "CommandU2";
        QTest::newRow("English") << "TextEng" << "englisch";
    }
    void searchButtonRearmsItsTimer()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, button);
        uebersetzer &w = translator();
        CommandButton *b = w.findChild<CommandButton *>(button);
        QVERIFY(b);
        QVERIFY(b->press());
        advance(300);
        QVERIFY(b->press());
        advance(499);
        QCOMPARE(w.ListT->listCount(), 1);
        advance(1);
        QCOMPARE(w.ListT->listCount(), 2);
        advance(1000);
        QCOMPARE(w.ListT->listCount(), 2);
        QCOMPARE(field(w, fieldName)->text(), fieldName == "TextEng" ? QStringLiteral("hello") : QStringLiteral("hallo"));
    }

    // Space in an empty field looks nothing up; the User fields say so.
    void spaceInEmptyField_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("says");
        QTest::newRow("Gast") << "txtName" << false;
        QTest::newRow("User 1") << "TextU1" << true;
        QTest::newRow("User 2") << "TextU2" << true;
        QTest::newRow("English") << "TextEng" << false;
    }
    void spaceInEmptyField()
    {
        QFETCH(QString, fieldName);
        QFETCH(bool, says);
        uebersetzer &w = translator();
        TextBox *f = field(w, fieldName);
        f->setText(QString());
        QTest::keyClick(f, Qt::Key_Space);
        QCOMPARE(f->text(), QString());
        QCOMPARE(boxes(), says ? QStringList{QStringLiteral("Sie haben nichts eingegeben!")} : QStringList());
        advance(1000);
        QCOMPARE(w.ListT->items(), QStringList{kTag});
        QCOMPARE(w.ListT2->items(), QStringList{kTag});
    }

    // A field the page does not have (a page without answers) gives empty answers, not the
    // labels' earlier texts once more.
    void unreadableAnswerGivesEmptyEntry()
    {
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        QCOMPARE(w.lblText->caption(), QStringLiteral("hello"));
        w.wbrWebBrowser->setPage("<html><body><form><input name=\"SuchDeu\"></form></body></html>", QStringLiteral("T2"));
        lookUpBySpace(w.txtName, QStringLiteral("haus"));
        QCOMPARE(w.lblText->caption(), QString());
        QCOMPARE(w.Label1->caption(), QString());
        QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("hello"), QString()}));
        QCOMPARE(w.ListT2->items(), (QStringList{kTag, QStringLiteral("hallo"), QString()}));
    }

    // F5 and F6: the field's text untranslated into the send list; the field keeps it.
    void untranslatedWords()
    {
        uebersetzer &w = translator();
        w.txtName->setText(QStringLiteral("Grüße"));
        emit w.Label7->Click();
        w.appendUntranslatedEnglish();
        w.txtName->setText(QString());
        w.appendUntranslatedGerman();
        QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("grüße"), QStringLiteral("hello"), QString()}));
        QCOMPARE(w.ListT2->items(), QStringList{kTag});
        QCOMPARE(w.TextEng->text(), QStringLiteral("hello"));
    }

    // A word marked in the dictionary view: to the clipboard, 500 ms later pasted into the
    // Gast field (lower-cased), 100 ms later into the send list; the clipboard keeps it.
    void wordTakenFromTheView()
    {
        uebersetzer &w = translator();
        w.wbrWebBrowser->setPage("<html><body><p>Haus Apfel Baum</p></body></html>", QStringLiteral("T2"));
        QTextCursor c = w.wbrWebBrowser->document()->find(QStringLiteral("Apfel"));
        QVERIFY(!c.isNull());
        w.wbrWebBrowser->setTextCursor(c);
        QVERIFY(w.ueber->press());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Apfel"));
        advance(500);
        QCOMPARE(w.txtName->text(), QStringLiteral("apfel"));
        QCOMPARE(w.ListT->listCount(), 1);
        advance(100);
        QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("apfel")}));
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Apfel"));
        advance(1000);
        QCOMPARE(w.ListT->listCount(), 2);
    }

    // The window closed while a result or pick-up timer waits: nothing fires into it.
    void closedWhileWaiting_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("lookup") << "zureck";
        QTest::newRow("pick-up") << "ueber";
    }
    void closedWhileWaiting()
    {
        QFETCH(QString, start);
        uebersetzer &w = translator();
        QVERIFY(w.findChild<CommandButton *>(start)->press());
        QVERIFY(w.beende3->press());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<uebersetzer>());
        advance(2000);
        QVERIFY(!isLoaded<uebersetzer>());
    }

    // The role buttons: the send window's role, the frame in view at the role slot, the
    // button itself off and the other two on.
    void roleButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("role");
        QTest::newRow("User 1") << "user1" << "Frame4" << int(SenderRole::User1);
        QTest::newRow("User 2") << "user2" << "Frame5" << int(SenderRole::User2);
        QTest::newRow("Gast") << "GastM" << "Frame1" << int(SenderRole::Gast);
    }
    void roleButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, frame);
        QFETCH(int, role);
        uebersetzer &w = translator();
        if (button == "GastM")
            QVERIFY(w.user2->press()); // away from the guest first
        QVERIFY(w.findChild<CommandButton *>(button)->press());
        QCOMPARE(int(form<Gast1>().currentRole()), role);
        for (Frame *f : {w.Frame1, w.Frame4, w.Frame5}) {
            QCOMPARE(f->visibleFlag(), f->objectName() == frame);
            if (f->objectName() == frame)
                QCOMPARE(placeOf(f).top, uebersetzer::kRoleFrameTop);
        }
        for (CommandButton *b : {w.GastM, w.user1, w.user2})
            QCOMPARE(b->isEnabled(), b->objectName() != button);
    }

    // A Gast send: the role file in the program folder (Windows-1252, CR LF), uploaded
    // into the folder of the send window's address box; both lists start again with the tag.
    void gastSendReachesTheServer()
    {
        const QString address = freshAddress(QStringLiteral("gast"));
        Gast1 &g = connected(address);
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        w.txtName->setText(QStringLiteral("grüße"));
        w.appendUntranslatedGerman();
        w.ListT->addItem(QStringLiteral("zwei\r\nZeilen"));
        // A voice tag with a line break and letters Windows-1252 cannot hold: one line,
        // the letters as '?'.
        w.TextStmmEN->setText(QStringLiteral("#voice=name:Ωμέγα#\n#x#"));
        w.appendVoiceTag();
        QTest::keyClick(w.txtName, Qt::Key_Return);
        QCOMPARE(w.txtName->text(), QStringLiteral("grüße")); // neither looked up nor sent
        const QByteArray expected = "#voice=name:lgx.en.bill#\r\nhello\r\ngr\xfc\xdf"
                                    "e\r\nzwei Zeilen\r\n#voice=name:?????# #x#\r\n";
        QCOMPARE(test::readBytes(files::programFile(QStringLiteral("Gast.txt"))), expected);
        QCOMPARE(onServer(address, QStringLiteral("Gast.txt")), LocalServer::storedAsText(expected));
        QCOMPARE(w.ListT->items(), QStringList{w.TextStmmEN->text()});
        QCOMPARE(w.ListT2->items(), QStringList{w.TextStmmEN->text()});
        QCOMPARE(g.currentRole(), SenderRole::Gast);
        QCOMPARE(boxes(), QStringList());
    }

    // Enter within 500 ms of a Space: the word is not in this message but heads the next
    // one, behind the tag. An address typed into the send window's box is the next folder.
    void enterBeforeTheAnswer()
    {
        const QString first = freshAddress(QStringLiteral("vorher"));
        Gast1 &g = connected(first);
        uebersetzer &w = translator();
        w.txtName->setText(QStringLiteral("hallo"));
        QTest::keyClick(w.txtName, Qt::Key_Space);
        advance(200);
        QTest::keyClick(w.txtName, Qt::Key_Return);
        QCOMPARE(onServer(first, QStringLiteral("Gast.txt")), LocalServer::storedAsText(lines({kTag})));
        advance(300);
        QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("hello")}));
        const QString second = freshAddress(QStringLiteral("nachher"));
        g.Combo2->setText(second);
        QVERIFY(w.sendenG->press());
        QCOMPARE(onServer(second, QStringLiteral("Gast.txt")), LocalServer::storedAsText(lines({kTag, "hello"})));
    }

    // An English send right after a User 1 send goes as Gast.txt in the guest role.
    void englishSendAfterUser1()
    {
        const QString address = freshAddress(QStringLiteral("rollen"));
        Gast1 &g = connected(address);
        uebersetzer &w = translator();
        QVERIFY(w.user1->press());
        lookUpBySpace(w.TextU1, QStringLiteral("haus"));
        QTest::keyClick(w.TextU1, Qt::Key_Return);
        QCOMPARE(onServer(address, QStringLiteral("user1.txt")), LocalServer::storedAsText(lines({kTag, "house"})));
        QCOMPARE(g.currentRole(), SenderRole::User1);
        QVERIFY(!onServerExists(address, QStringLiteral("Gast.txt")));

        lookUpBySpace(w.TextEng, QStringLiteral("hello"));
        QTest::keyClick(w.TextEng, Qt::Key_Return);
        QCOMPARE(onServer(address, QStringLiteral("Gast.txt")), LocalServer::storedAsText(lines({kTag, "hallo"})));
        QCOMPARE(g.currentRole(), SenderRole::Gast);
        QCOMPARE(g.outgoingMark(), QStringLiteral("Gast.txt"));
    }

    // Emptied lists upload an empty file; "&G" writes Gast.txt, empties both lists, adds
    // no tag and uploads nothing.
    void emptyListAndSaveWithoutSending()
    {
        const QString address = freshAddress(QStringLiteral("leer"));
        connected(address);
        uebersetzer &w = translator();
        QVERIFY(w.loeschenfeld->press());
        QCOMPARE(w.ListT->listCount(), 0);
        QCOMPARE(w.ListT2->listCount(), 0);
        QVERIFY(w.sendenU2->press());
        QVERIFY(onServerExists(address, QStringLiteral("user2.txt")));
        QCOMPARE(onServer(address, QStringLiteral("user2.txt")), QByteArray());

        const QString other = freshAddress(QStringLiteral("speichern"));
        form<Gast1>().Combo2->setText(other);
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        QVERIFY(w.speicherngast->press());
        QCOMPARE(test::readBytes(files::programFile(QStringLiteral("Gast.txt"))), lines({kTag, "hello"}));
        QCOMPARE(w.ListT->listCount(), 0);
        QCOMPARE(w.ListT2->listCount(), 0);
        QVERIFY(!onServerExists(other, QStringLiteral("Gast.txt")));
    }

    // A role file that cannot be written: the send unit's message, both lists kept, no tag
    // appended, and nothing pressed, so the older file is not uploaded.
    void roleFileNotWritable_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("folder");
        QTest::newRow("Gast, read-only") << "sendenG" << "Gast.txt" << false;
        QTest::newRow("Gast, folder") << "sendenGEN" << "Gast.txt" << true;
        QTest::newRow("User 1, read-only") << "sendenU1" << "user1.txt" << false;
        QTest::newRow("User 2, folder") << "sendenU2" << "user2.txt" << true;
    }
    void roleFileNotWritable()
    {
        QFETCH(QString, send);
        QFETCH(QString, file);
        QFETCH(bool, folder);
        const QString address = freshAddress(QStringLiteral("schutz"));
        Gast1 &g = connected(address);
        const QString path = files::programFile(file);
        QFile::remove(path);
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(test::writeRaw(path, "alt\r\n"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const SenderRole before = g.currentRole();
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        QVERIFY(w.findChild<CommandButton *>(send)->press());
        QCOMPARE(boxes(), QStringList{Gast1::writeProtectedMessage(file)});
        QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("hello")}));
        QCOMPARE(w.ListT2->items(), (QStringList{kTag, QStringLiteral("hallo")}));
        QVERIFY(!onServerExists(address, file));
        QCOMPARE(g.currentRole(), before);
        if (!folder) {
            QCOMPARE(test::readBytes(path), QByteArray("alt\r\n"));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // An upload that fails gives both lists their entries back, with one tag at the head,
    // so that Enter sends the message again once the send window can reach the address.
    void failedUploadKeepsTheMessage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no session") << "none";
        QTest::newRow("unsafe address") << "..";
        QTest::newRow("no such folder") << "missing";
    }
    void failedUploadKeepsTheMessage()
    {
        QFETCH(QString, how);
        const QString address = freshAddress(QStringLiteral("wieder"));
        Gast1 &g = form<Gast1>();
        if (how == "..")
            connected(QStringLiteral("../") + address);
        else if (how == "missing")
            connected(address + QStringLiteral("/gibt-es-nicht"));
        else
            g.Combo2->setText(address);
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        w.txtName->setText(QStringLiteral("haus"));
        QTest::keyClick(w.txtName, Qt::Key_Space); // its answer arrives after the send
        m_env->dialogs.d.boxes.clear();
        QTest::keyClick(w.txtName, Qt::Key_Return);
        // With no session the upload button is off and the translator says it once; a
        // session whose folder cannot be entered says it for the upload and for its listing.
        QCOMPARE(boxes(), QStringList(how == "none" ? 1 : 2, send::ftptext::kNoContact));
        advance(500);
        const QStringList message{kTag, QStringLiteral("hello"), QStringLiteral("house")};
        QCOMPARE(w.ListT->items(), message);
        QCOMPARE(w.ListT2->items(), (QStringList{kTag, QStringLiteral("hallo"), QStringLiteral("Haus")}));
        QVERIFY(!onServerExists(address, QStringLiteral("Gast.txt")));
        // Nothing was written beside the program folder.
        QCOMPARE(QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("prog")});

        if (how == "none")
            connected(address);
        else
            g.Combo2->setText(address);
        QTest::keyClick(w.txtName, Qt::Key_Return);
        QCOMPARE(onServer(address, QStringLiteral("Gast.txt")), LocalServer::storedAsText(lines(message)));
        QCOMPARE(w.ListT->items(), QStringList{kTag});
        QCOMPARE(w.ListT2->items(), QStringList{kTag});
    }

    // Enter pressed again while the upload waits on the server: that send waits for the
    // first to end. When the uploads fail, the message stands once, with one tag at its head.
    void enterAgainWhileUploading_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("uploads succeed") << true;
        QTest::newRow("uploads fail") << false;
    }
    void enterAgainWhileUploading()
    {
        QFETCH(bool, reachable);
        const QString address = freshAddress(QStringLiteral("zweimal"));
        Gast1 &g = connected(reachable ? address : address + QStringLiteral("/gibt-es-nicht"));
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("hallo"));
        m_env->dialogs.d.boxes.clear();
        QList<bool> reports;
        connect(&g.session(), &send::FtpSession::uploadFinished, this, [&](bool ok) { reports << ok; });
        bool again = false;
        const auto during = connect(&g.session(), &send::FtpSession::statusChanged, this, [&](const QString &status) {
            if (status == send::ftptext::kSettingFolder && !again) {
                again = true;
                QTest::keyClick(w.txtName, Qt::Key_Return);
                QCOMPARE(reports.size(), 0); // the second send has not begun
            }
        });
        QTest::keyClick(w.txtName, Qt::Key_Return);
        disconnect(during);
        QVERIFY(again);
        QCOMPARE(reports, (QList<bool>{reachable, reachable}));
        if (reachable) {
            QCOMPARE(onServer(address, QStringLiteral("Gast.txt")), LocalServer::storedAsText(lines({kTag})));
            QCOMPARE(w.ListT->items(), QStringList{kTag});
        } else {
            QCOMPARE(boxes(), QStringList(4, send::ftptext::kNoContact)); // two for each send
            QCOMPARE(w.ListT->items(), (QStringList{kTag, QStringLiteral("hello")}));
            QCOMPARE(w.ListT2->items(), (QStringList{kTag, QStringLiteral("hallo")}));
        }
    }

    // Removing: the selected entries of the send list (three adjacent ones at once), the
    // additional list's entry by double-click, everything, and the fields' clearing pictures.
    void removingEntries()
    {
        uebersetzer &w = translator();
        for (const char *e : {"a", "b", "c", "d", "e"})
            w.ListT->addItem(QString::fromLatin1(e));
        for (int i = 2; i <= 4; ++i)
            w.ListT->item(i)->setSelected(true);
        QVERIFY(w.loeschenA->press());
        QCOMPARE(w.ListT->items(), (QStringList{kTag, "a", "e"}));
        w.ListT->item(1)->setSelected(true);
        emit w.ListT->DblClick();
        QCOMPARE(w.ListT->items(), (QStringList{kTag, "e"}));

        w.ListT2->addItem(QStringLiteral("x"));
        w.ListT2->setListIndex(0);
        emit w.ListT2->DblClick();
        QCOMPARE(w.ListT2->items(), QStringList{"x"});

        QVERIFY(w.loeschenfeld->press());
        QCOMPARE(w.ListT->listCount() + w.ListT2->listCount(), 0);

        const QList<std::pair<PictureBox *, TextBox *>> clearing{
            {w.Picture1, w.txtName}, {w.Picture1U1, w.TextU1}, {w.Picture1U2, w.TextU2}, {w.Picture2, w.TextEng}};
        for (const auto &[picture, f] : clearing) {
            QVERIFY(!f->text().isEmpty());
            emit picture->Click();
            QCOMPARE(f->text(), QString());
        }
    }

    // Reading a list aloud: the list into hilfe.txt in the program folder, spoken by the
    // program's speech page.
    void readingAList_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("sendList");
        QTest::newRow("F7") << "F7" << true;
        QTest::newRow("Picture7") << "Picture7" << true;
        QTest::newRow("Label6") << "Label6" << true;
        QTest::newRow("PictureS") << "PictureS" << false;
    }
    void readingAList()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, sendList);
        uebersetzer &w = translator();
        lookUpBySpace(w.txtName, QStringLiteral("haus"));
        const int before = m_env->speech.service.records.size();
        if (trigger == "F7")
            w.readSendList();
        else if (trigger == "Label6")
            emit w.Label6->Click();
        else
            emit w.findChild<PictureBox *>(trigger)->Click();
        const QString word = sendList ? QStringLiteral("house") : QStringLiteral("Haus"); // as the list has it
        QCOMPARE(test::readBytes(files::programFile(QStringLiteral("hilfe.txt"))), lines({kTag, word}));
        QTRY_VERIFY(m_env->speech.service.records.size() > before);
        QVERIFY(m_env->speech.service.records.last().text.contains(word));
    }
};

QTEST_MAIN(TestUebersetzerSend)
#include "test_uebersetzer_send.moc"
