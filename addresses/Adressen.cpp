#include "addresses/Adressen.h"

#include "addresses/CategoryDirectory.h"
#include "common/Helpers.h"
#include "forms/Look.h"

#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"

namespace talvek::addresses {

using namespace talvek::forms;

namespace {
// The desktop's colour behind the splash's text (the classic desktop blue).
constexpr QRgb kDesktopColour = qRgb(0x3A, 0x6E, 0xA5);
} // namespace

Adressen::Adressen()
{
    setCaption(QStringLiteral("Lade..."));
    setBorderless(true);
    setShowInTaskbar(false);
    // Near the top left corner of the screen, blue.
    setPlace({45, 165, 2115, 375});
    setBackColor(this, bgr(0x00FF0000));
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Lade..."), {0, 0, 2175, 375});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setForeColor(Label1, colors::White);
    setBackColor(Label1, kDesktopColour);
    // Both buttons lie below the window; the focus on either closes it.
    zu = addButton(QStringLiteral("zu"), QStringLiteral("zu"), {960, 720, 1215, 495}, {.tab = 0});
    ZU2 = addButton(QStringLiteral("ZU2"), QStringLiteral("ZU2"), {960, 1440, 1095, 255}, {.tab = 1});
    on(zu, &CommandButton::GotFocus, [this] { unload(); });
    on(ZU2, &CommandButton::GotFocus, [this] { unload(); });
}

void Adressen::showForUnit()
{
    if (!isLoaded<Adressen>()) {
        forms::show<Adressen>();
        return;
    }
    Adressen &splash = form<Adressen>();
    if (splash.m_filling)
        return;
    splash.fill();
    splash.show();
}

void Adressen::load() { fill(); }

void Adressen::fill()
{
    // At the program's start none of the three units exists yet: the fill creates them
    // hidden (their load steps find the splash open and fill nothing themselves) and gives
    // each of the five boxes the directory, box after box. Later a unit that the user
    // closed is created anew and shows the splash from its load step; then only the boxes
    // of that unit are filled: a unit that is closed is not created, and boxes that hold
    // the directory already are left alone, so no box collects it twice.
    m_filling = true;
    const bool start = !isLoaded<send::Gast1>() && !isLoaded<receive::vergleich>()
        && !isLoaded<receive::vergleich2>();
    QList<QComboBox *> boxes;
    const auto target = [&](auto touch, bool exists) {
        if (start || exists)
            step([&] { boxes << touch(); });
    };
    target([] { return form<send::Gast1>().Combo2; }, isLoaded<send::Gast1>());
    target([] { return form<receive::vergleich>().ComboG; }, isLoaded<receive::vergleich>());
    target([] { return form<receive::vergleich>().Combo1; }, isLoaded<receive::vergleich>());
    target([] { return form<receive::vergleich2>().Combo3; }, isLoaded<receive::vergleich2>());
    target([] { return form<receive::vergleich2>().Combo4; }, isLoaded<receive::vergleich2>());
    const QString first = CategoryDirectory::addresses().value(0);
    boxes.removeIf([&](QComboBox *box) { return common::FindItemExact(box, first, false) >= 0; });
    step([&] { CategoryDirectory::appendTo(boxes); });
    m_filling = false;
}

void Adressen::showEvent(QShowEvent *e)
{
    Form::showEvent(e);
    activateWindow();
    zu->setFocus(Qt::OtherFocusReason);
}

} // namespace talvek::addresses
