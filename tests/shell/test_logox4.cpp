// The voice-pattern editor on the virtual clock: the sliders' value and tag labels,
// unsetting, the test voices spoken from "stimm2.txt" on the editor's own page, the font
// list, the adoption that reads the pattern back at 600 ms and hands it to the send unit at
// 900 ms without touching the clipboard, the files that cannot be written or read, the
// pattern-list buttons, the tab cycle and the access keys, and the send unit's menu item.
#include "tests/support/VoiceListService.h"
#include "tests/support/WindowTest.h"
#include "speech/VoiceTags.h"

#include "pages/PageHost.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Logox4.h"
#include "shell/hilfe1.h"
#include "speech/SpeechControl.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::shell::Logox4;
using talvek::test::VoiceListService;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDefaultStimme = QStringLiteral("# Standart Sprecher  1#");
const QString kWriteProtected = QStringLiteral("Achtung : Schreibschutz entfernen [stimm2.txt]!");

QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<talvek::speech::VoiceInfo>)

class TestLogox4 : public test::WindowTest {
    Q_OBJECT


    void advance(qint64 ms)
    {
        clock().advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    QString file(const QString &name) const { return QDir(m_env->folder()).filePath(name); }
    QByteArray bytes(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString stimme() { return form<send::Gast1>().Stimme->text(); }
    speech::TestSpeechService &speech() { return m_env->speech.service; }

    // Moves a slider so that it lands on v with a change (also when it stands there).
    static void moveTo(QScrollBar *s, int v)
    {
        s->setValue(v == s->minimum() ? s->maximum() : s->minimum());
        s->setValue(v);
    }
    // Every setting set at its start value.
    static void setAllAtStart(Logox4 &w)
    {
        const int starts[] = {50, 100, 10, 0, 100, 50};
        for (int i = 0; i < Logox4::SettingCount; ++i)
            moveTo(w.setting(Logox4::SettingIndex(i)).slider, starts[i]);
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        QFile::setPermissions(file(Logox4::kPatternFile), QFile::ReadOwner | QFile::WriteOwner);
        endWindowTest();
    }

    // Created: caption, settings unset, the German voice chosen from the engine's list
    // (speechX1, the help sentence, the prompt hidden), the timers idle.
    void loadStep()
    {
        Logox4 &w = form<Logox4>();
        QCOMPARE(w.caption(), QStringLiteral("Individuelle stimm Muster Einstellung !"));
        QCOMPARE(w.place().width, 6435);
        QCOMPARE(w.place().height, 4680);
        for (int i = 0; i < Logox4::SettingCount; ++i) {
            const Logox4::Setting s = w.setting(Logox4::SettingIndex(i));
            QVERIFY2(s.value->caption().isEmpty() && s.tag->caption().isEmpty(), qPrintable(s.slider->objectName()));
        }
        QCOMPARE(w.SpeechFontCombo->items(), (QStringList{"German", "English (Great Britain)"}));
        QCOMPARE(w.SpeechFontCombo->listIndex(), 0);
        QCOMPARE(w.Logox4Control1->selectedFont(), 0);
        QCOMPARE(w.speechX1->caption(), QStringLiteral("#voice=name:German#"));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("#voice=name:German#Test 1 2 3!"));
        QVERIFY(!w.Text3->visibleFlag());
        QCOMPARE(w.Sp1->caption(), QStringLiteral("# Standard Sprecher #"));
        QCOMPARE(w.Text1->text(), QStringLiteral("Test"));
        QVERIFY(!w.Timer1->isEnabled() && !w.Timer2->isEnabled());
        QCOMPARE(w.WebBrowser1->pageName().toLower(), QStringLiteral("sprech.htm"));
        // The standard voices just below the client area, the tags right of it.
        for (QWidget *c : QList<QWidget *>{w.bill, w.silke, w.johanna, w.martin, w.Label1, w.TabHilfe, w.List1})
            QVERIFY2(!w.clientArea()->rect().intersects(c->geometry()), qPrintable(c->objectName()));
        QCOMPARE(w.bill->geometry().top(), twips(4800));

        // Choosing another font selects it and writes its tag.
        w.SpeechFontCombo->setListIndex(1);
        QCOMPARE(w.Logox4Control1->selectedFont(), 1);
        QCOMPARE(w.speechX1->caption(), QStringLiteral("#voice=name:English (Great Britain)#"));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(),
                 QStringLiteral("#voice=name:English (Great Britain)#Test 1 2 3!"));
    }

