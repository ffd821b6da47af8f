// Links a contact sent on a channel, the link under the pointer, and the form field under
// the pointer spoken on request.
//
// Channel links: the last field of "K1.txt" / "K2.txt" (written by the central receiving
// unit) goes into the address field and is opened, but only as a web address: a contact's
// text never opens a script, a local file or any other scheme in the page view.
// The link under the pointer is the status text (lblStatus); "Link.txt" holds it as one
// quoted field. The field under the pointer comes from the web view's elementHovered; a
// password field's value is never taken.
#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "clock/Timer.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"

#include <QDir>
#include <QKeySequence>

namespace talvek::browser {

using namespace talvek::forms;

const QString Browser1B::kRefusedChannelAddress = QStringLiteral(
    "Dieser Link wird nicht geöffnet: aus einem Kanal werden nur Internet-Adressen (http oder https) "
    "geöffnet.");

namespace {

const QString kLinkFile = QStringLiteral("Link.txt");
const QString kFieldFile = QStringLiteral("Button.txt");
// The most of a link or channel file that is read.
constexpr qint64 kMaxFileBytes = 1 << 20;

QString writeProtected(const QString &file)
{
    return QStringLiteral("Achtung : Schreibschutz entfernen [%1]!").arg(file);
}

// A file under its bare name: in the current folder (names without regard to case).
QString currentFolderFile(const QString &name)
{
    return files::resolveIn(QDir::currentPath(), name);
}

} // namespace

bool Browser1B::readInputFields(const QString &path, QStringList *fields)
{
    const std::optional<QString> text = files::readText(path, kMaxFileBytes);
    if (!text)
        return false;
    *fields = files::parseFieldList(*text, {.trimBlanks = true, .skipEmptyLines = true});
    return true;
}

void Browser1B::buildLinks()
{
    // The two menu items go by their own names (the members keep the ones they were made with).
    mnuKanal1->setObjectName(QStringLiteral("mnuEinlesen"));
    mnuKanal2->setObjectName(QStringLiteral("CmdEinlesen2_Click"));

    // Under the page view: seen by nobody, reached by access keys, by Tab (the two channel
    // buttons, which act on taking the focus) and by other units.
    int top = 1200;
    const auto hidden = [&](const char *name, const QString &caption, bool tabStop = false) {
        CommandButton *b = addButton(QString::fromLatin1(name), caption, {6840, top, 1935, 255}, {.tabStop = tabStop});
        top += 264;
        return b;
    };
    gastlink1 = hidden("gastlink1", QStringLiteral("gast"));
    BrowserOE = hidden("BrowserOE", QStringLiteral("Link"), true);
    OFFNEK2 = hidden("OFFNEK2", QStringLiteral("OFFNEK2"), true);
    HinzLi = hidden("HinzLi", QStringLiteral("&C-HinzLi"));
    neueseite = hidden("neueseite", QStringLiteral("&neueseite"));
    LinkAd = hidden("LinkAd", QStringLiteral("LinkAd&X"));
    Mausauf = hidden("Mausauf", QStringLiteral("Mausauf"));
    CmdEinlesen3 = hidden("CmdEinlesen3", QStringLiteral("CmdEinlesen3"));
    HinzuMaus = hidden("HinzuMaus", QStringLiteral("&V-HinzuMaus"));
    TextSpeichernLink = hidden("TextSpeichernLink", QStringLiteral("TextSpeichernLink"));
    // Alt+N belongs to the reading's "&N" (again): neueseite shows its letter but does not
    // take the key, so that one press acts at once instead of only moving the focus.
    neueseite->setShortcut(QKeySequence());

    const auto field = [&](const char *name, int fieldTop) {
        TextBox *t = addTextBox(QString::fromLatin1(name), QString(), {8880, fieldTop, 1200, 255}, {.tabStop = false});
        t->setReadOnly(true);
        return t;
    };
    Text2M = field("Text2M", 1200);
    Text6M = field("Text6M", 1464);
    Text4M = field("Text4M", 1728);
    Text9M = field("Text9M", 1992);
    List1 = addListBox(QStringLiteral("List1"), {8880, 2256, 900, 600}, {.tabStop = false});

    // Channel links.
    const auto channel1 = [this] {
        common::PlaySoundFile(QStringLiteral("Kanal1"));
        OpenChannel1Link();
    };
    const auto channel2 = [this] {
        common::PlaySoundFile(QStringLiteral("Kanal2"));
        openChannelLink(2);
    };
    on(gastlink1, &CommandButton::Click, [this] { OpenChannel1Link(); });
    on(mnuKanal1, &MenuItem::Click, channel1);
    on(BrowserOE, &CommandButton::Click, channel1);
    on(BrowserOE, &CommandButton::GotFocus, channel1);
    on(mnuKanal2, &MenuItem::Click, channel2);
    on(OFFNEK2, &CommandButton::Click, channel2);
    on(OFFNEK2, &CommandButton::GotFocus, channel2);

    // The link under the pointer.
    on(HinzLi, &CommandButton::Click, [this] {
        if (writeLinkFile())
            clickSpeechPage(QStringLiteral("link"));
    });
    on(neueseite, &CommandButton::Click, [this] { writeLinkFile(); });
    on(LinkAd, &CommandButton::Click, [this] { armLinkOpening(); });
    on(Timer2, &talvek::Timer::timeout, [this] {
        Mausauf->press();
        Timer2->setEnabled(false);
    });
    on(Mausauf, &CommandButton::Click, [this] {
        // The link under the pointer now, not the one when LinkAd was pressed.
        Timer2->setEnabled(true);
        if (!writeLinkFile()) {
            Timer2->setEnabled(false);
            return;
        }
        Timer2->setInterval(kLinkDelayMs);
        openLinkFile();
        Timer2->setEnabled(false);
    });
    on(CmdEinlesen3, &CommandButton::Click, [this] { openLinkFile(); });

    // The field under the pointer.
    if (BrowserW)
        on(BrowserW, &WebView::elementHovered,
           [this](const QString &tag, const QString &name, const QString &type, const QString &value) {
               HTML_onmouseover(tag, name, type, value);
           });
    on(HinzuMaus, &CommandButton::Click, [this] {
        for (TextBox *t : {Text9M, Text4M, Text2M, Text6M})
            List1->addItem(t->text());
        TextSpeichernLink->press();
    });
    on(TextSpeichernLink, &CommandButton::Click, [this] {
        const QStringList lines = List1->items();
        List1->clear();
        bool written = false;
        step([&] { written = files::writeSpeechLineFile(files::programFile(kFieldFile), lines); });
        if (written)
            clickSpeechPage(QStringLiteral("Button"));
    });
}

void Browser1B::openChannelLink(int channel)
{
    const QString name = channel == 1 ? QStringLiteral("K1.txt") : QStringLiteral("K2.txt");
    QStringList fields;
    if (!readInputFields(currentFolderFile(name), &fields)) {
        msgBox(writeProtected(name));
        return;
    }
    if (fields.isEmpty())
        return; // an empty file names nothing to open
    const QString address = fields.last();
    Text1->setText(address);
    // A web address only: a contact's text never opens a local file of the same name.
    const QUrl url = viewUrl(address, LocalFiles::Refused);
    if (!url.isValid()) {
        // Kept in the address field for the user to read; never opened.
        if (!address.trimmed().isEmpty())
            common::ShowHelpText(kRefusedChannelAddress);
        return;
    }
    // As "<&Go" does, with the address taken as a web address only (never a local file of
    // the same name).
    if (BrowserW) {
        BrowserW->widget()->show();
        BrowserW->load(url);
    }
}

bool Browser1B::writeLinkFile()
{
    bool written = false;
    step([&] { written = files::writeSpeechQuotedFile(currentFolderFile(kLinkFile), lblStatus->caption()); });
    if (!written)
        msgBox(writeProtected(kLinkFile));
    return written;
}

void Browser1B::armLinkOpening()
{
    // Switched on first: a failed write leaves the interval it had (none before the first
    // use, so it does not tick).
    Timer2->setEnabled(true);
    if (!writeLinkFile())
        return;
    Timer2->setInterval(kLinkDelayMs);
}

void Browser1B::openLinkFile()
{
    QStringList fields;
    if (!readInputFields(currentFolderFile(kLinkFile), &fields)) {
        msgBox(writeProtected(kLinkFile));
        return;
    }
    if (!fields.isEmpty())
        Text1->setText(fields.last());
    Go->press();
}

void Browser1B::HTML_onmouseover(const QString &tag, const QString &name, const QString &type,
                                 const QString &value)
{
    Text2M->setText(tag);
    if (tag == QLatin1String("INPUT") || tag == QLatin1String("TEXTAREA") || tag == QLatin1String("SELECT")) {
        Text6M->setText(name);
        Text4M->setText(type);
        // A password never leaves the page: not kept, not shown, not spoken.
        if (tag == QLatin1String("INPUT") && type.trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0) {
            Text9M->setText(QString());
            return;
        }
        Text9M->setText(value);
        common::ShowHelpText(value);
        return;
    }
    Text4M->setText(QString());
    Text6M->setText(QString());
    Text9M->setText(QString());
}

} // namespace talvek::browser
