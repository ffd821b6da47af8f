#pragma once
// The share browser "Netzwerk nach freigegebene Ordner durchsuchen": walks the local
// network for shared folders and hands one to the send window's network frame; makes and
// names the user's own folder.
//
//   auto &u = forms::show<send::user>();
//   u.Command1->press();          // the walk starts; "Fertig  !!!" when the list is filled
//   u.Liste->setListIndex(4);     // a share line: Text1 = "computer\share"
//   u.Command2->press();          // into the send window's field 1 (Gast1.Text8)
//
// The window is written in one file per concern; the constructor calls each wire…()
// member after the control table:
//   user.cpp        the control table, the load step and the picture of Picture1
//   userSearch.cpp  the walk (NetworkWalk) and the list, picking a line and handing it on
//   userFolder.cpp  the program folder, the new user folder and the user name setting
//   userWindow.cpp  keys, resizing, the instruction shown over "Neuer User-Odrner ..."

#include "forms/Form.h"

namespace talvek::send {

class Gast1;

class NetworkWalk;

class user : public forms::Form {
public:
    user();

    static const QString kCaption;      // "Netzwerk nach freigegebene Ordner durchsuchen"
    static const QString kSearchPrompt; // "Bitte [ Rechner Freigabe suchen...] klicken !"
    static const QString kSearching;    // "Einen Moment bitte ...:"
    static const QString kDone;         // "Fertig  !!!"
    static const QString kRejected;     // "Nicht möglich ! :"
    static const QString kNoHelp;       // "Keine gesprochene Hilfe vorhanden!"
    // The message when the user folder cannot be made.
    static QString folderNotMadeMessage(const QString &path);

    // What a picked line leaves in Text1: a share line "freigabe \\computer\share" gives
    // "computer\share"; a line of a computer, a domain or a "datei" record begins with
    // "Nicht möglich ! :" instead of its kind word. Only a kind word at the start of the
    // line counts, so names holding "Rechner" or "datei" ("Rechner1\USER01") pass.
    static QString pickedAddress(const QString &line);

    // Walks the network (NetworkWalk) and, when the walk has ended, appends one line per
    // listed record to Liste, without clearing it. Returns at once; false (nothing started)
    // while a walk runs.
    bool EnumerateNetwork();

    NetworkWalk &walk() const { return *m_walk; }
    // The folder the window was created in (the folder list Dir1's path).
    QString folderPath() const { return m_folder; }

    forms::PictureBox *Picture1;
    forms::CommandButton *Command10, *Command9, *Command8;
    forms::TextBox *Text3;
    forms::CommandButton *Command7;
    forms::TextBox *Text2;
    forms::ListBox *Dir1;
    forms::CommandButton *Command6, *Command5, *Command4, *Command3, *Command2;
    forms::TextBox *Text1;
    forms::ListBox *Liste;
    forms::CommandButton *Command1;
    forms::Label *Label4, *Label3, *Label2, *Label1;

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void resized() override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void wireSearch();
    void wireFolder();
    void wireWindow();

    void search();
    void searchEnded(const QStringList &lines);
    void handOver(forms::TextBox *Gast1::*field);
    void openShare();
    void openProgramFolder();
    void makeUserFolder();
    void takeUserName();
    void showFolderHint(bool on);

    NetworkWalk *m_walk = nullptr;
    QString m_folder;
    int m_margin = 60; // the window's width minus the list's, in twips
};

} // namespace talvek::send
