#pragma once
// The program chooser "Home Versionen öffnen": lists the suite's programs of a folder, takes
// a name from the list, from the open-file dialog or as typed, and starts it through the
// shell's "Open". The hub shows it with F5 and its launcher; the hub's end closes it.

#include "forms/Form.h"

namespace talvek::shell {

class homeoeffnen : public forms::Form {
public:
    homeoeffnen();

    // The notice line and its texts.
    static const QString kDesignText;   // before the first change of the name
    static const QString kChooseText;   // any name but "talvek.exe"
    static const QString kRunningText;  // "talvek.exe": the main program runs already
    // The open-file dialog.
    static const QString kDialogTitle;
    static const QString kDialogFilter;

    // The folder whose programs File1 shows.
    QString listedFolder() const { return m_folder; }

    forms::Label *Label2, *LabelURL;
    forms::TextBox *Text1;
    forms::CommandButton *Command1, *Command2, *Command4, *oeffne2;
    forms::ListBox *File1;

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    void listFolder(const QString &folder);
    void nameChanged();
    void chooseFile();
    void start();

    QString m_folder;
    QString m_dialogFileName; // the open-file dialog's file name, kept between its uses
};

} // namespace talvek::shell
