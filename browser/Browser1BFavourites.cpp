// The favourites frame: the Favorites folder's shortcut files as a list, adding and
// deleting them; the volume sliders that share the frame.
//
// A favourite is an Internet shortcut file "<name>.url" in the Favorites folder, the page's
// address under the key "URL" of the section "InternetShortcut" (files/IniFile.h keeps the
// file's other lines). The list shows the folder's ordinary files (no folders, no hidden
// files), sorted without regard to case, each by its name up to the first ".url"; a row
// opens the file "<row>.url". Nothing is ever written or deleted outside the folder: a
// name that could not name a file in it adds nothing.
#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "common/AudioGain.h"
#include "common/HelpSink.h"
#include "files/Ansi.h"
#include "files/IniFile.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace talvek::browser {

using namespace talvek::forms;

const QString Browser1B::kFavouritesSetting = QStringLiteral("Favoriten");

namespace {

const QString kSection = QStringLiteral("InternetShortcut");
const QString kKey = QStringLiteral("URL");
const QString kExtension = QStringLiteral(".url");
const QString kTitle = QStringLiteral("Favoriten");

// The frame's place and the list's, in twips; the list reaches to 1300 of the window's
// scale units (994 twips) above the frame's bottom edge once the frame is opened.
constexpr int kFrameTop = 840, kFrameWidth = 3015, kFrameHeight = 7395;
constexpr int kListTop = 960;
constexpr int kListBottomGapTwips = 994;

// The longest file name the file system takes is 255 bytes; the file is written under a
// temporary name beside it first (".", the name, ".", eight digits, ".tmp"), 14 bytes longer.
constexpr int kMaxFileNameBytes = 255 - 14;

// Characters that Windows file names refuse, and the folder separators of both systems.
const QString kRefused = QStringLiteral("/\\<>:\"|?*");

// The row of a file name: the part before the first ".url" (exact case), else the whole.
QString rowOf(const QString &fileName)
{
    const qsizetype at = fileName.indexOf(kExtension);
    return at < 0 ? fileName : fileName.left(at);
}

// The proposal cut to the longest name whose file name the file system takes.
QString fittingName(QString name)
{
    name = name.trimmed();
    while (!name.isEmpty() && QFile::encodeName(name + kExtension).size() > kMaxFileNameBytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name.trimmed();
}

// An address that Windows-1252 holds: one it cannot hold (a host or path in other
// scripts) goes into the file in its encoded form, which names the same page.
QString storableAddress(const QString &address)
{
    if (files::ansiCanHold(address))
        return address;
    const QString encoded = QUrl::fromUserInput(address).toString(QUrl::FullyEncoded);
    return encoded.isEmpty() ? address : encoded;
}

} // namespace

QString Browser1B::favouritesFolder()
{
    const QString set = files::readProgramSetting(kFavouritesSetting).trimmed();
    if (set.isEmpty())
        return files::programFile(QStringLiteral("Favoriten"));
    return QDir::cleanPath(QDir(files::programFolder()).absoluteFilePath(set));
}

bool Browser1B::validFavouriteName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (kRefused.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return QFile::encodeName(name + kExtension).size() <= kMaxFileNameBytes;
}

QString Browser1B::favouriteFile(const QString &name)
{
    if (!validFavouriteName(name))
        return {};
    return QDir(favouritesFolder()).filePath(name + kExtension);
}

void Browser1B::buildFavourites()
{
    mnuFavoriten->setObjectName(QStringLiteral("Favoriten"));

    Picture6 = addImage(QStringLiteral("Picture6"), {10920, 0, 240, 300},
                        {.tabStop = false,
                         .tip = QStringLiteral("Favoriten"),
                         .help = QStringLiteral("Favoriten Fenster öffnen. Mit Lautstärkeregler:")});
    Picture6->setPicture(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32).toImage());
    Picture6->setStretch(true);
    common::ShowHelpOnMouseMove(Picture6);

