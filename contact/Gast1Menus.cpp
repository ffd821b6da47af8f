// The contact window's menu bar, key table, layout toggles, links and looks.
#include "contact/Gast1.h"

#include "common/CursorKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1Design.h"
#include "contact/Hilfe2.h"
#include "contact/MenuSelect.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "forms/Menus.h"
#include "pages/PageHost.h"
#include "shared/FotoF.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace talvek::contact {

using namespace talvek::forms;

namespace {
// Gast1Photo.cpp keeps its own copies of kRowColour and kFocusColour and paints some of the same
// buttons with them, so a change here must be made there too, or a button would change shade
// depending on which handler painted it last.
constexpr QRgb kRowColour = bgr(0x00FFCF00);
constexpr QRgb kRedButton = bgr(0x008080FF);
constexpr QRgb kKontaktColour = bgr(0x00C0E0FF);
constexpr QRgb kFocusColour = bgr(0x0080FFFF);

// Returns the item it was given, so a call can wrap addItem and the result still goes into the
// member.
MenuItem *withKey(MenuItem *item, const QKeySequence &key)
{
    // The key is shown in the menu and handled by the window's key step (before its key
    // table), so it acts the same whether the menu is shown or not.
    item->setShortcut(key);
    // Qt's default context is the whole window, which would let Qt take the key beside the key
    // step. WidgetShortcut confines Qt's own handling to the focus of a widget that holds the
    // item.
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

// "www.example.org" and "https://www.example.org" both open the page.
QString siteCaption(const QString &address)
{
    QString a = address.trimmed();
    a.remove(QRegularExpression(QStringLiteral("^[a-zA-Z]+://")));
    return a.section(u'/', 0, 0);
}
} // namespace

bool Gast1::isOpenableLink(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const bool web = t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const bool www = t.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    if (!web && !www)
        return false;
    const QUrl url = QUrl::fromUserInput(t);
    return url.isValid() && !url.host().isEmpty();
}

// Must run before wireMenus, keyDown and the size functions, which use the items made here. In the
// speakOnly variant automatischlesen1, TextAnzeigen and TextAusblenden are not made, so code that
// uses them has to test the pointer first.
void Gast1::buildMenus()
{
    using K = QKeySequence;
    const Gast1Design &d = gast1Design();
    const bool speakOnly = contactVariant().speakOnly;
    Dateim = addMenu(QStringLiteral("Dateim"), QStringLiteral("&Datei"));
    beenden = withKey(Dateim->addItem(QStringLiteral("beenden"), QStringLiteral("Beenden")), K(Qt::CTRL | Qt::Key_X));
    verbindung = addMenu(QStringLiteral("verbindung"), QStringLiteral("&Verbindung"));
    Lesen1 = verbindung->addItem(QStringLiteral("Lesen1"), QStringLiteral("Lesen...."));
    LesenStop1 = verbindung->addItem(QStringLiteral("LesenStop1"), QStringLiteral("Lesen-Stop"));
    verbindung->addSeparator();
    herstellen = withKey(verbindung->addItem(QStringLiteral("herstellen"), QStringLiteral("Herstellen")),
                         K(Qt::CTRL | Qt::Key_H));
    abbrechen = withKey(verbindung->addItem(QStringLiteral("abbrechen"), QStringLiteral("Abbrechen")),
                        K(Qt::CTRL | Qt::Key_A));
    senden = addMenu(QStringLiteral("senden"), QStringLiteral("&Extras"));
    hilfetex = withKey(senden->addItem(QStringLiteral("hilfetex"), QStringLiteral("Hilfetext automatisch vorlesen")),
                       K(Qt::CTRL | Qt::Key_Q));
    hilfetex->setCheckable(true);
    senden->addSeparator();
    URLsenden = withKey(senden->addItem(QStringLiteral("URLsenden"), QStringLiteral("Link-Abschicken")),
                        K(Qt::CTRL | Qt::Key_L));
    textabschicken = withKey(senden->addItem(QStringLiteral("textabschicken"), QStringLiteral("Text-Abschicken")),
                             K(Qt::CTRL | Qt::Key_G));
    senden->addSeparator();
    Fotoapparat = withKey(senden->addItem(QStringLiteral("Fotoapparat"), QStringLiteral("Bildschirm-Fotoapparat")),
                          K(Qt::Key_F7));
    senden->addSeparator();
    if (!speakOnly) {
        automatischlesen1 = withKey(senden->addItem(QStringLiteral("automatischlesen1"), kReadOnCaption),
                                    K(Qt::CTRL | Qt::Key_O));
        automatischlesen1->setCheckable(true);
    }
    Play = withKey(senden->addItem(QStringLiteral("Play"), QStringLiteral("Play")), K(Qt::CTRL | Qt::Key_P));
    // The bracketed keys in these captions are plain text, not shortcuts. F3, F4 and F5 act
    // through the switch in keyDown, so caption and switch have to be changed together.
    Stop = senden->addItem(QStringLiteral("Stop"), QStringLiteral("Stop        [F3]"));
    Pause = senden->addItem(QStringLiteral("Pause"), QStringLiteral("Pause      [F3]"));
    Weiter = senden->addItem(QStringLiteral("Weiter"), QStringLiteral("Weiter     [F5]"));
    Nochmal = senden->addItem(QStringLiteral("Nochmal"), QStringLiteral("Nochmal  [F4]"));
    senden->addSeparator();
    Klingelton = withKey(senden->addItem(QStringLiteral("Klingelton"), QStringLiteral("Klingelton  abschicken !")),
                         K(Qt::CTRL | Qt::Key_K));
    KlingelCode = withKey(senden->addItem(QStringLiteral("KlingelSignal1"), QStringLiteral("Klingel-Signal-Code")),
                          K(Qt::Key_F9));
    Klingelfenster = withKey(senden->addItem(QStringLiteral("Klingelfenster"), QStringLiteral("Klingel-Fenster")),
                             K(Qt::Key_F12));
    if (contactVariant().printCodes()) {
        senden->addSeparator();
        Ausdruckcode = withKey(senden->addItem(QStringLiteral("druckcode"), QStringLiteral("Ausdruck-Code")),
                               K(Qt::CTRL | Qt::Key_F9));
    }
    senden->addSeparator();
    focus2 = withKey(senden->addItem(QStringLiteral("focus2"), QStringLiteral("Focus Textfeld Gast  Senden ")),
                     K(Qt::CTRL | Qt::Key_M));
    focus1 = withKey(senden->addItem(QStringLiteral("focus1"), QStringLiteral("Focus Textfeld 2.  Adresse ")),
                     K(Qt::CTRL | Qt::Key_D));
    fenster = addMenu(QStringLiteral("fenster"), QStringLiteral("&Fenster"));
    // Talvek-OT shows no received text: no entries to show or hide it (its Ctrl+T is
    // "Fenster minimieren").
    if (!speakOnly)
        TextAnzeigen = withKey(fenster->addItem(QStringLiteral("TextAnzeigen"), QStringLiteral("Text-Anzeigen")),
                               K(Qt::CTRL | Qt::Key_T));
    SprecherAnzeigen = withKey(fenster->addItem(QStringLiteral("SprecherAnzeigen"), d.speakerShowCaption),
                               K(Qt::CTRL | Qt::Key_F));
    FotoAnzeigen = withKey(fenster->addItem(QStringLiteral("FotoAnzeigen"), d.photoShowCaption), K(Qt::Key_F11));
    fenster->addSeparator();
    if (!speakOnly)
        TextAusblenden = withKey(
            fenster->addItem(QStringLiteral("TextAusblenden"), QStringLiteral("Text-Ausblenden")),
            K(Qt::CTRL | Qt::Key_Y));
    SprecherAusblenden = withKey(
        fenster->addItem(QStringLiteral("SprecherAusblenden"), QStringLiteral("Sprecher-Ausblenden")),
        K(Qt::CTRL | Qt::Key_U));
    // The key depends on the variant, and an empty sequence leaves the entry without one. A new
    // compactKey must not repeat a key given to another entry of the same variant.
    menuezu = fenster->addItem(QStringLiteral("menuezu"), QStringLiteral("Fenster minimieren"));
    if (!d.compactKey.isEmpty())
        withKey(menuezu, d.compactKey);
    leer7 = addMenu(QStringLiteral("leer7"), QStringLiteral("Senden"));
    sendengast = withKey(leer7->addItem(QStringLiteral("sendengast"), QStringLiteral("Gast senden")),
                         K(Qt::CTRL | Qt::Key_S));
    Bildschirmfotosenden = withKey(
        leer7->addItem(QStringLiteral("Bildschirmfotosenden"), QStringLiteral("Bildschirmfoto senden")),
        K(Qt::CTRL | Qt::Key_W));
    links1 = addMenu(QStringLiteral("links1"), QStringLiteral("Links"));
    linkmenue = withKey(links1->addItem(QStringLiteral("linkmenue"), QStringLiteral("Link mit Standard Browser öffnen")),
                        K(Qt::CTRL | Qt::Key_B));
    links1->addSeparator();
    // Only the captions are made here. wireMenus loads the settings again for the addresses behind
    // them, so both places must pair site1 to site4 with the same settings.
    const files::ProgramSettings program = files::ProgramSettings::load();
    site1 = links1->addItem(QStringLiteral("site1"), siteCaption(program.makerSite));
    site2 = links1->addItem(QStringLiteral("site2"), siteCaption(program.speechFontSite));
    links1->addSeparator();
    site3 = links1->addItem(QStringLiteral("site3"), siteCaption(program.auctionSite));
    site4 = links1->addItem(QStringLiteral("site4"), siteCaption(program.searchSite));
    // These three titles get no entries here. Beschreibung1 and Hilfe22 act on the click on the
    // title itself, wired in wireMenus.
    Adressbuch1 = addMenu(QStringLiteral("Adressbuch1"), QStringLiteral("Adressbuch"));
    Beschreibung1 = addMenu(QStringLiteral("Beschreibung1"), QStringLiteral("Beschreibun&g"));
    Hilfe22 = addMenu(QStringLiteral("Hilfe22"), QStringLiteral("Hilfe"));
}

// The order counts: compactMenus takes the first six by position. A title added before Adressbuch1
// would push links1 out of the group that is hidden, unless the six is raised too.
QList<MenuItem *> Gast1::menuTitles() const
{
    return {Dateim, verbindung, senden, fenster, leer7, links1, Adressbuch1, Beschreibung1, Hilfe22};
}

// Used both for hiding and for bringing back, so the two stay matched. With compactHidesAllMenus
// false it ends at links1, and the last three titles keep the menu bar in view.
QList<MenuItem *> Gast1::compactMenus() const
{
    const QList<MenuItem *> all = menuTitles();
    return gast1Design().compactHidesAllMenus ? all : all.first(6);
}

// The size in twips with frame and menu bar. One visible title is enough for the bar's height to
// count, so the result changes as soon as the last title is hidden or the first one is shown.
QSize Gast1::outerSize() const
{
    const QList<MenuItem *> titles = menuTitles();
    const bool menuInView = std::ranges::any_of(titles, [](const MenuItem *m) { return m->isVisible(); });
    const Place p = place();
    return {p.width + kFrameWidth, p.height + kFrameHeight + (menuInView ? kMenuBarHeight : 0)};
}

void Gast1::setOuterSize(int widthTwips, int heightTwips)
{
    // The client area is what the frame and (while a title is in view) the bar leave.
    const QSize frame = outerSize() - QSize(place().width, place().height);
    // A wanted size smaller than frame and bar gives a client area of 0, never a negative one.
    Place p = place();
    p.width = qMax(0, widthTwips - frame.width());
    p.height = qMax(0, heightTwips - frame.height());
    // The previous call ended with setFixedSize, which sets minimum and maximum to the same value.
    // Without lifting both limits, setPlace would be held at the old size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setPlace(p);
    // Fixes the window at the size setPlace has just given it, so the user cannot drag it to
    // another one.
    setFixedSize(size());
}
// The other dimension goes out through outerSize and comes back less the same frame and bar, so
// the client area keeps it unchanged.
void Gast1::setOuterWidth(int w) { setOuterSize(w, outerSize().height()); }
void Gast1::setOuterHeight(int h) { setOuterSize(outerSize().width(), h); }

void Gast1::openLink(const QString &text)
{
    // Received text goes to the shell only as a web address: never a file, a program or
    // anything else the desktop would open.
    if (!isOpenableLink(text))
        return;
    const QString t = text.trimmed();
    common::ShellOpen(this, t.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + t : t,
                      common::SayHelpText);
}

// The name must match an element of the page in WebBrowser1. Menu entries, pictures and F3 all
// come through here.
void Gast1::clickSpeech(const QString &element)
{
    step([&] { ClickPageElement(WebBrowser1, element); });
}

// Ticking nudges by 1 and unticking by -1, so the two steps cancel out and the window does not
// creep away with repeated clicks.
void Gast1::alwaysOnTopClicked()
{
    // Hidden, moved one twip and shown again; the repaint applies the topmost state.
    nudge(Check2->value() == 1 ? 1 : -1);
    applyTopmost();
}

// Turns the tick into -1 (topmost) or 0 (not). It runs at every repaint, so SetTopmost is called
// only when the value differs from the last one applied.
void Gast1::applyTopmost()
{
    const int state = Check2->value() == 1 ? -1 : 0;
    if (state == m_topmostState)
        return;
    // Stored before the call: should SetTopmost bring on a repaint, the nested applyTopmost finds
    // the state already equal and returns.
    m_topmostState = state;
    common::SetTopmost(this, state);
}

void Gast1::paintEvent(QPaintEvent *e)
{
    Form::paintEvent(e);
    // Each repaint keeps the window in the band that "Fenster &in Vordergrund" asks for.
    applyTopmost();
}

// Relies on the mouse tracking switched on in wireLooks. Without it Qt reports moves only while a
// button is held down, and the row would keep its hover colour.
void Gast1::mouseMoveEvent(QMouseEvent *e)
{
    // Over the free area the photo row shows its own colour again.
    for (CommandButton *b : {Command11, Command14, Fot1, Command13, bildlokal})
        setBackColor(b, kRowColour);
    Form::mouseMoveEvent(e);
}

// Needs the items of buildMenus. Many entries press the matching button instead of repeating its
// work, so menu, key and button take one path.
void Gast1::wireMenus()
{
    on(beenden, &MenuItem::Click, [this] { unload(); });
    // Connects first, then swaps kontakt for abbr, and starts reading last. The window can be
    // closed during the connecting step, hence the test before anything else is touched.
    on(herstellen, &MenuItem::Click, [this] {
        step([&] { Command5->press(); });
        if (isUnloading())
            return; // closed while connecting: nothing starts reading any more
        kontakt->hide();
        abbr->show();
        step([&] { start1->press(); });
    });
    on(abbrechen, &MenuItem::Click, [this] {
        step([&] { Command4->press(); });
        // TextS takes the focus before abbr is hidden. Qt would otherwise pass the focus of a
        // hidden button on to the next control in the tab order.
        if (isVisible())
            TextS->setFocus();
        abbr->hide();
        kontakt->show();
        step([&] { stoplesen->press(); });
    });
    on(Lesen1, &MenuItem::Click, [this] { start1->press(); });
    on(LesenStop1, &MenuItem::Click, [this] { stoplesen->press(); });
    on(hilfetex, &MenuItem::Click, [this] {
        Hilfe2 &h = form<Hilfe2>();
        // The new state is the opposite of the tick found when the click arrives. Tick and help
        // window are then set to the same value.
        const bool on = !hilfetex->isChecked();
        hilfetex->setChecked(on);
        h.setAutoRead(on);
    });
    on(URLsenden, &MenuItem::Click, [this] { linkSend(); });
    on(textabschicken, &MenuItem::Click, [this] {
        // Has to come before takeSendList, so that the list handed to sendLines is taken after the
        // text was queued.
        queueText();
        sendLines(SendKind::Text, takeSendList());
    });
    // The forms:: prefix is needed: inside a member function a plain show would find the window's
    // own show().
    on(Fotoapparat, &MenuItem::Click, [] { step([] { forms::show<send::FotoF>(); }); });
    if (automatischlesen1)
        on(automatischlesen1, &MenuItem::Click, [this] { switchAutoRead(); });
    // Pairs each entry with its element name on the speech page; Play goes to "user1". The
    // handlers below keep their own copy of the name, because the loop variables are gone by the
    // time of a click.
    const std::pair<MenuItem *, const char *> speech[] = {
        {Play, "user1"}, {Stop, "Stop"}, {Pause, "Pause"}, {Weiter, "Weiter"}, {Nochmal, "Nochmal"}};
    for (const auto &[item, element] : speech)
        on(item, &MenuItem::Click, [this, name = QString::fromLatin1(element)] { clickSpeech(name); });
    const std::pair<PictureBox *, const char *> pictures[] = {
        {PicturePlay, "user1"}, {PictureStop, "Stop"}, {PicturePause, "Pause"}, {PictureWeiter, "Weiter"}};
    for (const auto &[picture, element] : pictures)
        on(picture, &PictureBox::Click, [this, name = QString::fromLatin1(element)] { clickSpeech(name); });
    // The numbers cross on purpose of the captions: focus2 (Ctrl+M) presses foc1 and ends in
    // TextS, focus1 (Ctrl+D) presses foc2 and ends in Combo2.
    on(focus2, &MenuItem::Click, [this] { foc1->press(); });
    on(focus1, &MenuItem::Click, [this] { foc2->press(); });
    on(foc1, &CommandButton::Click, [this] { TextS->setFocus(); });
    on(foc2, &CommandButton::Click, [this] { Combo2->setFocus(); });
    on(FrameGA, &Frame::Click, [this] { TextS->setFocus(); });
    on(Label16, &Label::Click, [this] { kontakt->setFocus(); });
    on(Command12, &CommandButton::GotFocus, [this] { kontakt->setFocus(); });

    // Layout toggles: each sets its sizes outright.
    on(Menuee, &CommandButton::Click, [this] {
        for (MenuItem *m : compactMenus())
            m->setVisible(true);
        // Hilfe22 is in compactMenus only when the variant hides all menus; this line brings it
        // into view in either case.
        Hilfe22->setVisible(true);
        Menuee->hide();
        // Comes after the titles are visible again, because setOuterHeight subtracts the bar's
        // height only while a title is in view. Set earlier, the client area would come out too
        // tall by one bar.
        setOuterHeight(gast1Design().menusOpenHeight);
    });
    on(menuezu, &MenuItem::Click, [this] {
        for (MenuItem *m : compactMenus())
            m->setVisible(false);
        Menuee->show();
        // The titles are hidden first for the same reason: with all of them gone, the height of
        // the bar goes to the client area.
        setOuterSize(gast1Design().compactWidth, gast1Design().compactHeight);
    });
    on(SprecherAnzeigen, &MenuItem::Click, [this] {
        setOuterWidth(9525);
        // Text7 has a fixed width of its own and does not follow the window. It is set 270 twips
        // narrower than the window here (9525 to 9255) and 255 narrower below (7875 to 7620).
        Text7->setFixedWidth(twips(9255));
    });
    on(SprecherAusblenden, &MenuItem::Click, [this] {
        setOuterWidth(7875);
        Text7->setFixedWidth(twips(7620));
    });
    // One test covers both entries, since buildMenus makes TextAnzeigen and TextAusblenden under
    // the same condition.
    if (TextAnzeigen) {
        on(TextAnzeigen, &MenuItem::Click, [this] {
            setOuterHeight(3360);
            Picture2->hide();
        });
        on(TextAusblenden, &MenuItem::Click, [this] {
            Picture2->show();
            setOuterHeight(2430);
        });
    }
    on(Check2, &CheckBox::Click, [this] { alwaysOnTopClicked(); });

    // Links and help.
    on(Beschreibung1, &MenuItem::Click,
       [this] { common::ShellOpen(this, contactVariant().descriptionPage, common::SayHelpText); });
    on(linkmenue, &MenuItem::Click, [this] { openLink(Text7->text()); });
    on(Command11, &CommandButton::Click, [this] { openLink(Text7->text()); });
    const files::ProgramSettings program = files::ProgramSettings::load();
    const std::pair<MenuItem *, QString> sites[] = {{site1, program.makerSite},
                                                    {site2, program.speechFontSite},
                                                    {site3, program.auctionSite},
                                                    {site4, program.searchSite}};
    // Each handler copies its address, as the table ends with this function. The addresses pass
    // through openLink too, so a setting that is not a web address does nothing when clicked.
    for (const auto &[item, address] : sites)
        on(item, &MenuItem::Click, [this, a = address] { openLink(a); });
    on(Hilfe22, &MenuItem::Click, [this] {
        Hilfe2 &h = form<Hilfe2>();
        h.show();
        hilfetex->setChecked(false);
        h.armHomePlacement();
    });
    on(Command14, &CommandButton::Click, [] { step([] { forms::show<send::FotoF>(); }); });
    on(beende3, &CommandButton::Click, [this] { endWithOthers(); });
}

// Menu shortcuts come first, so the F7 and F12 cases below are reached only when RunMenuShortcut
// returns false. Other Ctrl and Alt combinations leave here: Ctrl+F3 does not stop the speech,
// while Shift+F3 does.
void Gast1::keyDown(KeyArgs &k)
{
    if (RunMenuShortcut(this, k) || (k.shift & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    switch (k.key) {
    case Qt::Key_Escape: beende3->press(); break;
    case Qt::Key_F1: Hilfe22->press(); break;
    case Qt::Key_F2: step([] { form<Hilfe2>().speakSentence(); }); break;
    case Qt::Key_F3: clickSpeech(QStringLiteral("Stop")); break;
    case Qt::Key_F4: Nochmal->press(); break;
    case Qt::Key_F5: Weiter->press(); break;
    case Qt::Key_F7: Command14->press(); break;
    case Qt::Key_F8: hilfetex->press(); break;
    case Qt::Key_F10:
    case Qt::Key_F12: common::RunCursorKey(k, Picture1M); break;
    case Qt::Key_Insert: upload(); break; // the upload of "<--Senden-&ü", enabled or not
    // A key outside the table returns without being swallowed, so typing reaches the focused
    // control.
    default: return;
    }
    // Set for every key in the table, even when the pressed button or entry had nothing to do.
    k.swallow = true;
}

void Gast1::wireLooks()
{
    // Tracking is a property of each widget and is not passed on to children, so the client area
    // needs its own call.
    setMouseTracking(true);
    clientArea()->setMouseTracking(true);

    // Help sentences on mouse move and focus.
    for (CommandButton *b : {kontakt, abbr, beende3})
        common::ShowHelpOnMouseMove(b), common::ShowHelpOnFocus(b);
    for (PictureBox *p : {PicturePlay, PictureStop, PicturePause, PictureWeiter, Picture3, Picture4})
        common::ShowHelpOnMouseMove(p);
    common::ShowHelpOnMouseMove(Check2), common::ShowHelpOnFocus(Check2);
    // Check3 may be absent, so it is tested before use.
    if (Check3)
        common::ShowHelpOnMouseMove(Check3), common::ShowHelpOnFocus(Check3);
    if (const QString help = gast1Design().menueeHelp; !help.isEmpty()) {
        Control::of(Menuee)->setHelp(help);
        common::ShowHelpOnMouseMove(Menuee);
    }
    common::ShowHelpOnMouseMove(TextS), common::ShowHelpOnFocus(TextS);
    common::ShowHelpOnMouseMove(ImageG);
    common::ShowHelpOnMouseMove(Label16);
    common::ShowHelpOnMouseMove(FrameGA);
    common::ShowHelpOnFocus(Combo2);
    // Moving off a button does not reset its colour here; the areas around it do so when the
    // pointer crosses them. This picture does it for beende3, as Picture1M and Text7 do below.
    on(PictureWeiter, &PictureBox::MouseMove, [this] { setBackColor(beende3, kRedButton); });

    // Focus and hover colours.
    const struct {
        CommandButton *b;
        QRgb normal, hover;
    } buttons[] = {{abbr, kRedButton, colors::Red},
                   {beende3, kRedButton, colors::Red},
                   {kontakt, kKontaktColour, kFocusColour},
                   {Command11, kRowColour, kFocusColour}};
    // The handlers copy button and colours out of the table, which is gone when this function
    // returns. The hover colour stays until the focus is lost or a surrounding area resets it, so
    // a new button here also needs such an area.
    for (const auto &c : buttons) {
        on(c.b, &CommandButton::GotFocus, [b = c.b] { setBackColor(b, kFocusColour); });
        on(c.b, &CommandButton::LostFocus, [b = c.b, n = c.normal] { setBackColor(b, n); });
        on(c.b, &CommandButton::MouseMove, [b = c.b, h = c.hover] { setBackColor(b, h); });
    }
    on(Check2, &CheckBox::GotFocus, [this] { setForeColor(Check2, kFocusColour); });
    on(Check2, &CheckBox::LostFocus, [this] { setForeColor(Check2, colors::White); });
    on(Picture1M, &PictureBox::MouseMove, [this] {
        setBackColor(beende3, kRedButton);
        setBackColor(abbr, kRedButton);
        setBackColor(KL1, colors::White);
        setBackColor(kontakt, kKontaktColour);
    });
    // Moves over Text7 go to this handler, so the photo row is reset here as well as in
    // mouseMoveEvent. Keep the two button lists the same.
    on(Text7, &MultiLineTextBox::MouseMove, [this] {
        setBackColor(beende3, kRedButton);
        for (CommandButton *b : {Command11, Command14, Fot1, Command13, bildlokal})
            setBackColor(b, kRowColour);
        setBackColor(KL1, colors::White);
    });
}

} // namespace talvek::contact
