// Channels 3 and 4 of the recording unit: address boxes and roles, start and stop with
// their cues, the invalid-address scan and its banner, the hidden channel buttons, and the
// recording of channel 3's new texts (armed for 1000 ms, then written to the store).

#include "receive/vergleich2.h"

#include "clock/Clock.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/ChannelControls.h"
#include "receive/RecordingStore.h"
#include "receive/vergleich.h"

namespace talvek::receive {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {
constexpr int kRecordDelayMs = 1000;

bool isEnter(const KeyArgs &k) { return k.key == Qt::Key_Return || k.key == Qt::Key_Enter; }
} // namespace

void vergleich2::wireChannels()
{
    wireChannelPair(this, channel3, {Combo1, Text1, Picture3, nullptr, LADE, Command1, speicher1, Sprich1, Command2, HINZU1, loes1},
                    channel4, {Combo2, Text4, Picture4, nullptr, Lade2, Command3, speicher2, Sprich2, Command4, HINZU2, loes2});
    // Both channels speak on the hub's speech page.
    for (Channel *ch : {channel3, channel4})
        on(ch, &Channel::speakRequested, [](const QString &element) { common::ClickSpeechPageElement(element); });

    // Channel 3's compare step: a new text is stored (by the engine) and then offered to
    // the recording; an unchanged one ends an armed recording.
    on(channel3, &Channel::newMessage, [this](const QString &) { optinwaehlen->press(); });
    on(channel3, &Channel::unchangedMessage, [this] {
        Timer9->setEnabled(false);
        m_buffer.clear();
        m_armedText.clear();
    });

    on(Command7, &CommandButton::Click, [this] { channel3->stopStoreTimer(); });
    on(loeschList3, &CommandButton::Click, [this] { List1->clear(); });

    wireStartStop();
    wireAddress3();
    wireAddress4();
    wireScanBanner();
    wireHiddenButtons();
    wireRecording();
}

void vergleich2::wireStartStop()
{
    on(start1, &CommandButton::Click, [this] { startChannel(3); });
    on(Label12, &Label::Click, [this] { startChannel(3); });
    on(startzeit2, &CommandButton::Click, [this] { startChannel(4); });
    on(Command5, &CommandButton::Click, [this] { channel3->stop(); });
    on(Command8, &CommandButton::Click, [this] { channel4->stop(); });
    on(zeitalle, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("ok"));
        startChannel(3);
        startChannel(4);
    });
    on(zeitstopalle, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("Pssst"));
        Command5->press();
        Command8->press();
    });
    const std::pair<CommandButton *, const char *> focusCues[] = {
        {Command5, "StopKanal1"}, {startzeit2, "Kanal2L"}, {Command8, "StopKanal2"},
        {zeitalle, "Adressen"},   {zeitstopalle, "StopK12"},
    };
    for (const auto &[b, cue] : focusCues)
        on(b, &CommandButton::GotFocus, [cue] { common::PlaySoundFile(QString::fromUtf8(cue)); });
}

void vergleich2::wireAddress3()
{
    on(Combo3, &ComboBox::Change, [this] {
        setUrl3(vergleich::kGast);
        Picture28->hide();
        ShowHelpText(Combo3->text());
    });
    on(Combo3, &ComboBox::Click, [this] {
        setUrl3(vergleich::kGast);
        Picture28->hide();
        ShowHelpText(Combo3->text());
    });
    on(Combo3, &ComboBox::GotFocus, [this] { ShowHelpText(Combo3->text()); });
    on(Combo3, &ComboBox::KeyPress, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        k.swallow = true;
        startChannel(3);
    });
    on(Label4, &Label::Click, [this] { setUrl3(vergleich::kGast); });
    on(Label5, &Label::Click, [this] { setUrl3(vergleich::kUser1); });
    on(Label6, &Label::Click, [this] { setUrl3(vergleich::kUser2); });
}

void vergleich2::wireAddress4()
{
    on(Combo4, &ComboBox::Change, [this] {
        setUrl4(vergleich::kGast, QStringLiteral("< Gast"));
        Picture28->hide();
        ShowHelpText(Combo4->text());
    });
    on(Combo4, &ComboBox::Click, [this] {
        setUrl4(vergleich::kUser1, QStringLiteral("< User1"));
        Picture28->hide();
        ShowHelpText(Combo4->text());
    });
    on(Combo4, &ComboBox::GotFocus, [this] { ShowHelpText(Combo4->text()); });
    on(Combo4, &ComboBox::DblClick, [this] { ShowHelpText(Combo4->text()); });
    on(Combo4, &ComboBox::KeyPress, [this](KeyArgs &k) {
        // Every key chooses User2 first; a typed character then changes the text, whose
        // change step chooses Gast again. Enter changes nothing: User2 stays.
        setUrl4(vergleich::kUser2, QStringLiteral("< User2"));
        if (!isEnter(k))
            return;
        k.swallow = true;
        startChannel(4);
    });
    on(Label13, &Label::Click, [this] { setUrl4(vergleich::kGast, QStringLiteral("< Gast")); });
    on(Label7, &Label::Click, [this] { Combo3->setFocus(Qt::OtherFocusReason); });
    on(Label8, &Label::Click, [this] { Combo4->setFocus(Qt::OtherFocusReason); });
}

