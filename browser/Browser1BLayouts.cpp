// Size presets and full screen, the pointer regions, the focus buttons, the web links and
// the sound strip over the address field.
#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Look.h"

#include <QEvent>
#include <QStyle>

namespace talvek::browser {

using namespace talvek::forms;

namespace {

// A web link's defaults: its caption and its address where the settings give none.
struct WebLinkDefault {
    const char *caption;
    QString address;
};

// The seven sites of "Web-Links", in menu order: the maker's site, speech voices, the
// speech engine, its makers, a screen reader, the web translator, a search engine. The
// maker's and the search engine's sites are the programs' shared settings.
QList<WebLinkDefault> webLinkDefaults()
{
    const files::ProgramSettings shared = files::ProgramSettings::load();
    return {
        {"Talvek im Web", shared.makerSite},
        {"MBROLA-Stimmen", QStringLiteral("https://github.com/numediart/MBROLA-voices")},
        {"eSpeak NG", QStringLiteral("https://github.com/espeak-ng/espeak-ng")},
        {"eSpeak-NG-Projekt", QStringLiteral("https://github.com/espeak-ng")},
        {"Orca Bildschirmleser", QStringLiteral("https://help.gnome.org/users/orca/stable/")},
        {"Web-Übersetzer", QString()}, // the web translator's own address
        {"Suchmaschine", shared.searchSite},
    };
}

// Runs enter once when the pointer comes over watched, again only after it has left.
class HoverOnce : public QObject {
public:
    HoverOnce(QWidget *watched, std::function<void()> enter) : QObject(watched), m_enter(std::move(enter))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Leave) {
            m_over = false;
        } else if ((e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) && !m_over) {
            m_over = true;
            forms::guarded([&] { m_enter(); });
        }
        return false;
    }

private:
    std::function<void()> m_enter;
    bool m_over = false;
};

} // namespace

QList<Browser1B::WebLink> Browser1B::webLinks()
{
    QList<WebLink> out;
    const QList<WebLinkDefault> defaults = webLinkDefaults();
    for (int i = 0; i < defaults.size(); ++i) {
        WebLink link;
        link.captionKey = QStringLiteral("WebLink%1Caption").arg(i + 1);
        const QString caption = files::readProgramSetting(link.captionKey).trimmed();
        link.caption = caption.isEmpty() ? QString::fromUtf8(defaults[i].caption) : caption;
        if (i == kWebTranslatorLink) {
            link.address = webTranslatorAddress();
        } else {
            link.addressKey = QStringLiteral("WebLink%1Address").arg(i + 1);
            const QString address = files::readProgramSetting(link.addressKey);
            // Web addresses only, by the rule every address follows.
            link.address = viewUrl(address.trimmed().isEmpty() ? defaults[i].address : address, LocalFiles::Refused);
        }
        out.append(link);
    }
    return out;
}

