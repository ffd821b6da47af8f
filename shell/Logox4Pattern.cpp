// The settings and voices of the voice-pattern editor and the road of a pattern: the
// sliders write their value and tag labels, the test buttons build the test list and have
// the window's speech page speak it, the adoption builds the pattern; every list goes into
// "stimm2.txt", is read back from there into the pattern field and, on adoption, handed
// over to the send unit's voice pattern Gast1.Stimme.
#include "shell/Logox4.h"
#include "speech/VoiceTags.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"
#include "send/Gast1.h"
#include "shell/hilfe1.h"
#include "speech/SpeechControl.h"

namespace talvek::shell {

using namespace talvek::forms;

namespace {

// What the read-back takes of the pattern file at most: more than the pattern field holds
// in any of the file's encodings (Windows-1252, or UTF-8 of up to three bytes a character).
constexpr qint64 kReadBackBytes = 4 * qint64(Logox4::kFieldChars) + 3;

} // namespace


QString Logox4::valueText(SettingIndex which, int v)
{
    const QString n = QString::number(v);
    switch (which) {
    case Pitch:
    case Intonation: return n + QStringLiteral("Hz");
    case Speed:
    case Roughness:
    case Volume: return n + QLatin1Char('%');
    case Echo:
    default: return n;
    }
}

QString Logox4::tagText(SettingIndex which, int v)
{
    const QString n = QString::number(v);
    switch (which) {
    case Pitch: return QStringLiteral("#bpit=") + n + QStringLiteral("Hz#");
    case Speed: return QStringLiteral("#spd=") + n + QStringLiteral("%#");
    case Intonation: return QStringLiteral("#pit=") + n + QStringLiteral("Hz#");
    case Roughness: return QStringLiteral("#BINT=") + n + QStringLiteral("%#");
    case Volume: return QStringLiteral("#VOL=") + n + QStringLiteral("%dB#");
    case Echo:
    default: return QStringLiteral("#AFX =DL122=1:$123=") + n + QStringLiteral(".0,$124=0.4,$125=0.0;#");
    }
}

Logox4::Setting Logox4::setting(SettingIndex which) const
{
    switch (which) {
    case Pitch: return {PitchScroll, Label6, PitchCaption, PitchLabel};
    case Speed: return {SpeedScroll, Label7, SpeedCaption, SpeedLabel};
    case Intonation: return {IntonationScroll, Label15, IntonationCaption, IntonationLabel};
    case Roughness: return {RoughnessScroll, Label16, RoughnessCaption, RoughnessLabel};
    case Volume: return {VolumeScroll, Label17, VolumeCaption, VolumeLabel};
    case Echo:
    default: return {EchoScroll, Label18, EchoCaption, Label13};
    }
}

QStringList Logox4::patternLines() const
{
    QStringList lines{speechX1->caption()};
    for (SettingIndex s : {Volume, Echo, Pitch, Speed, Intonation, Roughness})
        lines << setting(s).tag->caption();
    return lines;
}

void Logox4::wirePattern()
{
    for (int i = 0; i < SettingCount; ++i) {
        const auto which = SettingIndex(i);
        const Setting s = setting(which);
        on(s.slider, &QScrollBar::valueChanged, [this, which] { settingChanged(which); });
        on(s.slider, &QScrollBar::sliderMoved, [this, which] { settingChanged(which); });
        on(s.value, &Label::Click, [this, which] { unset(which); });
        on(s.tag, &Label::Click, [tag = s.tag] { tag->setCaption(QString()); });
    }

    // The standard voices: their tag shown in Sp1, then the test.
    for (const auto &[button, tag] : {std::pair{bill, Label1}, std::pair{silke, Label2}, std::pair{johanna, Label3},
                                      std::pair{martin, Label4}}) {
        on(button, &CommandButton::Click, [this, tag = tag] {
            Sp1->setCaption(tag->caption());
            testWith(tag->caption());
        });
    }
    on(alles, &CommandButton::Click, [this] { testWith(speechX1->caption()); });
    on(SpeechFontCombo, &ComboBox::Click, [this] { fontChosen(); });

    on(Command9, &CommandButton::Click, [this] { adopt(); });
    on(Command2, &CommandButton::Click, [this] { storeAndReadBack(); });
    on(Command5, &CommandButton::Click, [this] { storeAndReadBack(); });
    on(Command7, &CommandButton::Click, [this] { handOver(); });
    on(Command10, &CommandButton::Click, [this] { handOver(); });
    on(Command6, &CommandButton::Click, [this] {
        // The list built last, as it stands in the file: read back and spoken again.
        m_roadBroken = false;
        startReadBack();
        sprech->press();
    });
    onceOnTick(*this, Timer1, [this] {
        readBack();
    });
    onceOnTick(*this, Timer2, [this] {
        // A pattern that did not come through keeps the window open with its message, and
        // the send unit keeps the pattern it has.
        if (m_roadBroken)
            return;
        Command7->press();
        hide();
    });
    on(CloseButton, &CommandButton::Click, [this] { unload(); });
    // The catch button at the end of the tab cycle.
    on(TabHilfe, &CommandButton::GotFocus, [this] { bill->setFocus(Qt::TabFocusReason); });
}

void Logox4::settingChanged(SettingIndex which)
{
    const Setting s = setting(which);
    const int v = s.slider->value();
    s.value->setCaption(valueText(which, v));
    s.tag->setCaption(tagText(which, v));
}

void Logox4::unset(SettingIndex which)
{
    const Setting s = setting(which);
    s.value->setCaption(QString());
    s.tag->setCaption(QString());
}

void Logox4::fontChosen()
{
    const int index = SpeechFontCombo->listIndex();
    if (index < 0)
        return;
    const QString name = SpeechFontCombo->text();
    Logox4Control1->selectFont(index);
    speechX1->setCaption(speech::voiceTag(name));
    step([&] { ShowHelpText(speech::voiceTag(name) + QStringLiteral("Test 1 2 3!")); });
    Text3->hide();
}

// The test list: the voice, the six settings, the test sentence; stored, then spoken.
void Logox4::testWith(const QString &voiceTagLine)
{
    List1->clear();
    List1->addItem(voiceTagLine);
    const QStringList pattern = patternLines();
    for (int i = 1; i < pattern.size(); ++i)
        List1->addItem(pattern[i]);
    List1->addItem(Text1->text());
    if (Command2->press() && !m_roadBroken)
        sprech->press();
}

void Logox4::adopt()
{
    List1->clear();
    for (const QString &line : patternLines())
        List1->addItem(line);
    Command5->press();
    Timer2->setInterval(kHandOverMs);
    Timer2->setEnabled(true);
}

bool Logox4::storeAndReadBack()
{
    m_roadBroken = false;
    bool written = false;
    step([&] { written = files::writeSpeechLineFile(files::programFile(kPatternFile), List1->items()); });
    if (!written) {
        // Neither spoken nor read back: the file still holds the list built before.
        m_roadBroken = true;
        writeProtected(kPatternFile);
        return false;
    }
    startReadBack();
    return true;
}

void Logox4::startReadBack()
{
    Timer1->setInterval(kReadBackMs);
    Timer1->setEnabled(true);
}

// The pattern file back into the pattern field, its lines joined by CR LF.
void Logox4::readBack()
{
    if (m_roadBroken)
        return;
    std::optional<QString> text;
    step([&] { text = files::readText(files::programFile(kPatternFile), kReadBackBytes); });
    if (!text) {
        m_roadBroken = true;
        writeProtected(kPatternFile);
        return;
    }
    Text2->setText(files::splitLines(*text).join(QStringLiteral("\r\n")).left(kFieldChars));
}

// The pattern field to the send unit (when it holds anything); the focus to the field.
void Logox4::handOver()
{
    const QString pattern = Text2->text();
    if (!pattern.isEmpty())
        step([&] { form<send::Gast1>().Stimme->setText(pattern); });
    step([&] { Text2->setFocus(Qt::OtherFocusReason); });
}

void Logox4::writeProtected(const QString &fileName)
{
    step([&] { msgBox(send::Gast1::writeProtectedMessage(fileName)); });
}

} // namespace talvek::shell