void vergleich2::wireScanBanner()
{
    on(TextscannK1, &TextBox::Change, [this] { scanBoxChanged(TextscannK1); });
    on(TextscannK2, &TextBox::Change, [this] { scanBoxChanged(TextscannK2); });
    on(Listscan1, &ListBox::Click, [this] { TextscannK1->setText(Listscan1->text()); });
    on(Listscan2, &ListBox::Click, [this] { TextscannK2->setText(Listscan2->text()); });
    on(Picture28, &PictureBox::Click, [] { common::StopSpeechPage(); });
    on(LabelAdresse, &Label::Click, [] { common::StopSpeechPage(); });
    on(Command6, &CommandButton::Click, [] { common::StopSpeechPage(); });
}

void vergleich2::wireHiddenButtons()
{
    on(raumhinzu1, &CommandButton::Click, [this] { Combo1->setText(Combo1->text()); });
    on(raumhinzu2, &CommandButton::Click, [this] { Combo2->setText(Combo2->text()); });
    on(TREF, &CommandButton::Click, [this] {
        List1->setFocus(Qt::OtherFocusReason);
        List1->setListIndex(0);
    });
    on(vergleich1, &CommandButton::Click, [this] {
        if (common::FindItemExact(List1, Text5->text(), false) >= 0)
            forms::msgBox(QStringLiteral("Bereits da!"), MsgButtons::OK);
    });
    on(zurueckF, &CommandButton::Click, [] {
        common::PlaySoundFile(QStringLiteral("mini"));
        auto &z = forms::form<vergleich>();
        Place p = placeOf(&z);
        p.width = 6490;
        z.setPlace(p);
    });
    on(channel3, &Channel::textChanged, [this] {
        List1->clear();
        for (const QString &t : channel3->compareList())
            List1->addItem(t);
    });
    on(channel4, &Channel::textChanged, [this] {
        List2->clear();
        for (const QString &t : channel4->compareList())
            List2->addItem(t);
    });
}

void vergleich2::wireRecording()
{
    on(optinwaehlen, &CommandButton::Click, [this] {
        if (common::SelectedOptionIndex(QList<OptionButton *>{nullptr, Option1}) == 0)
            hinz->press();
    });
    on(hinz, &CommandButton::Click, [this] { AUFNAHME1->press(); });
    on(AUFNAHME1, &CommandButton::Click, [this] {
        // The text is taken now: the tick writes what was new, whatever comes meanwhile.
        m_armedText = channel3->compareList().value(0);
        Timer9->setInterval(kRecordDelayMs);
        Timer9->setEnabled(true);
    });
    on(Timer9, &talvek::Timer::timeout, [this] { recordTick(); });
    on(SD, &CommandButton::Click, [this] {
        Timer9->setEnabled(false);
        if (m_buffer.size() < 2)
            return;
        // The store writes the header line itself; the buffer's second entry is the text. It
        // lands in the background, named by the time of this click.
        RecordingStore().writeInBackground(m_buffer.mid(1).join(QStringLiteral("\r\n")),
                                           talvek::clock().localDateTime(), this);
        m_buffer.clear();
    });
}

void vergleich2::recordTick()
{
    m_buffer = {QStringLiteral("[Section1]"), m_armedText};
    m_armedText.clear();
    SD->press();
}

void vergleich2::setUrl3(const QString &roleFile)
{
    const QString url = vergleich::pollUrl(Combo3->text(), roleFile);
    Combo1->setText(url);
    channel3->setUrl(url);
    Label9->setVisible(roleFile == vergleich::kGast);
    Label10->setVisible(roleFile == vergleich::kUser1);
    Label11->setVisible(roleFile == vergleich::kUser2);
}

void vergleich2::setUrl4(const QString &roleFile, const QString &caption)
{
    const QString url = vergleich::pollUrl(Combo4->text(), roleFile);
    Combo2->setText(url);
    channel4->setUrl(url);
    Label13->setCaption(caption);
}

void vergleich2::startChannel(int number)
{
    Channel *ch = number == 4 ? channel4 : channel3;
    if (ch->url().isEmpty()) {
        // No URL could be built from this address: nothing to poll; the banner says why.
        common::StopSpeechPage();
        Picture28->show();
        return;
    }
    ch->start();
    if (number == 4)
        scan(channel4->text(), Listscan2, TextscannK2);
    else
        scan(channel3->text(), Listscan1, TextscannK1);
    if (ch->addressMissing()) {
        // The server has no folder for this address: its error page is never a text, so
        // the banner says it instead of the scan.
        common::StopSpeechPage();
        Picture28->show();
    }
}

void vergleich2::scan(const QString &text, ListBox *list, TextBox *scanBox) { scanChannelText(text, list, scanBox); }

void vergleich2::scanBoxChanged(TextBox *scanBox)
{
    if (!isErrorPageMark(scanBox->text()))
        return;
    common::StopSpeechPage();
    Picture28->show();
}

} // namespace talvek::receive
