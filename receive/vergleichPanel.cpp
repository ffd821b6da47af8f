// The central unit's speaker panel: the frame with the page Browser, on which channel 2
// speaks whether the panel is open or closed. "Sprecher mit  Mund" opens it over the left
// launcher column (with the page buttons "Foto" and "Gast" beneath it), "ZU" closes it;
// "Ton -Stop" stops the page.

#include "receive/vergleich.h"

#include "common/Helpers.h"
#include "pages/PageHost.h"

namespace talvek::receive {

using namespace talvek::forms;

void vergleich::wirePanel()
{
    on(Frem2, &CommandButton::Click, [this] { openPanel(); });
    on(Frem1, &CommandButton::Click, [this] { closePanel(); });
    on(eigen, &CommandButton::Click, [this] { step([&] { Browser->load(QStringLiteral("Blank.htm")); }); });
    on(GastHTML, &CommandButton::Click, [this] { step([&] { Browser->load(QStringLiteral("Blank1.htm")); }); });
    on(Picture1, &PictureBox::Click, [this] {
        stopSpeakerPage();
        common::PlaySoundFile(QStringLiteral("Leer"));
    });
}

void vergleich::openPanel()
{
    step([&] { Browser->load(QStringLiteral("Blank.htm")); });
    step([&] { Browser->load(QStringLiteral("Blank.htm")); }); // and once more: the page afresh
    Frame1->show();
    // The row beneath the panel: its page buttons instead of the opener (the focus moves
    // to "ZU" when the opener had it).
    Frem1->show();
    eigen->show();
    GastHTML->show();
    if (Frem2->hasFocus())
        Frem1->setFocus(Qt::OtherFocusReason);
    Frem2->hide();
}

void vergleich::closePanel()
{
    Frem2->show();
    if (Frem1->hasFocus() || eigen->hasFocus() || GastHTML->hasFocus())
        Frem2->setFocus(Qt::OtherFocusReason);
    Frem1->hide();
    eigen->hide();
    GastHTML->hide();
    Frame1->hide();
    step([&] { Browser->load(QStringLiteral("Blank.htm")); });
}

} // namespace talvek::receive