    frmFavoriten = addFrame(QStringLiteral("frmFavoriten"), QStringLiteral("---------[ Favoriten ]-------"),
                            {0, kFrameTop, kFrameWidth, kFrameHeight},
                            {.tip = QStringLiteral("Favoriten auswahl"), .visible = false});
    m_overView.append(frmFavoriten);
    // Over the black page area, in the desktop's button face.
    setAreaColor(frmFavoriten, buttonFace());

    // The volume sliders with their labels.
    const QFont small = windowFont(QStringLiteral("Tahoma"), 6.75, true);
    LabelL = addLabel(QStringLiteral("LabelL"), QStringLiteral("L"), {120, 210, 195, 180},
                      {.tip = QStringLiteral("Lautstärke Links"), .in = frmFavoriten});
    LabelR = addLabel(QStringLiteral("LabelR"), QStringLiteral("R"), {120, 390, 195, 180},
                      {.tip = QStringLiteral("Lautstärke Rechts"), .in = frmFavoriten});
    LabelL->setFont(small);
    LabelR->setFont(small);
    HScroll2 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll2"), {360, 240, 2535, 135},
                   {.tabStop = false, .in = frmFavoriten});
    HScroll1 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll1"), {360, 360, 2535, 135},
                   {.tabStop = false, .in = frmFavoriten});
    common::SetupVolumeSliders(HScroll2, HScroll1);
    LabelLautstaerke = addLabel(QStringLiteral("LabelLautstaerke"), QStringLiteral("Lautstärke einstellen !"),
                                {360, 510, 2535, 195},
                                {.tip = QStringLiteral("Lautstärke einstellen !"), .in = frmFavoriten});

    Command2F = addButton(QStringLiteral("Command2F"), QStringLiteral("E&infügen v"), {120, 720, 1380, 240},
                          {.tip = QStringLiteral("Favoriten Einfügen !"),
                           .help = QStringLiteral("Diese Seite als Favoriten aufnehmen:"),
                           .in = frmFavoriten});
    Command3F = addButton(QStringLiteral("Command3F"), QStringLiteral("&Löschen"), {1515, 720, 1380, 240},
                          {.tip = QStringLiteral("Lösche ein Favoriten !"),
                           .help = QStringLiteral("Markierter Favorit löschen:"),
                           .in = frmFavoriten});
    lstFavoriten = addListBox(QStringLiteral("lstFavoriten"), {60, kListTop, 2895, kFrameHeight - kListTop - 60},
                              {.tip = QStringLiteral("Auswahl mit klick !"),
                               .help = QStringLiteral("Favoriten Fenster. Mit Klick Seite anzeigen:"),
                               .in = frmFavoriten});
    FavoEnde = addButton(QStringLiteral("FavoEnde"), QStringLiteral("&X"), {2715, 0, 285, 240},
                         {.tip = QStringLiteral("Beende  Favoriten !"),
                          .help = QStringLiteral("Favoriten Fenster schließen:"),
                          .in = frmFavoriten});

    for (CommandButton *b : {Command2F, Command3F, FavoEnde})
        common::ShowHelpOnMouseMove(b);
    common::ShowHelpOnMouseMove(lstFavoriten);

    on(mnuFavoriten, &MenuItem::Click, [this] { openFavourites(); });
    on(Picture6, &Image::Click, [this] { openFavourites(); });
    on(FavoEnde, &CommandButton::Click, [this] { frmFavoriten->hide(); });
    on(FavoEnde, &CommandButton::GotFocus, [this] { frmFavoriten->hide(); });
    // Every change of the selection (mouse or keys) and every double click opens the row.
    on(lstFavoriten, &ListBox::Click, [this] { openSelectedFavourite(); });
    on(lstFavoriten, &ListBox::DblClick, [this] { openSelectedFavourite(); });
    // Down in a list without a selected row selects the first row (the focus has made it
    // the current one already, so the key alone would step past it).
    on(lstFavoriten, &ListBox::KeyDown, [this](KeyArgs &k) {
        if (k.key == Qt::Key_Down && k.shift == Qt::NoModifier && lstFavoriten->listIndex() < 0
            && lstFavoriten->listCount() > 0) {
            k.swallow = true;
            lstFavoriten->setListIndex(0);
        }
    });
    on(Command2F, &CommandButton::Click, [this] { addFavourite(); });
    on(Command3F, &CommandButton::Click, [this] { deleteFavourite(); });

    // The shared volume pair follows the sliders on the volume timer's next tick after one
    // moved; without a move nothing is set, so a volume chosen elsewhere (the hub's
    // sliders) stays as it is.
    for (QScrollBar *bar : {HScroll2, HScroll1})
        connect(bar, &QScrollBar::valueChanged, this, [this] { m_volumeMoved = true; });
    on(Timer3, &talvek::Timer::timeout, [this] {
        if (!m_volumeMoved)
            return;
        m_volumeMoved = false;
        common::SetAudioVolumeWord(volumeWord());
    });
}

