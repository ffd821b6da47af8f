// The starter window on the offscreen platform: every control's target through the
// shell's "Open" (recorded), the highlight rules, the three sizes and the keys.
#include "tests/support/MouseMoves.h"
#include "tests/support/EnvWindowTest.h"
#include "desktop/Shell.h"
#include "files/Settings.h"
#include "forms/Captions.h"
#include "forms/Look.h"
#include "starter/erste.h"

#include <QApplication>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::starter::erste;

namespace {
QRgb face(QWidget *b) { return backColor(b); }
} // namespace

class TestErste : public test::EnvWindowTest<test::SeamTestEnv> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAsDesigned();
    void launchTable_data();
    void launchTable();
    void emptyHomepageOpensNothingOdd();
    void missingProgramLeavesNoTrace();
    void pointerRules();
    void focusRules();
    void sizes();
    void wideSizesShowTheirCaptionsWhole_data();
    void wideSizesShowTheirCaptionsWhole();
    void escClosesFromAnyControl();
    void narrowKeyboard();

private:
    erste &shown() { return test::showActive<erste>(); }
    QList<desktop::TestShell::Call> &calls() { return m_env->shellOpen.shell.calls; }
    QByteArray m_oldConfig;
};

void TestErste::init()
{
    if (!startWindowTest())
        return;
    // The settings file of this test alone ([Program] MakerHomepage).
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (m_env->outside() + QStringLiteral("/config")).toUtf8());
}

void TestErste::cleanup()
{
    endWindowTest();
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

void TestErste::windowAsDesigned()
{
    erste &w = shown();
    QCOMPARE(w.caption(), QStringLiteral("Talvek Programm-Start"));
    QVERIFY(w.keyPreview());
    QCOMPARE(w.outerSize(), erste::kNarrow);
    QVERIFY(!w.Frame1->hasBorder());
    QVERIFY(w.Command8->hasFocus());
    QCOMPARE(w.Label23->caption(), QString());
    for (Image *i : w.emblems())
        QVERIFY2(!i->visibleFlag(), qPrintable(i->objectName()));
    QVERIFY(!w.Label14->visibleFlag());
    QVERIFY(w.Label15->visibleFlag());
    for (CommandButton *b : w.buttons())
        QCOMPARE(face(b), colors::White);
    QCOMPARE(w.Command1->caption(), QStringLiteral("&Talvek"));
    QCOMPARE(w.Label20->caption(), QStringLiteral("  Exit"));
    QCOMPARE(w.Command4->help(), QStringLiteral("Exit: Fenster schließen."));
    // Tab order: "<<", then the button column, then the two pictures.
    QStringList order;
    QWidget *f = w.Command8;
    for (int i = 0; i < 10; ++i) {
        order << f->objectName();
        f = f->nextInFocusChain();
        while (!(f->focusPolicy() & Qt::TabFocus) || !f->isEnabled())
            f = f->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList{"Command8", "Command1", "Command2", "Command3", "Command5",
                                 "Command7", "Command6", "Command4", "Picture2", "Picture1"}));
}

void TestErste::launchTable_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("target");
    const QList<std::tuple<QStringList, QString>> rows = {
        {{"Command1", "Image2", "Label14"}, "talvek.exe"},
        {{"Command2", "Image3", "Label16"}, "Talvek-Nr.exe"},
        {{"Command3", "Image1", "Label15"}, "Talvek-Ot.exe"},
        {{"Command5", "Image5", "Label19"}, "Erklärung.html"},
        {{"Command6", "Image4", "Label17"}, "Systemtest.exe"},
        {{"Command7", "Image6", "Label18"}, "hilfe/BeiFehler.htm"},
        {{"Label21", "Image8"}, "www.beispiel.invalid"},
        {{"Label2", "Label11"}, ""}};
    for (const auto &[controls, target] : rows)
        for (const QString &c : controls)
            QTest::newRow(qPrintable(c)) << c << "click" << target;
    QTest::newRow("Picture1 double") << "Picture1" << "double" << "www.beispiel.invalid";
}

void TestErste::launchTable()
{
    QFETCH(QString, control);
    QFETCH(QString, event);
    QFETCH(QString, target);
    QVERIFY(files::writeProgramSetting(QStringLiteral("MakerHomepage"), QStringLiteral("www.beispiel.invalid")));
    erste &w = shown();
    QWidget *c = w.control(control);
    QVERIFY(c);
    const QRgb face2 = face(w.Command2);
    if (event == QLatin1String("double"))
        QTest::mouseDClick(c, Qt::LeftButton, {}, c->rect().center());
    else
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls().first().target, target);
    QCOMPARE(calls().first().parent.data(), &w);
    // The starter stays open and unchanged: an emblem's click leaves its button's face.
    QVERIFY(isLoaded<erste>());
    if (!control.startsWith(QLatin1String("Command")))
        QCOMPARE(face(w.Command2), face2);
    QCOMPARE(w.outerSize(), erste::kNarrow);
}