void Browser1B::buildLayouts()
{
    // Size presets in the picture strip.
    Picture2 = addImage(QStringLiteral("Picture2"), {4320, 0, 360, 360},
                        {.tabStop = false, .tip = QStringLiteral("Fenster Minimieren"),
                         .help = QStringLiteral("Fenster verkleinern:")});
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("T"), {4440, 360, 195, 225},
                      {.tip = QStringLiteral("Fenster Minimieren mit Text !")});
    setForeColor(Label1, colors::White);
    Picture1 = addImage(QStringLiteral("Picture1"), {4680, 120, 375, 375},
                        {.tabStop = false, .tip = QStringLiteral("Fenster größer"),
                         .help = QStringLiteral("Fenster auf Größe Ca. 800 mal 600 Pixel setzen:")});
    // Light on the strip's black (the desktop's title-bar symbols are dark grey there).
    Picture2->setPicture(QImage(files::programFile(QStringLiteral("pictures/fenster-klein.png"))));
    Picture1->setPicture(QImage(files::programFile(QStringLiteral("pictures/fenster-gross.png"))));
    Picture2->setStretch(true);
    Picture1->setStretch(true);
    common::ShowHelpOnMouseMove(Picture1);
    common::ShowHelpOnMouseMove(Picture2);
    mnuPixel->setObjectName(QStringLiteral("P800600"));
    on(Label1, &Label::Click, [this] { applyPreset(QStringLiteral("mini2"), true, kPresetText); });
    on(Picture2, &Image::Click, [this] { applyPreset(QStringLiteral("mini"), true, kPresetSmall); });
    on(Picture1, &Image::Click, [this] { applyPreset(QStringLiteral("maxi"), false, kPresetLarge); });
    on(mnuPixel, &MenuItem::Click, [this] { applyPreset(QStringLiteral("maxi"), false, kPresetLarge); });

    // Full screen: its state is the item's tick.
    mnuVollbild->setObjectName(QStringLiteral("vollbild"));
    mnuVollbild->setCheckable(true);
    on(mnuVollbild, &MenuItem::Click, [this] { fullScreenSwitch(); });

    // The pointer regions, under the page view wherever the window's size puts it
    // (Picture1M, the top band, holds the stop and close buttons).
    Picture2M = addPictureBox(QStringLiteral("Picture2M"), {0, 3000, 5895, 2415}, {.tabStop = false});
    Picture3M = addPictureBox(QStringLiteral("Picture3M"), {5880, 3000, 6015, 2415}, {.tabStop = false});
    Picture4M = addPictureBox(QStringLiteral("Picture4M"), {0, 5400, 5895, 1935}, {.tabStop = false});
    Picture5M = addPictureBox(QStringLiteral("Picture5M"), {5880, 5400, 6015, 1935}, {.tabStop = false});
    Picture6M = addPictureBox(QStringLiteral("Picture6M"), {0, 7320, 11895, 975}, {.tabStop = false});

    popZu2Maus = addButton(QStringLiteral("popZu2Maus"), QStringLiteral("Bei Mauskontakt Fenster schließen!"),
                           {120, 120, 7200, 615}, {.tabStop = false, .in = Picture6M});
    popZu2Maus->setFont(windowFont(QStringLiteral("MS Sans Serif"), 18, false));
    setBackColor(popZu2Maus, colors::Red);
    on(popZu2Maus, &CommandButton::MouseMove, [this] {
        if (BrowserW)
            step([&] { BrowserW->stop(); });
        unload();
    });

    // The keys of the regions and the focus keys, under the page view, reached by their
    // access keys only.
    int top = 3120;
    const auto underView = [&](const char *name, const char *caption) {
        return addColumnButton(name, caption, 6000, top);
    };
    Mausfrei = underView("Mausfrei", "&3Maus freigeben");
    MausKlick = underView("MausKlick", "&4Maus einschränken");
    Mausein2 = underView("Mausein2", "&5Mausein2");
    Mauein3 = underView("Mauein3", "&6Mausein3");
    Mauein7 = underView("Mauein7", "Mauein&7");
    Mauein8 = underView("Mauein8", "Mauein&8");
    Mauein9 = underView("Mauein9", "Mauein&9");
    TextF = underView("TextF", "&TextF");
    browserF = underView("browserF", "browser&F");
    on(Mausfrei, &CommandButton::Click, [] { common::ReleaseCursor(); });
    const std::pair<CommandButton *, PictureBox *> regions[] = {
        {MausKlick, Picture1M}, {Mausein2, Picture2M}, {Mauein3, Picture3M},
        {Mauein7, Picture4M},   {Mauein8, Picture5M},  {Mauein9, Picture6M},
    };
    for (const auto &[button, region] : regions)
        on(button, &CommandButton::Click, [this, region = region] { confineTo(region); });
    on(TextF, &CommandButton::Click, [this] { Text1->setFocus(); });
    on(browserF, &CommandButton::Click, [this] { focusView(); });

    // The sound strip along the top edge of the address field.
    wav = addButton(QStringLiteral("wav"), QString(), {5040, 570, 5415, 165}, {.tabStop = false});
    setBackColor(wav, colors::Black);
    setForeColor(wav, colors::Black);
    // Under the address bar: the strip shows above the field, whose text it would cover.
    wav->stackUnder(Frame4);
    new HoverOnce(wav, [] { common::PlaySoundFile(QStringLiteral("adress")); });

    // The menu bar's magnifier and central unit (their clicks come with the navigation).
    mnuLupe->setObjectName(QStringLiteral("lup"));
    mnuZentrale->setObjectName(QStringLiteral("zentra"));

    // "Web-Links": each item opens its site in the page view.
    const QList<WebLink> links = webLinks();
    for (int i = 0; i < links.size(); ++i) {
        MenuItem *item = mnuWebLinks->addItem(QStringLiteral("WebLink%1").arg(i + 1), links[i].caption);
        webLinkItems.append(item);
        const QUrl address = links[i].address;
        on(item, &MenuItem::Click, [this, address] {
            if (address.isEmpty()) {
                common::ShowHelpText(kRefusedAddress);
                return;
            }
            if (BrowserW)
                BrowserW->load(address);
        });
    }
}

void Browser1B::loadLayouts()
{
    m_fullScreen = false;
    mnuVollbild->setChecked(false);
}

void Browser1B::applyPreset(const QString &cue, bool showFirst, const Place &place)
{
    common::PlaySoundFile(cue);
    if (showFirst)
        show();
    // A maximised window (full screen) takes a size only in its normal state.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        m_fullScreen = false;
        mnuVollbild->setChecked(false);
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    setPlace(place);
}

void Browser1B::fullScreenSwitch()
{
    // The state is ours: a user's click on the item has already moved its tick.
    m_fullScreen = !m_fullScreen;
    mnuVollbild->setChecked(m_fullScreen);
    if (m_fullScreen) {
        setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
        placeViewFullScreen();
    } else {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resized();
    }
}

void Browser1B::placeViewFullScreen()
{
    QWidget *view = BrowserW ? BrowserW->widget() : static_cast<QWidget *>(BrowserMissing);
    const Place client = place();
    forms::setPlace(view, {0, 0, client.width, client.height + kFullScreenExtraTwips});
}

void Browser1B::confineTo(PictureBox *region)
{
    // Never over a window nobody sees (the pointer would be kept in an empty place).
    if (!isVisible() || isMinimized())
        return;
    common::ConfineCursor(region);
}

} // namespace talvek::browser
