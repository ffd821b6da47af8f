// The units' windows reach the help and the speech page only through the program
// services: under a contact program's services (its own help sink, as Hilfe2 is, and
// the contact window's own speech page) the help sentence, F2 and a channel's speech land
// there, and talvek's hub Form3 and help window hilfe1 are never made.
#include "common/HelpSink.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "forms/Form.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/WindowTest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;

namespace {

// A contact program's end: counts its end procedures.
class ContactEnd : public common::ProgramEnd {
public:
    void endProgram() override { ++ends; }
    int ends = 0;
};

// The contact program's services in place of talvek's, for the guard's lifetime.
struct ContactServices {
    ContactServices()
    {
        common::HelpSink::install(&help);
        common::SpeechPage::install(&page);
        common::ProgramEnd::install(&end);
    }
    ~ContactServices()
    {
        common::HelpSink::install(nullptr);
        common::SpeechPage::install(nullptr);
        common::ProgramEnd::install(nullptr);
    }
    test::RecordingHelp help;
    test::RecordingSpeechPage page{{"stop", "Hilfe", "user1"}};
    ContactEnd end;
};

Form &window(const QString &name)
{
    if (name == "vergleich")
        return form<receive::vergleich>();
    return form<send::Gast1>();
}

} // namespace

class TestContactServices : public talvek::test::WindowTest {
    Q_OBJECT
    std::unique_ptr<ContactServices> m_services;

private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        m_services = std::make_unique<ContactServices>();
    }
    void cleanup()
    {
        closeWindows();
        m_services.reset();
        endWindowTest();
    }

    void helpAndSpeechGoToTheProgramsServices_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action"); // "over" (mouse move), "F2", "press"
        QTest::addColumn<bool>("showsHelp"); // the control's help sentence is shown
        QTest::addColumn<int>("spoken");     // help sentences spoken
        QTest::addColumn<QStringList>("clicked"); // elements clicked on the speech page
        QTest::newRow("central unit: mouse over a button") << "vergleich" << "start1" << "over" << true << 0 << QStringList{};
        QTest::newRow("central unit: mouse over a label") << "vergleich" << "Label5" << "over" << true << 0 << QStringList{};
        QTest::newRow("central unit: F2") << "vergleich" << "Text2" << "F2" << false << 1 << QStringList{};
        QTest::newRow("central unit: channel 1 speaks") << "vergleich" << "Sprich1" << "press" << false << 0
                                                        << QStringList{"user1"};
        QTest::newRow("send window: mouse over a button") << "Gast1" << "GastM" << "over" << true << 0 << QStringList{};
        QTest::newRow("send window: F2") << "Gast1" << "Text6" << "F2" << false << 1 << QStringList{};
    }
    void helpAndSpeechGoToTheProgramsServices()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(bool, showsHelp);
        QFETCH(int, spoken);
        QFETCH(QStringList, clicked);

        Form &w = window(windowName);
        auto *c = w.findChild<QWidget *>(control);
        QVERIFY2(c, qPrintable(control));
        test::RecordingHelp &help = m_services->help;
        help.shown.clear();
        if (action == "over") {
            QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), c->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(c, &e);
        } else if (action == "F2") {
            QTest::keyClick(c, Qt::Key_F2);
        } else {
            auto *button = qobject_cast<CommandButton *>(c);
            QVERIFY(button);
            QVERIFY(button->press());
        }

        if (showsHelp) {
            QVERIFY(!Control::of(c)->help().isEmpty());
            QCOMPARE(help.shown, QStringList{Control::of(c)->help()});
        } else {
            QCOMPARE(help.shown, QStringList{});
        }
        QCOMPARE(help.spoken, spoken);
        QCOMPARE(m_services->page.clicked, clicked);
        QVERIFY(!isLoaded<shell::Form3>());
        QVERIFY(!isLoaded<shell::hilfe1>());
    }

    // Ending the program runs the installed end, not the hub's end procedure.
    void endGoesToTheProgramsEnd()
    {
        common::EndProgram();
        QCOMPARE(m_services->end.ends, 1);
        QVERIFY(!isLoaded<shell::Form3>());
    }
};

QTEST_MAIN(TestContactServices)
#include "test_contact_services.moc"
