#pragma once
// The voice-pattern editor "Individuelle stimm Muster Einstellung !": the user picks a
// voice (a speech font of the list or one of four standard voices) and six settings on
// sliders, hears a test sentence spoken with them, and hands the pattern to the send unit,
// whose hidden field Gast1.Stimme then heads every following message.
//
// Each slider writes its value into the value label beside it and its voice tag into a tag
// label outside the window; an empty tag label is an unset setting (an empty line of the
// pattern). A test or an adoption builds the list List1, writes it to "stimm2.txt" in the
// program folder (the line layout of the speech hand-off files) and starts Timer1; the
// test buttons then click the element "stimm" of the window's own speech page, which
// speaks that file. Timer1's tick reads "stimm2.txt" back into the pattern field Text2,
// its lines joined by CR LF; the user's clipboard is never touched. An adoption also starts
// Timer2, whose tick hands Text2 over to Gast1.Stimme and hides the window. A file that
// cannot be written or read gives the write-protection message, and then nothing is
// spoken or handed over.
//
// The control table and the load step are in Logox4.cpp; the settings, voices and the
// road to the send unit in Logox4Pattern.cpp; the second pattern list and its buttons in
// Logox4Lists.cpp.

#include "forms/Form.h"

#include <QScrollBar>

namespace talvek::pages {
class PageHost;
}
namespace talvek::speech {
class SpeechControl;
}

namespace talvek::shell {

class Logox4 : public forms::Form {
    Q_OBJECT
public:
    Logox4();
    ~Logox4() override;

    static const QString kCaption;          // "Individuelle stimm Muster Einstellung !"
    static const QString kPatternFile;      // "stimm2.txt"
    static const QString kListFile;         // "stimm.txt"
    static constexpr int kReadBackMs = 600; // Timer1: the pattern back into Text2
    static constexpr int kHandOverMs = 900; // Timer2: Text2 to the send unit
    // The most characters the pattern field takes (what a clipboard text held at most).
    static constexpr int kFieldChars = 32767;

    // One setting: its slider, value label, caption label and tag label.
    struct Setting {
        QScrollBar *slider;
        forms::Label *value;   // beside the slider: the value and its unit
        forms::Label *caption; // right of the slider
        forms::Label *tag;     // outside the window: the setting's voice tag, empty when unset
    };
    // The six settings in the order of the frame: pitch, speed, base pitch, roughness,
    // volume, echo.
    enum SettingIndex { Pitch, Speed, Intonation, Roughness, Volume, Echo, SettingCount };
    Setting setting(SettingIndex which) const;
    // The value label's and the tag label's text of a setting at value v.
    static QString valueText(SettingIndex which, int v);
    static QString tagText(SettingIndex which, int v);
    // The pattern's seven lines: the chosen font's tag, then volume, echo, pitch, speed,
    // base pitch and roughness.
    QStringList patternLines() const;

    // ---- inside the window
    forms::Frame *Frame2;
    forms::Label *Sp1; // the standard voice tested last
    QScrollBar *PitchScroll, *SpeedScroll, *IntonationScroll, *RoughnessScroll, *VolumeScroll, *EchoScroll;
    forms::Label *Label6, *Label7, *Label15, *Label16, *Label17, *Label18;            // value labels
    forms::Label *PitchCaption, *SpeedCaption, *IntonationCaption, *RoughnessCaption, // caption labels
        *VolumeCaption, *EchoCaption;
    forms::CommandButton *CloseButton; // "&X"
    forms::TextBox *Text2;             // the pattern field (keeps the pattern's CR LF)
    forms::TextBox *Text1;             // the test sentence
    forms::CommandButton *Command9;    // "Muster &übernehmen"
    forms::CommandButton *Command10;   // "Eigenes Muster"
    forms::ComboBox *SpeechFontCombo;  // the speech fonts
    forms::TextBox *Text3;             // the prompt over the font list
    forms::CommandButton *alles;       // "<  Sprecher Test]"
    forms::CommandButton *Command6;    // "&Letzter Eintrag"

    // ---- outside the window
    forms::CommandButton *bill, *silke, *johanna, *martin; // standard voices, just below
    forms::Label *Label1, *Label2, *Label3, *Label4;         // their voice tags
    forms::Label *speechX1;                                  // the chosen font's voice tag
    forms::Label *PitchLabel, *SpeedLabel, *IntonationLabel, *RoughnessLabel, *VolumeLabel, *Label13; // tags
    forms::CommandButton *TabHilfe;  // catch button: hands the focus back to "&Bill"
    forms::ListBox *List1;           // the build list
    forms::ListBox *List2;           // the pattern list
    forms::CommandButton *Command2;  // "speicher": store List1 and read it back
    forms::CommandButton *Command5;  // "Eintragxxx": the same
    forms::CommandButton *Command7;  // "Muster übernehmen": the hand-over
    forms::CommandButton *Command3, *offne, *Command4, *speichernUE, *loese1, *uebernehme, *Command1, *hinzu1,
        *loesch, *loesch2, *Command8, *sprech;
    pages::PageHost *WebBrowser1;    // the window's own speech page "sprech.htm"
    speech::SpeechControl *Logox4Control1 = nullptr; // lists the speech fonts, remembers the choice
    talvek::Timer *Timer1;           // one-shot: read the pattern back into Text2
    talvek::Timer *Timer2;           // one-shot: hand-over and hide

protected:
    void load() override;
    void unloadStep() override;

private:
    void wirePattern(); // Logox4Pattern.cpp
    void wireLists();   // Logox4Lists.cpp

    // Logox4Pattern.cpp
    void settingChanged(SettingIndex which);
    void unset(SettingIndex which);
    void fontChosen();
    void testWith(const QString &voiceTagLine);
    void adopt();
    // Writes List1 to stimm2.txt and starts Timer1; false (with the message) when it
    // could not be written.
    bool storeAndReadBack();
    void startReadBack();
    void readBack();
    void handOver();
    void writeProtected(const QString &fileName);

    // Logox4Lists.cpp
    bool readPatternFileInto(forms::ListBox *list, bool replace);

    // The pattern file could not be written or read since the last store began: no
    // hand-over follows.
    bool m_roadBroken = false;
};

} // namespace talvek::shell
