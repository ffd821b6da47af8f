#pragma once
// What the contact window lays out differently in the two contact programs, in one table
// per variant (contact/ContactVariant.h). The code panel has a table of its own beside
// its code (Gast1Codes.cpp).
#include "forms/Twips.h"

#include <QKeySequence>
#include <QRgb>
#include <QString>

namespace talvek::contact {

struct Gast1Design {
    struct Button {
        QString caption;
        forms::Place place;
    };

    int clientHeight;
    int label16Left;
    int beende3Top;
    // "Menü öffnen": the menus back; over it the pointer gets a help sentence (none when empty).
    Button menuee;
    qreal menueePointSize; // Tahoma; 0: the window's font
    QRgb menueeColour;
    QString menueeHelp;
    // The received text: in view, or out of the client area where nobody reads it.
    forms::Place text7;
    // The photo row.
    Button command11, command14, fot1, command13, bildlokal;
    int picture5Height;
    // The window menu's captions and sizes.
    QString speakerShowCaption; // SprecherAnzeigen
    QString photoShowCaption;   // FotoAnzeigen
    int menusOpenHeight;        // "Menü öffnen" and the photo column
    int compactWidth, compactHeight; // "Fenster minimieren"
    QKeySequence compactKey;
    bool compactHidesAllMenus; // or only the first six: "Adressbuch", "Beschreibun&g" and "Hilfe" stay
};

// The table of the running variant.
const Gast1Design &gast1Design();

} // namespace talvek::contact