void TestErste::emptyHomepageOpensNothingOdd()
{
    erste &w = shown();
    QCOMPARE(w.makerHomepage(), QString());
    QCOMPARE(w.Label21->caption(), QString());
    QTest::mouseClick(w.Picture1, Qt::LeftButton); // a single click starts nothing
    QCOMPARE(calls().size(), 0);
    w.setFocus();
    w.Picture1->setFocus();
    QCOMPARE(w.Label23->caption(), QStringLiteral("Mit Doppelklick zur Homepage: "));
    // The real shell opens nothing for an empty name.
    QCOMPARE(desktop::openCommandFor(QString()).program, QString());
}

void TestErste::missingProgramLeavesNoTrace()
{
    // The real seam with no Systemtest beside the test: nothing starts, nothing is shown.
    erste &w = shown();
    QCOMPARE(desktop::openCommandFor(QStringLiteral("Systemtest.exe"), m_env->outside()).program.isEmpty() ||
                 !QFileInfo::exists(desktop::openCommandFor(QStringLiteral("Systemtest.exe"), m_env->outside()).program),
             true);
    w.Command6->press();
    w.Command6->press();
    QCOMPARE(calls().size(), 2); // every start is a new one
    QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    QVERIFY(isLoaded<erste>());
}

void TestErste::pointerRules()
{
    erste &w = shown();
    w.setOuterSize(erste::kWide);
    // Rule 1: the button lights, its text and emblem come; the next one lights too.
    test::moveOverCentre(w.Command2);
    QCOMPARE(face(w.Command2), colors::LightYellow);
    QCOMPARE(w.Label23->caption(), w.Command2->help());
    QVERIFY(w.Image3->visibleFlag());
    test::moveOverCentre(w.Command3);
    QCOMPARE(face(w.Command3), colors::LightYellow);
    QCOMPARE(face(w.Command2), colors::LightYellow);
    // "mini __" turns white only over Command1.
    test::moveOverCentre(w.Label1);
    QCOMPARE(foreColor(w.Label1), bgr(0x008080FF));
    QTest::mousePress(w.Label1, Qt::LeftButton);
    QCOMPARE(foreColor(w.Label1), bgr(0x00C0E0FF));
    QTest::mouseRelease(w.Label1, Qt::RightButton); // no click: the window stays
    test::moveOverCentre(w.Command1);
    QCOMPARE(foreColor(w.Label1), colors::White);
    // Rule 4: the frame between the buttons clears everything but the other caption labels.
    test::moveOver(w.Frame1, QPoint(5, 5));
    for (CommandButton *b : w.buttons())
        QCOMPARE(face(b), colors::White);
    QCOMPARE(w.Label23->caption(), QString());
    for (Image *i : w.emblems())
        QVERIFY(!i->visibleFlag());
    QVERIFY(w.Label15->visibleFlag());
    // Rule 5: the bare window whitens the faces and leaves text and emblems.
    test::moveOverCentre(w.Command5);
    test::moveOver(&w, QPoint(w.width() - 3, w.height() - 3));
    QCOMPARE(face(w.Command5), colors::White);
    QCOMPARE(w.Label23->caption(), w.Command5->help());
    QVERIFY(w.Image5->visibleFlag());
    // Rule 6: the bare background hides emblems and caption labels, not the text.
    test::moveOver(w.Picture2, QPoint(7335 / 15 - 5, 300 / 15));
    for (Image *i : w.emblems())
        QVERIFY(!i->visibleFlag());
    for (Label *l : w.captionLabels())
        QVERIFY2(!l->visibleFlag(), qPrintable(l->objectName()));
    QCOMPARE(w.Label23->caption(), w.Command5->help());
    // Rule 7: hover areas show their emblem and caption label.
    test::moveOverCentre(w.Label9);
    QVERIFY(w.Image3->visibleFlag() && w.Label16->visibleFlag());
    test::moveOverCentre(w.Label11);
    QVERIFY(w.Label22->visibleFlag());
    test::moveOver(w.Image1, QPoint(2, 2));
    QVERIFY(w.Label15->visibleFlag());
    // Rule 8: a click on "mini __" minimises.
    QTest::mouseClick(w.Label1, Qt::LeftButton);
    QVERIFY(w.windowState() & Qt::WindowMinimized);
}