void Browser1B::loadFavourites()
{
    // The default folder is made on first use; a folder that the setting names is taken
    // as it is (a missing one lists nothing and takes no favourite).
    step([] {
        if (files::readProgramSetting(kFavouritesSetting).trimmed().isEmpty())
            QDir().mkpath(favouritesFolder());
    });
    FillFavoritesList();
}

quint32 Browser1B::volumeWord() const { return common::SliderVolumeWord(HScroll2->value(), HScroll1->value()); }

void Browser1B::openFavourites()
{
    frmFavoriten->show();
    frmFavoriten->raise();
    Place list = placeOf(lstFavoriten);
    list.height = std::max(0, placeOf(frmFavoriten).height - kListBottomGapTwips);
    forms::setPlace(lstFavoriten, list);
}

void Browser1B::FillFavoritesList()
{
    lstFavoriten->clear();
    QStringList names;
    step([&] {
        const QDir dir(favouritesFolder());
        if (dir.exists())
            names = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    });
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &name : std::as_const(names))
        lstFavoriten->addItem(rowOf(name));
}

void Browser1B::openSelectedFavourite()
{
    if (lstFavoriten->listIndex() < 0)
        return;
    const QString file = favouriteFile(lstFavoriten->text());
    const QString address = file.isEmpty() ? QString() : files::readIniValue(kSection, kKey, file);
    // An empty address (no file, no key) opens nothing.
    navigate(address);
}

void Browser1B::addFavourite()
{
    const QString title = BrowserW ? BrowserW->title() : QString();
    const QString name = inputBox(QStringLiteral("Übernehme Name:"), kTitle, fittingName(title));
    // A cancelled box (or an empty name) adds nothing.
    if (name.isEmpty())
        return;
    // The page's address as the address field shows it (a local page as its path, which
    // opens again; its "file:" URL would not).
    const QString url = BrowserW ? addressText(BrowserW->url()) : QString();
    const QString address = inputBox(QStringLiteral("Übernehme Adresse:"), kTitle, url);
    if (!address.isEmpty()) {
        // A name that cannot name a file in the folder fails silently, as a write
        // protected or missing folder does.
        const QString file = favouriteFile(name);
        if (!file.isEmpty())
            step([&] { files::writeIniValue(kSection, kKey, storableAddress(address), file); });
    }
    FillFavoritesList();
}

void Browser1B::deleteFavourite()
{
    // Without a selected row there is nothing to delete.
    if (lstFavoriten->listIndex() >= 0) {
        const QString file = favouriteFile(lstFavoriten->text());
        if (!file.isEmpty() && !QFileInfo(file).isDir())
            QFile::remove(file);
    }
    FillFavoritesList();
}

} // namespace talvek::browser
