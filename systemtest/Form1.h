#pragma once
// The system test's main window "System-Test Talvek": searches for the components the
// suite needs, reports each as found or missing, and offers the remedies.
//
// Files of the window:
//   Form1.cpp            the control table and the load step
//   Form1Search.cpp      the search runs, the start screen and Timer3, the search root
//   Form1Evaluation.cpp  the result boxes and the evaluation (marks, messages, remedies shown)
//   Form1Remedies.cpp    what the remedies start or open, installing, the copy window, leaving
//   Form1Hints.cpp       hover colours, the hint line and the row labels' tooltips
//
// The search runs on a worker; the window answers meanwhile. What follows a run (the
// evaluation, the copy window's target, Timer3) runs when the findings arrive.
#include "forms/Form.h"
#include "systemtest/Components.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace talvek::systemtest {

class Installer;
struct InstallOutcome;

class Form1 : public forms::Form {
    Q_OBJECT
public:
    Form1();

    // Client height once "Pfad u mehr.." has shown the result boxes, in twips.
    static constexpr int kEnlargedHeight = 9255;

    // --- start frame ---
    forms::Frame *Frame3;
    forms::CommandButton *Command18, *Command19, *Command20, *Command16;
    forms::PictureBox *Picture1;
    // --- top row ---
    forms::CommandButton *Command1, *Command10, *Command5;
    // --- first panel ---
    forms::Frame *Frame1;
    forms::Label *Label14, *Label15, *Label16, *LabelWin, *LabelPfad, *Label20, *Label26;
    forms::Label *Label1, *Label5, *Label2, *Label6; // marks: OK / Fehlt
    forms::PictureBox *Picture3, *Picture2;
    forms::CommandButton *Command12;
    // --- between the panels ---
    forms::CommandButton *Command14;
    forms::Label *Label24, *Label25;
    // --- second panel ---
    forms::Frame *Frame2;
    forms::Label *Label3, *Label7, *Label17; // speech row
    forms::Label *Label4, *Label8, *Label18; // main program row
    forms::Label *Label9, *Label10, *Label19; // browser row
    forms::CommandButton *Command2, *Command4;
    // --- bottom row ---
    forms::CommandButton *Command6, *Command7, *Command17, *Command8;
    forms::Label *Label27;
    // --- result boxes (below the client area until "Pfad u mehr..") ---
    forms::TextBox *Text1, *Text2, *Text7, *Text3, *Text4, *Text5, *Text8, *Text9;
    forms::TextBox *Text10, *Text11, *Text12, *Text13, *Text14, *Text15;
    // --- hidden controls below even the enlarged window ---
    forms::CommandButton *Command3, *Command13, *Command15, *Command9, *Command11;
    QList<forms::OptionButton *> Option1;
    forms::TextBox *Text6;
    forms::Label *Label11, *Label12, *Label13, *Label21, *Label22, *Label23;
    talvek::Timer *Timer3;

    // The result box named box ("Text1" … "Text15"), or null.
    forms::TextBox *resultBox(const QString &box) const;
    // Every result box, in the order of a search run.
    QList<forms::TextBox *> resultBoxes() const;
    // The ten marks: OK and Fehlt of the five rows.
    QList<forms::Label *> marks() const;

    // What a search run does when its findings arrive: each result box gets its prefix and
    // what was found, then the evaluation runs (Command3). The evaluation reads the boxes.
    void applyFindings(const QList<Finding> &findings);
    // The findings of the last run (or of applyFindings).
    const QList<Finding> &findings() const { return m_findings; }
    // A search run is going (its findings have not arrived yet).
    bool searchRunning() const { return m_running; }
    // Search runs started since the window was loaded.
    int searchRuns() const { return m_runs; }
    // An installation started by Command2 or Command7 is going.
    bool installing() const;

    // The folder of the installed data (pages, Pakete.txt, mehr.htm): the "runtime folder".
    static QString runtimeFolder();
    // The folder of the system's libraries ("the system folder").
    static QString libraryFolder();

protected:
    void load() override;
    void unloadStep() override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // The first panel: the Qt libraries, the system line and the package list.
    void makeLibraryPanel();
    // The notes between the panels and the second panel: speech, talvek and the browser.
    void makeProgramPanel();
    // The top and the bottom row of buttons.
    void makeButtonRows();
    // The result boxes and the hidden controls below the window.
    void makeResultBoxes();
    // The start frame over the top row and both panels.
    void makeStartFrame();
    enum class Run { Whole, DriveC, DriveD };

    void wireSearch();
    void wireEvaluation();
    void wireRemedies();
    void wireHints();

    // Form1Search.cpp
    void systemLine();           // Label23's click: the operating-system line
    void stripRoot();            // LabelPfad's click: "Programme" taken out of the root
    bool startRun(Run run, std::function<void()> after);
    void finishRun(Run run, const QList<Finding> &found, const std::function<void()> &after);
    void armTimer3(int ms);
    SearchPlace searchPlace(const QString &root) const;
    // Form1Evaluation.cpp
    void fillBoxes(const QList<Finding> &found, Run run);
    void evaluate();
    // The steps of evaluate, in the order it runs them. First every mark, gap and remedy
    // goes out of view and "OK - Weiter >>" comes in.
    void clearReport();
    // Row 1: the main program.
    void evaluateMainProgram();
    // Rows 2 and 3: an important Qt library; true when it was found.
    bool evaluateQtLibrary(forms::TextBox *box, forms::Label *foundMark, forms::Label *missingMark,
                           forms::Label *caption, const char *library);
    // Row 7: speech.
    void evaluateSpeech();
    // Row 8: xdg-open and a browser, and the hint line on them; reportBrowserMissing
    // writes the row when either is missing.
    void evaluateBrowser();
    void reportBrowserMissing();
    // The dictionaries, the font and the services of the session.
    void evaluateSystemComponents();
    // The suite's own pages and Sounds, and what the copy window is to copy.
    void evaluateProgramData();
    // The remedies that come into view for a missing Qt library (showControlGap), for a
    // missing package or the web view's library (showGap), and for a missing package
    // named in its box (showPackageGap).
    void showControlGap();
    void showGap();
    void showPackageGap(forms::TextBox *box, const QString &missing);
    // Form1Remedies.cpp
    void open(const QString &target);
    void openText6();
    void setSystemFolderPath();
    void install(const QStringList &packages);
    void installFinished(const InstallOutcome &outcome);
    void showCopyWindow();
    void copyWindowTarget();
    void leave(bool startStarter);
    QString foundDetail(const QString &box) const;
    // Form1Hints.cpp
    void bareWindowColours();
    // Writes the hint line Label25: the first of texts whose lines all fit its place, else
    // the last. Every line it shows is in view.
    void showHint(const QStringList &texts);

    QList<Finding> m_findings;
    bool m_running = false;
    int m_runs = 0;
    Installer *m_installer = nullptr;
    QStringList m_installing; // the packages of the installation going or last run
    QStringList m_browserHint; // the hint of the last report on a missing browser (texts
                               // for showHint), empty when none is missing
};

} // namespace talvek::systemtest