void TestErste::focusRules()
{
    erste &w = shown();
    w.Command2->setFocus();
    QCOMPARE(face(w.Command2), colors::LightYellow);
    QVERIFY(w.Image3->visibleFlag());
    w.Command3->setFocus(); // rule 3: leaving returns the face and hides the emblem
    QCOMPARE(face(w.Command2), colors::White);
    QVERIFY(!w.Image3->visibleFlag());
    QCOMPARE(w.Label23->caption(), w.Command3->help());
    w.Picture1->setFocus();
    QVERIFY(w.Image8->visibleFlag());
    w.Command8->setFocus();
    QVERIFY(!w.Image8->visibleFlag());
    QCOMPARE(w.Label23->caption(), QString());
}

void TestErste::sizes()
{
    erste &w = shown();
    QTest::mouseClick(w.Label13, Qt::LeftButton);
    QCOMPARE(w.outerSize(), erste::kWide);
    QVERIFY(w.rect().contains(w.Frame1->geometry()));
    QTest::mouseClick(w.Command8, Qt::LeftButton);
    QCOMPARE(w.outerSize(), erste::kNarrow);
    // The double click's press is a left press on the bare background as well: it drags,
    // then the double click widens the window.
    auto &moves = m_env->windowOps.ops.moves;
    QTest::mouseDClick(w.Picture2, Qt::LeftButton, {}, QPoint(460, 20));
    QCOMPARE(w.outerSize(), erste::kWider);
    QCOMPARE(moves.size(), 1);
    moves.clear();
    QTest::mouseClick(w.Label12, Qt::LeftButton);
    QCOMPARE(w.outerSize(), erste::kNarrow);
    // Only the left button on the bare background drags; not on an emblem or a button.
    QTest::mousePress(w.Picture2, Qt::RightButton, {}, QPoint(460, 20));
    QCOMPARE(moves.size(), 0);
    QTest::mousePress(w.Picture2, Qt::LeftButton, {}, QPoint(460, 20));
    QCOMPARE(moves.size(), 1);
    w.Image3->setVisible(true);
    QTest::mousePress(w.Image3, Qt::LeftButton);
    QTest::mousePress(w.Command1, Qt::LeftButton);
    QCOMPARE(moves.size(), 1);
}

// In the wide sizes the "<<" controls come into view: each caption there whole in its
// control and inside the window, and no control over another's caption.
void TestErste::wideSizesShowTheirCaptionsWhole_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::newRow("wide") << erste::kWide;
    QTest::newRow("wider") << erste::kWider;
}

void TestErste::wideSizesShowTheirCaptionsWhole()
{
    QFETCH(QSize, outer);
    erste &w = shown();
    w.setOuterSize(outer);
    for (QWidget *c : {static_cast<QWidget *>(w.Command8), static_cast<QWidget *>(w.Label12)}) {
        const std::optional<CaptionPlace> place = captionPlaceOf(c);
        QVERIFY(place);
        const CaptionLines lines = layoutCaption(*place);
        QVERIFY2(captionFits(*place, lines),
                 qPrintable(QStringLiteral("%1: %2x%3 in %4x%5").arg(c->objectName()).arg(lines.width()).arg(lines.height())
                                .arg(place->area.width()).arg(place->area.height())));
        QRect drawn;
        for (const QRect &r : lineRects(*place, lines))
            drawn |= r.translated(c->pos());
        QVERIFY2(c->parentWidget()->rect().contains(drawn), qPrintable(c->objectName()));
        if (c == w.Label12)
            QVERIFY2(!drawn.intersects(w.Command8->geometry()), "\"<<\" lies over the caption beside it");
    }
}

void TestErste::escClosesFromAnyControl()
{
    for (const char *name : {"Command8", "Command3", "Picture2", "Picture1"}) {
        erste &w = shown();
        QWidget *c = w.control(QString::fromLatin1(name));
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Escape);
        QVERIFY2(!isLoaded<erste>(), name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(calls().size(), 0);
}

void TestErste::narrowKeyboard()
{
    erste &w = shown();
    QCOMPARE(w.outerSize(), erste::kNarrow);
    QVERIFY(!w.rect().intersects(w.Frame1->geometry()));
    QTest::keyClick(&w, Qt::Key_Tab);
    QVERIFY(w.Command1->hasFocus());
    QTest::keyClick(&w, Qt::Key_Tab);
    QVERIFY(w.Command2->hasFocus());
    QCOMPARE(w.Label23->caption(), w.Command2->help());
    QVERIFY(w.Image3->visibleFlag());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QStringList targets;
    for (const auto &c : calls())
        targets << c.target;
    QCOMPARE(targets, (QStringList{"Talvek-Nr.exe", "Talvek-Nr.exe", "Systemtest.exe"}));
    QVERIFY(isLoaded<erste>());
}

QTEST_MAIN(TestErste)
#include "test_erste.moc"
