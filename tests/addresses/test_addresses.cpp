// The category directory: its entries and the fill of the address boxes.

#include "addresses/CategoryDirectory.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using talvek::addresses::CategoryDirectory;

// Pins the category directory to its 92 entries and checks how they are put into combo boxes. The
// first tests read CategoryDirectory::addresses() directly, for size, spelling, positions and
// group runs, and one compares it with the source text file that the server script also names. The
// remaining tests call appendTo() on real QComboBox objects and look at items, text, index and
// signals. Qt Test runs each slot on its own, calling a slot with the _data suffix first and then
// its partner once per row, so the tests share no state.
class TestAddresses : public QObject {
    Q_OBJECT

private slots:
    void countOrderAndUniqueness()
    {
        const QStringList &all = CategoryDirectory::addresses();
        QCOMPARE(all.size(), 92);
        QCOMPARE(CategoryDirectory::count(), 92);
        // A set drops duplicates, so a size still at 92 means no address occurs twice.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 92);
        for (const QString &a : all) {
            QVERIFY2(!a.startsWith('/') && !a.endsWith('/') && a.trimmed() == a, qPrintable(a));
            // Marktplatz is the one entry allowed without the soz/ prefix and with a capital
            // letter.
            QVERIFY2(a == "Marktplatz" || (a.startsWith("soz/") && a == a.toLower()), qPrintable(a));
        }
    }

