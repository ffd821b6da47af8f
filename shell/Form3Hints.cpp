// The hub's launcher texts (Form3Hints.h). They are the system's own German texts, kept
// word for word, blanks and spelling included.

#include "shell/Form3Hints.h"

namespace talvek::shell::hub {

namespace {
// Shared middle part of kTextInfoFocus and kTextInfoHover, so a change here shows in both. It must
// stay above them: objects in one source file are initialised from top to bottom, and a use
// further up would read a string not yet constructed. It ends without a blank, which is why the
// parts appended to it begin with one.
const QString kInfoCore = QStringLiteral(
    "Derzeit stehen 4 Standartstimmen zur Auswahl! Wenn der Benutzer keine Stimme auswählt spricht das Programm "
    "mit der Standardstimme auf der Seite des Empfängers. Sie können Ihre eigene Stimme individuell einstellen wie "
    "sie beim Empfänger sprechen soll. Über die [Sende-Einheit] ist es möglich Teilnehmer anzuklingeln oder selbst "
    "angeklingelt zu werden. Mit dem [Klingeln] signalisiert man seinen Gesprächs Wunsch.");
} // namespace

// The header's extern declarations give these constants external linkage; without the include, a
// const at namespace scope would be private to this file and the launchers would not link.
// hoverHints() and focusHints() copy them into tables built on their first call, so that first
// call has to come after the constants here are initialised.
const QString kTextZentrale = QStringLiteral(
    "Die Zentrale-Empfangseinheit sucht nach neuen Textmitteilungen über Kanal 1 und 2, um diese dann automatisch "
    "vorzulesen. Die Sendeeinheit verschickt Ihre Textnachrichten. Alle weitere Programmfunktionen sind von der "
    "Zentrale aus ausführbar. So wie ein Gast-Foto laden. Weiter ist es möglich Bildschirmfotos [ 121x153 Pixel. "
    "Foto.bmp ] zu erstellen. Um diese dann mit der Sende - Einheit zu verschicken.");
// Short counterpart of kTextZentrale: writeHint() puts the long text into Label1 and passes this
// one to ShowHelpText(). wireLaunchers() also makes it the accessible description of Label10, and
// of the gast button if that has none yet.
const QString kHelpZentrale =
    QStringLiteral("Zentrale-Empfangseinheit: Alle weitere Programmfunktionen sind von hier ausführbar. ");

// For the focus of the Hilfe button; kTextInfoHover is for the mouse-over of Label8. Both run as
// opening, kInfoCore, closing sentence, and only this one ends by naming [Translator].
const QString kTextInfoFocus = QStringLiteral("Programm Erklärung: ") + kInfoCore +
                               QStringLiteral(" Das Programm eignet sich hervorragend um Fremdsprachen zu lernen dazu "
                                              "klicken Sie auf [Translator].");
const QString kTextInfoHover = QStringLiteral("Mit Klick öffnen Sie die Programm Erklärung! ") + kInfoCore +
                               QStringLiteral(" Das Programm eignet sich hervorragend um Fremdsprachen zu lernen. ");
const QString kHelpInfoFocus = QStringLiteral("Weitere Infos, und Programm Erklärungen !");
const QString kHelpInfoHover = QStringLiteral("Weitere Infos: Mit Klick öffnen Sie die Programm Erklärung!");

// Serves as both middle text and help sentence, for the mouse-over of Label11 and for the focus of
// optionLink and op.
const QString kTextOption = QStringLiteral(
    "Option:Wollen Sie das Programm künftig automatisch mit dem Web-Browser Starten ? Dann können Sie dies hier "
    "einstellen ! Oder wollen Sie Ihren eigenen Adressenfavorit speichern? Oder wollen Sie die Lautstärke einstellen? ");

const QString kTextMausTastatur = QStringLiteral(
    "Maus-Tastatur: Für Menschen entwickelt die krankheitsbedingt nur noch den Mauszeiger steuern können.  ZB. an "
    "MS-Erkrankt sind . Der Text kann über die Klickbutton mit der Maus eingegeben werden . Der Eingegeben Text kann "
    "dann an ein Fenster ihrer Wahl übertragen werden z.B. an die [Sende-Einheit] in das [Adressenfeld]. Oder in das "
    "[Textfeld] in der [Sende-Einheit]. Mit Klick auf [Sende-Einheit Textfeld:] wird der Text übertragen und "
    "gleichfalls gesendet. Vorausgesetzt der[Kontakt]- Button wurde geklickt und die Verbindung zum Internet ist "
    "Aktiv. ");
const QString kHelpMausTastaturFocus = QStringLiteral("Maus-Tastatur mit Klick öffnen:");

// Must stay above kTextMorse, which begins with it. A change here therefore alters the help
// sentence of Label34 as well as its middle text.
const QString kHelpMorse = QStringLiteral(
    "Morsen und sprechen: Hier können Sie durch morsen sprechen, oder einen Brief verfassen und ausdrucken! Wie auch "
    "mit andere Menschen über das Internet in Kommunikation treten, so wie den Webbrowser steuern!");
const QString kTextMorse =
    kHelpMorse + QStringLiteral(
                     " Das Programmfenster [Morsen + Sprechen] wurde für Menschen entwickelt, die ganzkörpergelähmt "
                     "sind und nur noch ein oder zwei Muskeln bewegen können. Das Programmfenster ist über "
                     "1-Taste-Maus oder über 2-Tasten-Maustaste, oder 3-Tasten-Maus Steuerbar! ");

const QString kTextBrowserHover = QStringLiteral(
    "[Web-Browser] Sprechender Web Browser ´Fenster zum Internet´. Es ist möglich, sich ganze Internet Seiten oder "
    "auch nur markierte Bereiche vorlesen zu lassen. Ferner können Textfelder, Links und Buttons vorgelesen werden. "
    "Mit den 6 Maus Begrenzungs-Feldern kann der Mausbereich auf der Browserseite eingeschränkt werden . Der Browser "
    "ist durch Tastenkombinationen steuerbar und daher besonders geeignet für blinde oder stark sehbehinderte "
    "Menschen. Auch die Zwischenablage kann vorgelesen werden oder zuvor verschickte oder empfangene "
    "Internetadressen [Links] öffnen lassen.");
const QString kHelpBrowserHover = QStringLiteral("Sprechender Web Browser.´Fenster zum Internet´");
// The focus of the Nein button passes this whole text to ShowHelpText() too, while the mouse-over
// of Label9 has the short kHelpBrowserHover for that.
const QString kTextBrowserFocus = QStringLiteral(
    "Sprechender Web Browser. Der Web Browser kann ganze Internet Seiten oder nur einen markierten Bereich vorlesen. "
    "Der Browser ist mit Sound Effekten ausgestattet und dadurch speziell geeignet für blinde oder stark "
    "sehbehinderte Personen. Er ist alleine durch Tastenkombinationen oder auch per Maus anhand von speziellen, "
    "vordefinierten Begrenzungsfeldern zu bedienen. ");

// Also the first part of kTextSendeEinheit, so it has to be defined first and should not end in a
// blank: the next part brings its own.
const QString kHelpSendeEinheit = QStringLiteral(
    "Sende-Einheit: Verschickt Ihre Textnachrichten an die Internetseite des Programms auf dem Nachrichten-Server. "
    "Von dort können andere Benutzer des Programms sie überall auf der Welt vorlesen lassen.");
const QString kTextSendeEinheit =
    kHelpSendeEinheit + QStringLiteral(" Soll Ihre Nachricht vorher in eine andere Sprache übersetzt werden? Das ist "
                                       "mit dem [Übersetzer] möglich, zum Beispiel von Deutsch nach Englisch.");

const QString kHelpTextUebersetzer = QStringLiteral(
    "Text-Übersetzer: Hier können Sie ein ganzen Text übersetzen und anschließend automatisch vorlesen lassen!");

// Written on mouse-over, when hilfeL1 gains the focus, and once more when it loses it, because its
// entry in focusHints() sets textsAgainOnLost.
const QString kTextHilfeF1 = QStringLiteral(
    "In jedem Fenster kann mit der [ F1 ]-Taste das Hilfe-Fenster geöffnet werden. Der Hilfetext wird angezeigt, "
    "sobald sich der Mauszeiger auf einem Klickbutton befindet Mit der [ F2 ]-Taste kann dieser Hilfetext vorgelesen "
    "werden.Mit [F3] wird das vorlesen beendet.");

const QString kTextLeseKanal1 = QStringLiteral("Lese Kanal 1.");
const QString kTextStopLesen = QStringLiteral("Stop das lesen von Kanal 1.");

const QString kTextVerstecken = QStringLiteral(
    "Fenster verstecken ! Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand ! ");
const QString kHelpVerstecken =
    QStringLiteral("Fenster verstecken:Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand !");
// The key named here must match keyDown(), where F5 opens the same homeoeffnen window as a click
// on Label41. The same holds for F4 in the two magnifier texts and F7 in kTextPicture2.
const QString kTextHomeT = QStringLiteral("Auswahlfenster: Talvek-NR und Talvek-OT Version öffnen![F5]");
const QString kTextMaus = QStringLiteral("Automatisch Mauszeiger-Text lesen [Von Externe Programme] !");
const QString kTextLupe = QStringLiteral("Bildschirmlupe öffnen. [F4]");
const QString kHelpLupe = QStringLiteral("Bildschirmlupe öffnen.[F4]");
const QString kTextF1 = QStringLiteral("Mit F1 Hilfefenster anzeigen.");
const QString kTextF2 = QStringLiteral("Mit F2 lese Ich alle Button");
const QString kTextEmpfang = QStringLiteral(" Sie befinden sich in der Empfangs- Einheit!");
const QString kHelpEmpfang = QStringLiteral("Sie befinden sich in der Empfangs- Einheit!");
// Label18 and Label40 have only a help sentence: their entries pass a null middle text, on which
// writeHint() leaves Label1 unchanged.
const QString kHelpLabel18 = QStringLiteral("Lese jetzt von Kanal 1!");
const QString kHelpKlingel = QStringLiteral("Klingel Ton Einstellung!");
const QString kTextSchliesseOption = QStringLiteral("Option Fenster schließen!");
const QString kHelpPicture12 = QStringLiteral("Stopt den Ton!");
const QString kHelpPicture13 = QStringLiteral("Extra Fenster schließen!");
const QString kTextPicture13D = QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!");
const QString kTextPicture2 = QStringLiteral("F7 Zwischenablage vorlesen:");
const QString kHelpPicture2 = QStringLiteral("Zwischenablage vorlesen:");
// Goes into Label2 both on mouse-over of Picture12 and when it is clicked.
const QString kTonStop = QStringLiteral("Ton Stop");

} // namespace talvek::shell::hub
