#pragma once
// The whole-text translator: a German or foreign text is prepared, split into words and
// translated word by word through the dictionary page the window holds; the two result
// lists are read aloud, and the yellow field is printed, saved or handed to the send unit.
//
// The control table and the load step are in TextUeberA.cpp; each further concern has a
// file of its own: TextUeberAWindow.cpp (keys, closing, layouts), TextUeberAYellow.cpp (the
// yellow field: copy, print, save, hand-over), TextUeberALanguages.cpp (the language choice,
// the word-list files, the paste buttons, help sentences), TextUeberAPass.cpp (text
// preparation, the word split, stepping, lookups and result lists), TextUeberASpeech.cpp
// (reading aloud and the speech control).

#include "forms/Form.h"

#include <QScrollBar>

#include <functional>

namespace talvek::pages {
class PageHost;
}
namespace talvek::speech {
class SpeechControl;
}

namespace talvek::translate {

class TextUeberA : public forms::Form {
    Q_OBJECT
public:
    TextUeberA();
    ~TextUeberA() override;

    // Option buttons and frames of control arrays carry their index in the member's name:
    // Option1_0 is "Option1(0)", Frame4_0 "Frame4(0)".
    forms::Frame *Frame1, *Frame7, *Frame3, *Frame6, *Frame2, *Frame4_1, *Frame2D, *FrameE, *Frame4_0;
    forms::CommandButton *Command6, *start2, *Command9, *SpeakButton, *einfDE, *Command8, *Command10, *SpeakButtonE, *einfGB, *Command3, *Command5, *Command11, *Command16, *Command12, *land1, *hrml, *sag, *su, *SU2, *kop1, *html2, *speicherngast, *fensterschlissen, *PauseButton, *StopButton, *verstecken, *CloseButton, *stopteim, *ERSETZ, *loesche, *ParsingD, *ERSETZEE, *loescheE, *ParsingDE, *Command2, *Command2E, *Command13, *optiomE, *Command14, *Command15, *Command1, *fensterklein, *DeEn, *DeIt, *DeFr, *deGr, *DeSp, *landzu;
    forms::PictureBox *Picture1, *Picture10, *Picture2, *Picture6, *Picture5, *Picture9, *Picture7, *Picture8;
    forms::MultiLineTextBox *Text, *TextE, *Text2, *Text1DD, *Text1EE;
    forms::TextBox *Text1, *Text1E, *Text3, *Text4, *Text2D, *Text3D;
    forms::Label *lblText, *Label1, *SpeedLabel, *Label4, *speechX1, *speechX2, *Label2, *Label3, *Label35, *Label36, *Label37, *Label38, *Label39;
    forms::OptionButton *Option1_0, *Option1_1, *Option1E_2, *Option1E_3;
    forms::ComboBox *SpeechFontCombo, *SpeechFontComboE;
    forms::ListBox *List1, *List2, *List1D, *List1DE;
    QScrollBar *HScroll1;
    pages::PageHost *wbrWebBrowser, *WebBrowser1;
    talvek::Timer *Timer1D, *Timer1DE, *Timer1, *Timer1E, *Timer2, *Timer2E, *sprich1, *sprich1E;
    // The window's speech control (the engine's voices, pause, resume, stop, rate, the
    // spoken word); open from the load to the close.
    speech::SpeechControl *Logox4 = nullptr;

    // --- operations other concerns of the window call ---
    // TextUeberAPass.cpp: the splitters (the side's table once more, split, words appended).
    void Parsing();
    void ParsingE();
    // TextUeberAPass.cpp: a result list joined into the yellow field (List1 with Label2,
    // List2 with Label3).
    void fillYellowFrom(forms::ListBox *list, forms::Label *joined);
    // TextUeberASpeech.cpp: the speech control opened and the font boxes filled (load),
    // closed (every close; a second call does no harm; a list of the window still being
    // read is stopped with it), a result list read aloud ("Speech:" List1, "Sprich:"
    // List2, and the read-after of a pass).
    void OpenSpeechEngine();
    void CloseSpeechEngine();
    void fillSpeechFonts();
    void readAloud(forms::ListBox *list);
    // TextUeberAYellow.cpp: prints text on the default printer while the window goes on;
    // printed says afterwards whether the printer took it.
    void Drucke(const QString &text, std::function<void(bool printed)> printed);

    // Sizes in twips: the design's client area, what a window's frame adds to it (the
    // outer sizes the layouts give are a framed window's), and the result panel's places.
    static constexpr int kClientWidth = 8940, kClientHeight = 8595;
    static constexpr int kChromeWidth = 105, kChromeHeight = 345;
    static constexpr int kWideWidth = 9045, kCompactWidth = 4600, kTallHeight = 8940, kShortHeight = 1125;
    static constexpr int kFrame2WideLeft = 4440, kFrame2CompactLeft = 50, kFrame2Top = -240;
    // TextUeberAWindow.cpp: the window's outer width and height (twips), as the layouts and
    // the talking browser set them.
    int outerWidth() const;
    void setOuterWidth(int twips);
    int outerHeight() const;
    void setOuterHeight(int twips);

protected:
    void load() override;
    bool queryUnload(forms::UnloadReason reason) override;
    void keyDown(forms::KeyArgs &k) override; // TextUeberAWindow.cpp

private:
    // The German and the foreign source frames.
    void makeSources();
    // The bottom row of the left side: speech buttons, hiding, closing, the speed slider.
    void makeBottomRow();
    // The result panel on the right.
    void makeResultPanel();
    // The parts outside the visible area.
    void makeHiddenParts();
    // The country frame over the result panel.
    void makeCountryFrame();
    void wireWindow();    // TextUeberAWindow.cpp
    void wireYellow();    // TextUeberAYellow.cpp
    void wireLanguages(); // TextUeberALanguages.cpp
    void wirePasses();    // TextUeberAPass.cpp
    // Text preparation, the word split and stepping through the words.
    void wireWordSplit();
    // The single-word fields, their lookups and the reading after a pass.
    void wireLookups();
    // The pace, "Stop", the voice-tag head lines and the result lists.
    void wirePaceAndResults();
    void wireSpeech();    // TextUeberASpeech.cpp

    // TextUeberAWindow.cpp: "&Beenden" (speech control closed, window unloaded), and the
    // four layouts of the picture clicks.
    void closeWindow();
    void layoutCompact();
    void layoutWide();
    void layoutShort();
    void layoutTall();
    // TextUeberALanguages.cpp: a language pair chosen (row of the country frame), the
    // country frame closed as its "X" does, a word list opened in the text editor.
    void chooseLanguage(int row);
    void closeCountryFrame();
    void openWordList(const QString &fileName);
    // TextUeberAYellow.cpp
    void copyYellow();
    void printYellow();
    void saveGast();

    // The outer size the layouts last gave (the client area is whole pixels, so it cannot
    // always hold the outer size less the frame exactly).
    int m_outerWidth = kWideWidth;
    int m_outerHeight = kTallHeight;

    // --- TextUeberAPass.cpp ---
    // The working copies' texts as the tables and the split see them (Text1DD and Text1EE
    // show them; a text field would turn a lone CR into a line break of its own).
    QString m_workingGerman;
    QString m_workingForeign;
    void setWorkingCopy(bool german, const QString &text);
    void splitInto(bool german);
    void startPass(bool german);
    // The step key: after the running handler, the list takes the focus and its selection
    // moves on by one item (nothing at the last item).
    void stepDown(forms::ListBox *list);
    void singleWordChanged(bool german);
    void lookUp(bool german);
    void readAnswers(talvek::Timer *ticking);
};

} // namespace talvek::translate