    // Positions (1-based) as the boxes list them; the group boundaries and the entries that
    // break alphabetical order.
    void entries_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("address");
        const QList<QPair<int, const char *>> rows = {
            {1, "soz/suche/arbeit"},
            {2, "soz/suche/bekanntschaften"},
            {8, "soz/suche/gespraechspartner"},
            {24, "soz/suche/sonstiges"},
            {32, "soz/suche/wohnung"},
            {33, "soz/tausch/arbeit"},
            {35, "soz/tausch/behindertenbetreuung"},
            {57, "soz/tausch/ungewoehnliches"},
            {62, "soz/tausch/wohnung"},
            {63, "Marktplatz"},
            {64, "soz/marktplatz/erfindungen"},
            {67, "soz/marktplatz/mc-bike"},
            {77, "soz/marktplatz/witze"},
            {78, "soz/marktplatz/mitarbeiter"},
            {79, "soz/marktplatz/erfindungen/schwaben"},
            {80, "soz/marktplatz/erfindungen/bayern"},
            {83, "soz/marktplatz/erfindungen/patentgesetz"},
            {84, "soz/suche/kfz/auto"},
            {87, "soz/suche/kfz/sonstige"},
            {88, "soz/tausch/kfz/auto"},
            {89, "soz/tausch/kfz/auto-motorrad"},
            {92, "soz/tausch/kfz/sonstige"},
        };
        // The address doubles as the row's name, so a failure report shows which entry is out of
        // place.
        for (const auto &[pos, addr] : rows)
            QTest::newRow(addr) << pos << QString::fromLatin1(addr);
    }
    void entries()
    {
        QFETCH(int, position);
        QFETCH(QString, address);
        // Positions count from 1 and the list from 0: position 63, Marktplatz, is read at index
        // 62.
        QCOMPARE(CategoryDirectory::addresses().at(position - 1), address);
    }

    // Each group's prefix holds exactly its count of names, in one run.
    void groups()
    {
        const QStringList &all = CategoryDirectory::addresses();
        // Returns a bool because QVERIFY leaves its function with a plain return, which a lambda
        // with a result cannot use. A slash in the remainder marks an entry of a deeper group:
        // soz/marktplatz/erfindungen/schwaben at 79 would fail against soz/marktplatz/.
        auto run = [&](int from, int to, const QString &prefix) {
            for (int i = from; i <= to; ++i) {
                const QString rest = all.at(i - 1).mid(prefix.size());
                if (!all.at(i - 1).startsWith(prefix) || rest.contains('/'))
                    return false;
            }
            return true;
        };
        // The six runs cover 32 + 30 + 15 + 5 + 4 + 5 = 91 entries; position 63, Marktplatz, has
        // no prefix and is left out, which makes 92.
        QVERIFY(run(1, 32, "soz/suche/"));
        QVERIFY(run(33, 62, "soz/tausch/"));
        QVERIFY(run(64, 78, "soz/marktplatz/"));
        QVERIFY(run(79, 83, "soz/marktplatz/erfindungen/"));
        QVERIFY(run(84, 87, "soz/suche/kfz/"));
        QVERIFY(run(88, 92, "soz/tausch/kfz/"));
    }

    // The server script creates its folders from the same file.
    void oneListForProgramAndServer()
    {
        // The test needs TALVEK_SOURCE_DIR in its environment; unset, it yields an empty string
        // and the path no longer leads into the source tree.
        QFile f(qEnvironmentVariable("TALVEK_SOURCE_DIR") + "/addresses/categories.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after a final line break. A carriage return would
        // stay on its line and fail the comparison.
        const QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, CategoryDirectory::addresses());
        QFile script(qEnvironmentVariable("TALVEK_SOURCE_DIR") + "/server/message-server");
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray text = script.readAll();
        QVERIFY(text.contains("addresses/categories.txt"));
        // The first entry serves as a probe: its presence would mean the script carries a list of
        // its own.
        QVERIFY(!text.contains("soz/suche/arbeit"));
    }

    // Boxes: editable with a prompt, empty or holding entries already, or not editable.
    // The fill appends all 92 after what is there and leaves text, current entry and
    // signals alone.
    void fillAppendsSilently_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("current");
        // The text the box must show both before and after the fill.
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty editable box with prompt") << true << QStringList() << -1 << "Adresse eingeben";
        QTest::newRow("empty editable box, no text") << true << QStringList() << -1 << "";
        QTest::newRow("editable box with an entry chosen")
            << true << QStringList{"privat/1", "privat/2"} << 1 << "privat/2";
        QTest::newRow("editable box, typed text beside entries")
            << true << QStringList{"privat/1"} << -1 << "soz/such";
        QTest::newRow("list-only box, nothing chosen") << false << QStringList() << -1 << "";
    }
    void fillAppendsSilently()
    {
        QFETCH(bool, editable);
        QFETCH(QStringList, before);
        QFETCH(int, current);
        QFETCH(QString, typed);

        QComboBox box;
        box.setEditable(editable);
        box.setInsertPolicy(QComboBox::NoInsert);
        box.addItems(before);
        // Adding items to an empty box can make Qt select the first one, so the index is set
        // afterwards. This also rewrites the edit text, which is why setEditText follows.
        box.setCurrentIndex(current);
        if (editable)
            box.setEditText(typed);
        // Confirms the starting state, so that a later mismatch can be put down to the fill.
        QCOMPARE(box.currentText(), typed);

        // The spies are attached only after the setup, whose own signals would otherwise be
        // counted.
        QSignalSpy text(&box, &QComboBox::currentTextChanged);
        QSignalSpy edit(&box, &QComboBox::editTextChanged);
        QSignalSpy index(&box, &QComboBox::currentIndexChanged);
        QSignalSpy activated(&box, &QComboBox::activated);
        // Only an editable box has a line edit, so the pointer stays null for the list-only row.
        // The line edit emits its own signals, so blocking those of the box alone would not
        // silence it.
        std::unique_ptr<QSignalSpy> line;
        if (box.lineEdit())
            line = std::make_unique<QSignalSpy>(box.lineEdit(), &QLineEdit::textChanged);

        CategoryDirectory::appendTo({&box});

        QCOMPARE(box.count(), before.size() + 92);
        for (int i = 0; i < before.size(); ++i)
            QCOMPARE(box.itemText(i), before.at(i));
        QCOMPARE(box.itemText(before.size()), QStringLiteral("soz/suche/arbeit"));
        // Existing entries shift the directory: with two of them, Marktplatz sits at index 64 and
        // the last entry at 93.
        QCOMPARE(box.itemText(before.size() + 62), QStringLiteral("Marktplatz"));
        QCOMPARE(box.itemText(box.count() - 1), QStringLiteral("soz/tausch/kfz/sonstige"));
        QCOMPARE(box.currentIndex(), current);
        QCOMPARE(box.currentText(), typed);
        QCOMPARE(text.count(), 0);
        QCOMPARE(edit.count(), 0);
        QCOMPARE(index.count(), 0);
        QCOMPARE(activated.count(), 0);
        if (line)
            QCOMPARE(line->count(), 0);
        // A fill that blocks signals to stay silent must release them again, or the box would stay
        // mute for its later users.
        QVERIFY(!box.signalsBlocked());
        if (box.lineEdit())
            QVERIFY(!box.lineEdit()->signalsBlocked());
    }

    // Several boxes are filled in the order given, each once; only the boxes passed are
    // touched (a window created anew passes its own boxes), and null boxes are skipped.
    void fillOnlyTheBoxesGiven()
    {
        QComboBox send, channel2, channel1, other;
        for (QComboBox *b : {&send, &channel2, &channel1, &other})
            b->setEditable(true);
        // The null stands in the middle so that the boxes behind it show it is skipped and does
        // not end the fill.
        CategoryDirectory::appendTo({&send, nullptr, &channel2, &channel1});
        QCOMPARE(send.count(), 92);
        QCOMPARE(channel2.count(), 92);
        QCOMPARE(channel1.count(), 92);
        QCOMPARE(other.count(), 0);

        // The send window created anew: its fresh box gets the directory once; the others
        // keep theirs once.
        QComboBox freshSend;
        freshSend.setEditable(true);
        // The counts below also show that this call does not reach back to boxes passed earlier.
        CategoryDirectory::appendTo({&freshSend});
        QCOMPARE(freshSend.count(), 92);
        QCOMPARE(channel1.count(), 92);
        QCOMPARE(channel2.count(), 92);
    }
};

// Widgets need a QApplication, which this macro sets up. The moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAddresses)
#include "test_addresses.moc"
