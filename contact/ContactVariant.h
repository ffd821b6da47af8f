#pragma once
// The two contact programs are one program in two variants. Talvek-NR shows and speaks what
// arrives and prints it on a print code; Talvek-OT is for users who listen rather than read:
// it speaks every text, shows none, knows no print code, exchanges its messages in a server
// folder of its own (so users of the two never reach each other), opens its own description
// page, keeps its address-number book in a file of its own and lays its windows out more
// compactly.
//
// A program chooses its variant once, before its first window (main_contact.cpp); every
// window and the contact engine read it from here. What differs only in one window's layout
// lies beside that window as a design table chosen by speakOnly.

#include <QString>
#include <QStringList>

namespace talvek::contact {

struct ContactVariant {
    QString program;              // "Talvek-NR": the program's name, its window titles
    QString caption;              // the contact window's caption
    bool speakOnly = false;       // Talvek-OT: every text spoken, none shown, no print codes
    QString serverFolder;         // the number folders' parent on the server, "/p/private/"
    QString descriptionPage;      // the page "Beschreibun&g" opens, "hilfe-Nr.html"
    QString recordFile;           // the address-number book, "Adress1.PRE"
    QString numberLabel;          // "T-Nr", as the address box and the book name the number
    QStringList builtInAddresses; // the address box's list at start, in order
    QString addressPrompt;        // the address box's text before a choice

    // The print codes (AD.txt, druckoption.txt, automatic printing) exist.
    bool printCodes() const { return !speakOnly; }
};

const ContactVariant &talvekNR();
const ContactVariant &talvekOT();

// The running program's variant: Talvek-NR until a program chooses.
const ContactVariant &contactVariant();
void setContactVariant(const ContactVariant &variant);
// "Talvek-OT" gives Talvek-OT, any other name Talvek-NR.
const ContactVariant &contactVariantNamed(const QString &program);

} // namespace talvek::contact