    // The list's first choice is the engine's German voice wherever it stands in the list;
    // without one, nothing is chosen and the font's tag stays empty.
    void firstChoice_data()
    {
        QTest::addColumn<QList<speech::VoiceInfo>>("voices");
        QTest::addColumn<int>("index");
        const speech::VoiceInfo german{"German", "gmw/de", "de"}, english{"English", "gmw/en", "en"},
            french{"French", "roa/fr", "fr"};
        QTest::newRow("German first") << QList<speech::VoiceInfo>{german, english} << 0;
        QTest::newRow("German third") << QList<speech::VoiceInfo>{english, french, german} << 2;
        QTest::newRow("no German") << QList<speech::VoiceInfo>{french, english} << -1;
    }
    void firstChoice()
    {
        QFETCH(QList<speech::VoiceInfo>, voices);
        QFETCH(int, index);
        VoiceListService service(voices);
        SeamInstall<speech::SpeechService> installed{&service};
        Logox4 &w = form<Logox4>();
        QCOMPARE(w.SpeechFontCombo->listIndex(), index);
        QCOMPARE(w.Logox4Control1->selectedFont(), index);
        QCOMPARE(w.speechX1->caption(), index < 0 ? QString() : speech::voiceTag(voices[index].name));
    }

    // Value label and tag of each slider at its start value and at both ends; a step past
    // an end changes nothing.
    void sliderTags_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("valueLabel");
        QTest::addColumn<QString>("tag");
        const QString afx = QStringLiteral("#AFX =DL122=1:$123=%1.0,$124=0.4,$125=0.0;#");
        QTest::newRow("pitch start") << int(Logox4::Pitch) << 50 << "50Hz" << "#bpit=50Hz#";
        QTest::newRow("pitch low end") << int(Logox4::Pitch) << 15 << "15Hz" << "#bpit=15Hz#";
        QTest::newRow("pitch high end") << int(Logox4::Pitch) << 400 << "400Hz" << "#bpit=400Hz#";
        QTest::newRow("speed start") << int(Logox4::Speed) << 100 << "100%" << "#spd=100%#";
        QTest::newRow("speed low end") << int(Logox4::Speed) << 20 << "20%" << "#spd=20%#";
        QTest::newRow("speed high end") << int(Logox4::Speed) << 250 << "250%" << "#spd=250%#";
        QTest::newRow("base pitch start") << int(Logox4::Intonation) << 10 << "10Hz" << "#pit=10Hz#";
        QTest::newRow("base pitch high end") << int(Logox4::Intonation) << 300 << "300Hz" << "#pit=300Hz#";
        QTest::newRow("roughness start") << int(Logox4::Roughness) << 0 << "0%" << "#BINT=0%#";
        QTest::newRow("roughness high end") << int(Logox4::Roughness) << 250 << "250%" << "#BINT=250%#";
        QTest::newRow("volume start") << int(Logox4::Volume) << 100 << "100%" << "#VOL=100%dB#";
        QTest::newRow("volume low end") << int(Logox4::Volume) << 0 << "0%" << "#VOL=0%dB#";
        QTest::newRow("volume high end") << int(Logox4::Volume) << 500 << "500%" << "#VOL=500%dB#";
        QTest::newRow("echo start") << int(Logox4::Echo) << 50 << "50" << afx.arg(50);
        QTest::newRow("echo low end") << int(Logox4::Echo) << 0 << "0" << afx.arg(0);
        QTest::newRow("echo high end") << int(Logox4::Echo) << 500 << "500" << afx.arg(500);
    }
    void sliderTags()
    {
        QFETCH(int, which);
        QFETCH(int, value);
        QFETCH(QString, valueLabel);
        QFETCH(QString, tag);
        Logox4 &w = form<Logox4>();
        const Logox4::Setting s = w.setting(Logox4::SettingIndex(which));
        moveTo(s.slider, value);
        QCOMPARE(s.value->caption(), valueLabel);
        QCOMPARE(s.tag->caption(), tag);
        // The user's steps past the end: nothing moves, nothing breaks.
        for (auto action : {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
                            QAbstractSlider::SliderSingleStepSub, QAbstractSlider::SliderPageStepSub}) {
            const bool towardsEnd = (value == s.slider->maximum()) == (action == QAbstractSlider::SliderSingleStepAdd
                                                                        || action == QAbstractSlider::SliderPageStepAdd);
            if (!towardsEnd || (value != s.slider->maximum() && value != s.slider->minimum()))
                continue;
            s.slider->triggerAction(action);
            QCOMPARE(s.slider->value(), value);
            QCOMPARE(s.tag->caption(), tag);
        }
    }

    // A click on a value label unsets the setting (empty line in the pattern) and leaves
    // the slider where it is; the next movement sets it again. "loeschen" unsets all six
    // and leaves the value labels.
    void unsetting()
    {
        Logox4 &w = test::showActive<Logox4>();
        moveTo(w.PitchScroll, 80);
        moveTo(w.SpeedScroll, 130);
        QTest::mouseClick(w.Label6, Qt::LeftButton);
        QCOMPARE(w.Label6->caption(), QString());
        QCOMPARE(w.PitchLabel->caption(), QString());
        QCOMPARE(w.PitchScroll->value(), 80);
        QCOMPARE(w.patternLines(),
                 (QStringList{"#voice=name:German#", "", "", "", "#spd=130%#", "", ""}));
        w.PitchScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(w.Label6->caption(), QStringLiteral("81Hz"));
        QCOMPARE(w.patternLines().at(3), QStringLiteral("#bpit=81Hz#"));

        w.loesch2->press();
        QCOMPARE(w.patternLines(), (QStringList{"#voice=name:German#", "", "", "", "", "", ""}));
        QCOMPARE(w.Label6->caption(), QStringLiteral("81Hz"));
        QCOMPARE(w.Label7->caption(), QStringLiteral("130%"));
    }

    // A test button writes its test list into stimm2.txt (Windows-1252, CR LF), has the
    // editor's own page speak it with the tags applied, shows the voice in Sp1 (standard
    // voices only) and reads the list back into Text2 at 600 ms.
    void voiceTest_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("speed"); // 0: slider not moved
        QTest::addColumn<QString>("testText");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("sp1");
        QTest::addColumn<QString>("voice");
        QTest::newRow("Bill after speed 120")
            << "bill" << 120 << "Test"
            << QStringList{"#voice=name:lgx.de.bill#", "", "", "", "#spd=120%#", "", "", "Test"}
            << "#voice=name:lgx.de.bill#" << "lgx.de.bill";
        QTest::newRow("Martin, nothing set")
            << "martin" << 0 << "Hallo Welt"
            << QStringList{"#voice=name:lgx.de.martin#", "", "", "", "", "", "", "Hallo Welt"}
            << "#voice=name:lgx.de.martin#" << "lgx.de.martin";
        QTest::newRow("Silke, umlauts")
            << "silke" << 200 << "Grüße"
            << QStringList{"#voice=name:lgx.de.silke#", "", "", "", "#spd=200%#", "", "", "Grüße"}
            << "#voice=name:lgx.de.silke#" << "lgx.de.silke";
        QTest::newRow("chosen font, Sp1 untouched")
            << "alles" << 120 << "Test"
            << QStringList{"#voice=name:German#", "", "", "", "#spd=120%#", "", "", "Test"}
            << "# Standard Sprecher #" << "German";
    }
    void voiceTest()
    {
        QFETCH(QString, button);
        QFETCH(int, speed);
        QFETCH(QString, testText);
        QFETCH(QStringList, lines);
        QFETCH(QString, sp1);
        QFETCH(QString, voice);
        Logox4 &w = form<Logox4>();
        if (speed)
            moveTo(w.SpeedScroll, speed);
        w.Text1->setText(testText);
        QVERIFY(w.control<CommandButton>(button)->press());

        QByteArray expected;
        for (const QString &l : lines)
            expected += l.toLatin1() + "\r\n";
        QCOMPARE(bytes(Logox4::kPatternFile), expected);
        QCOMPARE(w.Sp1->caption(), sp1);
        QCOMPARE(w.List1->items(), lines);

        QCOMPARE(speech().records.size(), 1);
        const speech::SpeechRecord &r = speech().records.first();
        QCOMPARE(r.text.trimmed(), testText);
        QCOMPARE(r.settings.voiceTag, voice);
        QCOMPARE(r.settings.speedPercent, speed ? speed : 100);
        // Spoken by the editor's own page, not by the hub's.
        QVERIFY(r.channel && r.channel->parent() && r.channel->parent()->parent() == w.WebBrowser1);
        QVERIFY(!isLoaded<shell::Form3>());

        advance(599);
        QCOMPARE(w.Text2->text(), QString());
        advance(1);
        QCOMPARE(w.Text2->text(), lines.join(kCrLf));
        QVERIFY(!w.Timer1->isEnabled());
        QVERIFY(!isLoaded<send::Gast1>());
    }

    // "Muster übernehmen": the pattern (the font's voice, not the standard voice tested
    // last) comes back into Text2 at 600 ms, goes to Gast1.Stimme at 900 ms and not before,
    // and the window hides, keeping its settings; the user's clipboard is left alone.
    void adoption_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("right after opening")
            << "open" << QStringList{"#voice=name:German#", "", "", "", "", "", ""};
        QTest::newRow("start values, font lgx.de.bill")
            << "bill font"
            << QStringList{"#voice=name:lgx.de.bill#", "#VOL=100%dB#", "#AFX =DL122=1:$123=50.0,$124=0.4,$125=0.0;#",
                           "#bpit=50Hz#", "#spd=100%#", "#pit=10Hz#", "#BINT=0%#"};
        QTest::newRow("after testing Martin")
            << "martin" << QStringList{"#voice=name:German#", "", "", "", "#spd=90%#", "", ""};
    }
    void adoption()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, lines);
        VoiceListService service({{"German", "gmw/de", "de"}, {"lgx.de.bill", "lgx.de.bill", "de"}});
        SeamInstall<speech::SpeechService> installed{&service};
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel of the user"));

        Logox4 &w = test::showActive<Logox4>();
        if (stage == QLatin1String("bill font")) {
            setAllAtStart(w);
            w.SpeechFontCombo->setListIndex(1);
        } else if (stage == QLatin1String("martin")) {
            moveTo(w.SpeedScroll, 90);
            w.martin->press();
            advance(600);
        }
        form<send::Gast1>();
        QCOMPARE(stimme(), kDefaultStimme);
        const int spoken = int(service.records.size());
        const QString before = w.Text2->text();

        w.Command9->press();
        QCOMPARE(bytes(Logox4::kPatternFile), crlfLines(lines));
        QCOMPARE(w.List1->items(), lines);
        QCOMPARE(int(service.records.size()), spoken); // the adoption speaks nothing
        advance(599);
        QCOMPARE(w.Text2->text(), before);
        advance(1);
        QCOMPARE(w.Text2->text(), lines.join(kCrLf)); // the line breaks stay in the field
        advance(299);
        QCOMPARE(stimme(), kDefaultStimme);
        QVERIFY(w.isVisible());
        advance(1);
        QCOMPARE(stimme(), lines.join(kCrLf));
        QVERIFY(!w.isVisible());
        QVERIFY(isLoaded<Logox4>());
        QVERIFY(!w.Timer1->isEnabled() && !w.Timer2->isEnabled());
        QCOMPARE(form<send::Gast1>().List2->items(), QStringList{lines.join(kCrLf)});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel of the user"));
        QCOMPARE(boxes(), QStringList());

        // Shown again: as it was.
        forms::show<Logox4>();
        QCOMPARE(w.patternLines(), lines);
        QCOMPARE(w.Text2->text(), lines.join(kCrLf));
    }

    // "Eigenes Muster" hands over whatever the field holds, an empty field nothing; the
    // window stays, the focus goes to the field. A field typed past its size keeps 32767
    // characters.
    void ownPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty field") << QString() << kDefaultStimme;
        QTest::newRow("typed pattern") << "#voice=name:lgx.de.silke##spd=80%#" << "#voice=name:lgx.de.silke##spd=80%#";
        QTest::newRow("40000 characters") << QString(40000, QLatin1Char('a')) << QString(Logox4::kFieldChars, QLatin1Char('a'));
    }
    void ownPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Logox4 &w = test::showActive<Logox4>();
        w.Text2->setFocus();
        // Typed in one go (as an input method commits a text), then a few keys more.
        if (!typed.isEmpty()) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, typed.left(typed.size() - 3));
            QApplication::sendEvent(w.Text2, &key);
            QTest::keyClicks(w.Text2, typed.right(3));
        }
        w.Command10->press();
        QCOMPARE(stimme(), expected);
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Text2));
    }

    // A stimm2.txt that cannot be written (write protected, a folder in its place) or read
    // (missing at "Letzter Eintrag") gives the message; nothing is spoken, Text2 keeps its
    // text and the send unit keeps its pattern; an adoption leaves the window open.
    void brokenPatternFile_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("button");
        QTest::newRow("write protected, adoption") << "protected" << "Command9";
        QTest::newRow("write protected, Bill") << "protected" << "bill";
        QTest::newRow("folder in its place, adoption") << "folder" << "Command9";
        QTest::newRow("missing, last entry") << "missing" << "Command6";
    }
    void brokenPatternFile()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, button);
        const QString path = file(Logox4::kPatternFile);
        QFile::remove(path);
        if (obstacle == QLatin1String("protected")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#voice=name:old#\r\n");
            f.close();
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        form<send::Gast1>();
        Logox4 &w = test::showActive<Logox4>();
        w.Text2->setText(QStringLiteral("older pattern"));
        w.control<CommandButton>(button)->press();
        advance(2000);
        QCOMPARE(boxes(), QStringList{kWriteProtected});
        QCOMPARE(speech().records.size(), 0);
        QCOMPARE(w.Text2->text(), QStringLiteral("older pattern"));
        QCOMPARE(stimme(), kDefaultStimme);
        QVERIFY(w.isVisible());
        if (obstacle == QLatin1String("protected"))
            QCOMPARE(bytes(Logox4::kPatternFile), QByteArray("#voice=name:old#\r\n"));
        QDir(path).removeRecursively();

        // Once the file can be written again, the road works.
        QFile::remove(path);
        w.Command9->press();
        advance(900);
        QCOMPARE(stimme(), w.patternLines().join(kCrLf));
        QCOMPARE(boxes().size(), 1);
    }

    // A 1 MB stimm2.txt: "Letzter Eintrag" speaks it and fills the field with its first
    // 32767 characters; "Datei öffnen" and "öffne" take its lines into the pattern list.
    void bigPatternFile()
    {
        QByteArray big;
        for (int i = 0; big.size() < (1 << 20); ++i)
            big += "#spd=" + QByteArray::number(100 + i % 100) + "%# Zeile " + QByteArray::number(i) + "\r\n";
        QFile f(file(Logox4::kPatternFile));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(big);
        f.close();
        const int lineCount = int(big.count('\n'));

        Logox4 &w = form<Logox4>();
        w.Command6->press();
        QCOMPARE(speech().records.size(), 1);
        advance(600);
        QCOMPARE(w.Text2->text().size(), Logox4::kFieldChars);
        QVERIFY(w.Text2->text().startsWith(QStringLiteral("#spd=100%# Zeile 0\r\n#spd=101%# Zeile 1\r\n")));
        QCOMPARE(boxes(), QStringList());

        w.offne->press();
        QCOMPARE(w.List2->listCount(), lineCount);
        w.Command4->press();
        QCOMPARE(w.List2->listCount(), 2 * lineCount);
        QCOMPARE(w.List2->itemText(lineCount), QStringLiteral("#spd=100%# Zeile 0"));
    }

    // No speech font: the list and speechX1 stay empty, the prompt stays; the adoption
    // still hands over the six empty settings.
    void emptyVoiceList()
    {
        VoiceListService service; // no voices
        SeamInstall<speech::SpeechService> installed{&service};
        const QString help = form<shell::hilfe1>().HLabel1->caption();
        Logox4 &w = test::showActive<Logox4>();
        QCOMPARE(w.SpeechFontCombo->listCount(), 0);
        QCOMPARE(w.speechX1->caption(), QString());
        QVERIFY(w.Text3->visibleFlag());
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), help);

        moveTo(w.SpeedScroll, 150);
        w.Command9->press();
        advance(900);
        QCOMPARE(stimme(), QStringLiteral("\r\n\r\n\r\n\r\n#spd=150%#\r\n\r\n"));
        QVERIFY(!w.isVisible());
        w.alles->press(); // a test without a voice tag: the page speaks with its default
        QCOMPARE(service.records.size(), 1);
        QCOMPARE(service.records.first().settings.speedPercent, 150);
    }

    // The pattern-list buttons outside the window.
    void patternListButtons()
    {
        Logox4 &w = test::showActive<Logox4>();
        w.Command3->press();
        QCOMPARE(boxes(), QStringList{QStringLiteral("Sie haben nichts eingegeben!")});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Text2));
        QCOMPARE(w.List2->listCount(), 0);

        w.Text2->setText(QStringLiteral("#voice=name:lgx.de.bill#\r\n#spd=90%#"));
        w.Command3->press();
        QCOMPARE(w.List2->items(), QStringList{"#voice=name:lgx.de.bill#\r\n#spd=90%#"});
        QCOMPARE(w.Text2->text(), QString());
        w.List2->addItem(QStringLiteral("Grüße"));
        w.speichernUE->press();
        QCOMPARE(bytes(Logox4::kListFile), QByteArray("#voice=name:lgx.de.bill#\r\n#spd=90%#\r\nGr\xfc\xdf" "e\r\n"));

        moveTo(w.PitchScroll, 60);
        w.loesch->press();
        w.Command1->press();
        w.hinzu1->press();
        QCOMPARE(w.List1->items(),
                 (QStringList{"#voice=name:lgx.de.silke#", "#bpit=60Hz#", "", "", "", "Test", "Test"}));
        w.List1->setListIndex(1);
        w.uebernehme->press();
        QCOMPARE(w.Text2->text(), QStringLiteral("#bpit=60Hz#"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.List1));

        w.Command2->press(); // the build list into stimm2.txt
        w.offne->press();
        QCOMPARE(w.List2->items(), w.List1->items());
        w.loese1->press();
        QCOMPARE(w.List2->listCount(), 0);
        w.Command8->press();
        w.sprech->press();
        QCOMPARE(speech().records.size(), 1);
        QCOMPARE(speech().records.first().settings.pitchHz, 60);

        // "Datei öffnen" without the file: the message, the list kept.
        w.List2->addItem(QStringLiteral("bleibt"));
        QFile::remove(file(Logox4::kPatternFile));
        w.offne->press();
        QCOMPARE(boxes().last(), kWriteProtected);
        QCOMPARE(w.List2->items(), QStringList{"bleibt"});

        // Nothing lands outside the program folder.
        QCOMPARE(QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"prog"});
    }

    // The window opens with the focus on "&Bill"; Tab walks the fifteen stops and the
    // catch button hands the focus back to "&Bill".
    void tabCycle()
    {
        Logox4 &w = test::showActive<Logox4>();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.bill));
        const QList<QWidget *> order{w.silke,       w.johanna,          w.martin,          w.alles,
                                     w.Command9,    w.Command6,         w.CloseButton,     w.PitchScroll,
                                     w.SpeedScroll, w.IntonationScroll, w.RoughnessScroll, w.VolumeScroll,
                                     w.EchoScroll,  w.Text1,            w.bill};
        for (QWidget *expected : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), expected->objectName());
        }
        // Enter on "&Bill" tests Bill's voice.
        QTest::keyClick(w.bill, Qt::Key_Space);
        QCOMPARE(w.Sp1->caption(), QStringLiteral("#voice=name:lgx.de.bill#"));
    }

    // The access keys of the standard voices work although the buttons lie outside.
    void accessKeys_data()
    {
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("voice");
        QTest::newRow("Alt+B") << 'B' << "lgx.de.bill";
        QTest::newRow("Alt+S") << 'S' << "lgx.de.silke";
        QTest::newRow("Alt+J") << 'J' << "lgx.de.johanna";
        QTest::newRow("Alt+M") << 'M' << "lgx.de.martin";
    }
    void accessKeys()
    {
        QFETCH(char, key);
        QFETCH(QString, voice);
        Logox4 &w = test::showActive<Logox4>();
        w.Text1->setFocus();
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(w.Sp1->caption(), speech::voiceTag(voice));
        QCOMPARE(speech().records.size(), 1);
        QCOMPARE(speech().records.first().settings.voiceTag, voice);
    }

    // The send unit's "Stim&me" > "Stimmaus&wahl" shows the editor; "&X" closes it, and
    // the next opening starts again with every setting unset.
    void menuItemAndClose()
    {
        send::Gast1 &g = form<send::Gast1>();
        QCOMPARE(g.Stimmauswahl->objectName(), QStringLiteral("Stimmauswahl"));
        QCOMPARE(g.Stimmauswahl->text(), QStringLiteral("Stimmaus&wahl"));
        QCOMPARE(g.Command7->caption(), QStringLiteral("stimme auswahl"));
        QVERIFY(!isLoaded<Logox4>());
        g.Stimmauswahl->trigger();
        QVERIFY(isLoaded<Logox4>());
        Logox4 *w = &form<Logox4>();
        QVERIFY(w->isVisible());

        moveTo(w->SpeedScroll, 120);
        w->CloseButton->press();
        QVERIFY(!isLoaded<Logox4>());
        clock().yieldEvents();
        g.Stimmauswahl->trigger();
        w = &form<Logox4>();
        QVERIFY(w->isVisible());
        QCOMPARE(w->SpeedLabel->caption(), QString());
        QCOMPARE(w->SpeedScroll->value(), 100);
    }
};

QTEST_MAIN(TestLogox4)
#include "test_logox4.moc"
