// The address splash "Lade..." as the program uses it: the fill at the start creates the
// send window, the central unit and the recording unit hidden and gives each of their five
// address boxes the directory once; a unit created anew after the user closed it gets the
// directory in its own boxes, and nothing else is filled or created.

#include "tests/support/WindowTest.h"
#include "addresses/Adressen.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;

namespace {

QList<int> counts()
{
    QList<int> out;
    out << (isLoaded<send::Gast1>() ? form<send::Gast1>().Combo2->count() : -1);
    out << (isLoaded<receive::vergleich>() ? form<receive::vergleich>().ComboG->count() : -1);
    out << (isLoaded<receive::vergleich>() ? form<receive::vergleich>().Combo1->count() : -1);
    out << (isLoaded<receive::vergleich2>() ? form<receive::vergleich2>().Combo3->count() : -1);
    out << (isLoaded<receive::vergleich2>() ? form<receive::vergleich2>().Combo4->count() : -1);
    return out;
}

} // namespace

class TestAdressen : public talvek::test::WindowTest {
    Q_OBJECT
    talvek::test::OwnConfigHome m_config;

    // Closes a window as the user does and lets it go.
    template <class T>
    void close()
    {
        QVERIFY(unload<T>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<T>());
    }

private slots:

    void init() { startWindowTest(); }

    void cleanup() { endWindowTest(); }

    // The splash as the program's start shows it: each box once, in directory order, its
    // prompt still typed; the three units exist hidden; the splash closes itself.
    void startFillsEveryBoxOnce()
    {
        const QString channelPrompt = QStringLiteral("eigene/adresse");
        addresses::Adressen &splash = show<addresses::Adressen>();
        QCOMPARE(splash.caption(), QStringLiteral("Lade..."));
        const Place place = splash.place();
        QCOMPARE(QList<int>({place.left, place.top, place.width, place.height}), QList<int>({45, 165, 2115, 375}));
        QCOMPARE(splash.Label1->caption(), QStringLiteral("Lade..."));
        QVERIFY(placeOf(splash.zu).top >= 375);
        QVERIFY(placeOf(splash.ZU2).top >= 375);

        QCOMPARE(counts(), QList<int>({92, 92, 92, 92, 92}));
        for (QComboBox *box : {static_cast<QComboBox *>(form<send::Gast1>().Combo2),
                               static_cast<QComboBox *>(form<receive::vergleich>().ComboG),
                               static_cast<QComboBox *>(form<receive::vergleich>().Combo1),
                               static_cast<QComboBox *>(form<receive::vergleich2>().Combo3),
                               static_cast<QComboBox *>(form<receive::vergleich2>().Combo4)}) {
            QCOMPARE(box->itemText(0), QStringLiteral("soz/suche/arbeit"));
            QCOMPARE(box->itemText(62), QStringLiteral("Marktplatz"));
            QCOMPARE(box->itemText(91), QStringLiteral("soz/tausch/kfz/sonstige"));
        }
        QCOMPARE(form<send::Gast1>().Combo2->text(), send::Gast1::kAddressPrompt);
        QVERIFY(!form<send::Gast1>().isVisible());
        QVERIFY(!form<receive::vergleich>().isVisible());
        QVERIFY(!form<receive::vergleich2>().isVisible());
        QTRY_VERIFY(!isLoaded<addresses::Adressen>());

        // Shown again while every unit exists: nothing is added anywhere.
        form<receive::vergleich>().Combo1->setText(channelPrompt);
        show<addresses::Adressen>();
        QCOMPARE(counts(), QList<int>({92, 92, 92, 92, 92}));
        QCOMPARE(form<receive::vergleich>().Combo1->text(), channelPrompt);
    }

    // A unit created anew after the user closed it: its own boxes get the directory once,
    // the boxes of the units still open keep theirs once, and a closed unit stays closed.
    void recreatedUnitFillsOnlyItsOwnBoxes()
    {
        show<addresses::Adressen>();
        QTRY_VERIFY(!isLoaded<addresses::Adressen>());
        close<send::Gast1>();
        close<receive::vergleich2>();

        QCOMPARE(form<send::Gast1>().Combo2->count(), 92);
        QVERIFY(!isLoaded<receive::vergleich2>());
        QCOMPARE(counts(), QList<int>({92, 92, 92, -1, -1}));

        close<receive::vergleich>();
        QCOMPARE(form<receive::vergleich>().Combo1->count(), 92);
        QCOMPARE(counts(), QList<int>({92, 92, 92, -1, -1}));

        QCOMPARE(form<receive::vergleich2>().Combo4->count(), 92);
        QCOMPARE(counts(), QList<int>({92, 92, 92, 92, 92}));
    }
};

QTEST_MAIN(TestAdressen)
#include "test_adressen.moc"
