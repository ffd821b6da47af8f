// The spoken help: every control that takes the focus writes its help sentence, has it
// spoken when "Hilfe automatisch lesen !" is chosen, and shows the focus colour.

#include "morse/morse.h"

#include "common/HelpSink.h"
#include "forms/Look.h"

#include <QEvent>
#include <QFocusEvent>
#include <functional>

namespace talvek::morse {

using namespace talvek::forms;

namespace {

// The colour a control takes when it loses the focus.
struct Leave {
    enum Kind { Unchanged, ButtonFace, Rgb } kind = Unchanged;
    QRgb rgb = 0;
};
constexpr Leave unchanged{};
constexpr Leave face{Leave::ButtonFace};
constexpr Leave rgb(quint32 v) { return {Leave::Rgb, bgr(v)}; }
constexpr Leave white = rgb(0x00FFFFFF);

struct FocusHelp {
    const char *control;
    const char *sentence; // nullptr: the control says nothing (colour only)
    bool lightYellow;     // takes the focus colour
    Leave leave;
    const char *colours = nullptr; // the label that shows the colours in the control's place
};

// Every control of the window with its focus help, by the panels they belong to.
const FocusHelp kFocusHelp[] = {
    // The window: help, close, always on top, the keypad opener.
    {"hilfe2", "Kleines Hilfe-Fenster öffnen !", true, rgb(0x0080C0FF)},
    {"fensterschlissen", "Morsen und sprechen Fenster schließen", true, rgb(0x000000FF)},
    {"hilfeoptionfensterzu", "Hilfe-Options-Menü schließen", false, unchanged},
    {"framauf",
     "Eingabe über Numerische Tastatur: Strich = [Einfg], Punkt = [Entf],  Leerzeichen = [ 3 ] , Rückgängig =[ 1 ], "
     "Lesen = [ Enter ] !",
     false, unchanged},
    {"Check4", nullptr, true, face},
    // The browser menu.
    {"Alphabet", "Morsealphabet öffnen ", true, face},
    {"befehlebutt", "Morse Befehle öffnen !", true, rgb(0x0080C0FF)},
    {"browserZu", "Webbrowser schließen, zu", true, face},
    {"LOESCHEN", "Webbrowser markierter Text löschen", true, face},
    {"fx", "Favoriten Fenster schließen !", true, face},
    {"menuezu", "Webbrowser Menü schließen, zu", true, rgb(0x00C0C0FF)},
    {"play1", "Webbrowser Play vorlesen", true, face},
    {"ausdrucken", "Webbrowser ausdrucken", true, face},
    {"nachoben", "Webbrowser nach oben scrollen  ", true, face},
    {"play2Alles", "Webbrowser play 2 vorlesen", true, face},
    {"nachunten", "Webbrowser nach unten scrollen ", true, face},
    {"play1Stop", "Webbrowser stoppt das sprechen", true, face},
    {"Command12",
     "Morse-Button: Über die Linke-Maus-Taste kann ein Punkt gemacht werden, über die Rechte-Maus-Taste ein Strich ! "
     "Das Leerzeichen erfolgt automatisch.",
     true, white},
    {"enter1", "Webbrowser Enter-Taste", true, face},
    {"rueggaengig", "Webbrowser Rückgängig", true, face},
    {"anfang", "Webbrowser Home-Seite öffnen", true, face},
    // Scanning stops and the favourites.
    {"azu", "Maus auf Webbrowser Morsefeld setzen, Ende automatische Auswahl 3", true, face},
    {"auswahl2zu", "Automatische Auswahl 2 anhalten", true, rgb(0x00E0E0E0)},
    {"auswahl4", nullptr, true, face},
    {"auswahlhoch", "Favoriten-Liste aufwärts", true, face},
    {"auswahlrunter", "Favoriten-Liste abwärts", true, face},
    // The Morse key, the symbol buttons, the options frame.
    {"mausLR",
     "Linke-Maus-Taste ein Punkt, Rechte-Maus-Taste ein Strich ! Das Leerzeichen erfolgt automatisch. Mit dem rechten "
     "Schieberegler kann die Geschwindigkeit eingestellt werden. ",
     true, white},
    {"punkt1", "Morsezeichen Punkt", true, white},
    {"strich", "Morsezeichen Strich", true, white},
    {"rueck", "Morsezeichen rückgängig machen", true, face},
    {"leer", "Gelbes Morsezeichen Feld löschen !", true, face},
    {"Command3", "Liste löschen !", true, face},
    {"Check1", "Punkt Piepton Ein und Aus !", true, face},
    {"Check2", "Strich Piepton Ein und Aus!", true, face},
    {"Check3", "Leerzeichen Piepton Ein und Aus!", true, face},
    {"HScroll1", "Übersetzung-Geschwindigkeit:", true, face, "SpeedLabel"},
    {"HScroll2", "Leerzeichen Geschwindigkeit:", true, face, "Label1"},
    {"HScroll3", "Automatische-Auswahl:", true, face, "Label5"},
    // The three-button panel.
    {"Command5", "Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !", true, white},
    {"Command6", "Manuelle Eingabe Drei Tasten Maus schließen!", false, unchanged},
    {"dreitastmaus",
     "Manuelle Eingabe über die Tastatur oder über eine Drei-Tasten-Maus ! Linke-Maustaste macht ein Punkt. "
     "Rechte-Maustaste ein Strich. Das Leerzeichen wird mit der Mittleren-Maustaste gemacht. Zwei Sekunden nach dem "
     "Leerzeichenklick wird der gemorst Text übersetzt oder Sie beenden den Übersetzungsstart mit der Linken oder "
     "Rechten-Maustaste. ",
     true, white},
    // The fields, the one-key button and the beep switches.
    {"Text1", "Morse Code Feld ", false, unchanged},
    {"Text1Be",
     "Befehlsfeld : [xzent] = Zentrale-Empfangs-Einheit öffnen, [xsend ] = Sende-Einheit öffnen, [empf]= "
     "Empfangs-Einheit Fenster öffnen, [wba] = In Browser Adresse schreiben, [wb7z] = Webbrowser öffnen, [wbx] = "
     "Webbrowser schließen, [tra] = Translator Menü Deutsch-Englisch aktivieren und öffnen!",
     false, unchanged},
    {"Text6", "Morse Code Feld:Zeichen Rückgängig machen 3 Sekunden linke Maustaste gedrückt halten", false, unchanged},
    {"Text9", nullptr, true, white},
    {"eintaste",
     "Mit 1-Taste steuerbar [ Linke-Maus-Taste ] . Einmal Klick macht ein Punkt. Doppelklick  macht ein Strich! "
     "Leerzeichen folgt automatisch !",
     true, white},
    {"tonan", "Piepton Ein !", true, face},
    {"Tonaus", "Piepton Aus !", true, face},
    // The collected list's column and the reading choices.
    // (collected list rows)
    {"List1", "Sammel Liste", true, rgb(0x00E0E0E0)},
    {"speichernList2", "Liste lesen !", true, rgb(0x00E0E0E0)},
    {"ausListeentfern", "Markierte Auswahl löschen", true, rgb(0x00E0E0E0)},
    {"hoch", "Markierte Auswahl hoch", true, rgb(0x00E0E0E0)},
    {"runter", "Markierte Auswahl runter", true, rgb(0x00E0E0E0)},
    // Option1's two buttons colour each other: morseCollect.cpp.
    // The letter area and the letterhead.
    // (letter rows)
    {"brief", "Brief-Textfeld öffnen, um ein Brief zu schreiben", true, rgb(0x00E0E0E0)},
    {"bzu", "Brief-Textfeld schließen", true, rgb(0x00E0E0E0)},
    {"druckL1", "Liste ausdrucken", true, rgb(0x00E0E0E0)},
    {"briefenter", "Text nach Cursor eine Zeile tiefer setzen", true, rgb(0x00E0E0E0)},
    {"einfuegen", "Text aus Zwischenablage in Brief-Textfeld einfügen", true, rgb(0x00E0E0E0)},
    {"endetexBrie", "Cursor ans Text Zeilenende setzen", true, rgb(0x00E0E0E0)},
    {"entfern", "Zeichen nach Cursor entfernen", true, rgb(0x00E0E0E0)},
    {"LEERBRIEF", "Leerzeichen einfügen rechts vom Cursor", true, rgb(0x00E0E0E0)},
    {"links", "Cursor nach links bewegen", true, rgb(0x00E0E0E0)},
    {"rechts", "Cursor nach rechts bewegen", true, rgb(0x00E0E0E0)},
    {"hochT", "Cursor nach oben bewegen", true, rgb(0x00E0E0E0)},
    {"runterT", "Cursor nach unten bewegen", true, rgb(0x00E0E0E0)},
    {"loeschText", "Brief-Textfeld löschen", true, rgb(0x00E0E0E0)},
    {"brieflesen", "Brief lesen", true, rgb(0x00E0E0E0)},
    {"textausdruck", "Brief-Textfeld mit Briefkopf ausdrucken", true, rgb(0x00E0E0E0)},
    {"textuebertragen", "Zuletzt gemorsten Text in der Liste von 2-Tastenmaus in Brief-Textfeld übernehmen.", true,
     rgb(0x00E0E0E0)},
    {"textrueck", "Rückgängig ", true, rgb(0x00E0E0E0)},
    {"zutext", "Brief-Textfeld schließen", true, rgb(0x000080FF)},
    {"kopf",
     "Kopfzeilen öffnen : Hier können Sie ihren eigenen Briefkopf verfassen und abspeichern. Briefkopf wird dann mit "
     "ausgedruckt!",
     true, rgb(0x00E0E0E0)},
    {"kopfeinlesen", "Brief-Kopf: Zuletzt gespeicherte Adresse einlesen ", true, rgb(0x00E0E0E0)},
    {"CmdSpeichern", "Brief-Kopf Adresse speichern ", true, rgb(0x00E0E0E0)},
    {"kopfzu", "Brief-Kopf schließen ", true, rgb(0x000080FF)},
    // The letterhead field takes the focus colour and keeps it.
    {"briefkopf", nullptr, true, unchanged},
    // --- the browser menu's own buttons, "WB", "WBM", the letter's line buttons, the keypad's "zu" ---
    {"webbrowser", "Webbrowser öffnen", true, face},
    {"wb1", "Webbrowser öffnen.", true, face},
    {"wbmenue1", "Webbrowser Menü ", true, face},
    {"wbadress", "In Webbrowser Adressenfeld den zuletzt geschriebenen Text einfügen und Adresse öffnen.", true, face},
    {"VOR", "Webbrowser vorwärts ", true, face},
    {"zurck1", "Webbrowser zurück", true, face},
    {"wbkopie", "Im Webbrowser markierter Text in Zwischenablage Kopieren.", true, face},
    {"wbeinfuegen", "In Webbrowser Zwischenablage einfügen.", true, face},
    {"wbfavo", "Favoritenfenster öffnen: Mit Klick Auswahl nach unten. Mit linker Maustaste schließen.", true, face},
    {"zeilemarkiren", "Textzeile nach Cursor markieren", true, rgb(0x00E0E0E0)},
    {"zeilenanfang", "Cursor an Text Zeilenanfang setzen", true, rgb(0x00E0E0E0)},
    {"zu1", "Eingabe Felder über Numerische Tastatur schließen!", false, unchanged},
    // --- the address panel (the box speaks its own text: morseAddresses.cpp) ---
    {"adressenfenster", "Adressen-Menü mit  Favoriten Auswahlfeld öffnen", true, face},
    {"kanal1", nullptr, true, face},
    {"kanal2", "In Adressenfeld von Kanal 2 schreiben !", true, face},
    {"sendekanal", "In Sende-Einheit ins Adressenfeld Adresse Schicken !", true, face},
    {"leseK1", "Kanal 1 lesen !", true, face},
    {"leseK1Stop", "Kanal 1 lesen stoppen !", true, face},
    {"leseK2", "Kanal 2 lesen !", true, face},
    {"leseK2Stop", "Kanal 2 lesen stoppen !", true, face},
    {"alsg", "Als Gast senden !", true, face},
    {"alsu1", "Als User1 senden !", true, face},
    {"alsu2", "Als User2 senden !", true, face},
    {"foto1",
     "Die Adresse im Adressen-Favoriten-Feld an die Zentralen- Empfangs-Einheit-Fotoadresse übertragen um das "
     "vorhanden Foto zu öffnen.",
     true, face},
    {"fotozu", "Foto Ansicht schließen ", true, face},
    {"adresspeicher", "Adresse im Adressen-Favoriten-Feld Speichern", true, face},
    {"laden", "Favoriten Laden", true, face},
    {"oeffneadress", "Favoriten Textseite öffnen ", true, face},
    {"adressenzu", "Adressen Menü schließen, !", true, face},

    // --- scanning, "WB-Tabulator" and the translator menu ---
    {"tabulatorForm",
     "Automatische Auswahl 1: Geschwindigkeitseinstellung über den Schieberegler! Mit rechtem Mausklick Ihre Auswahl "
     "Aktiviren!",
     true, rgb(0x00C0C0C0)},
    {"tabFormWB", "Automatische Auswahl 3: Mit rechtem Mausklick Ihre Auswahl Aktiviren!", true, face},
    {"TS", "Automatische-Auswahl Stoppen", true, face},
    {"zurueckmaus2", "Automatische Auswahl 1 beenden", true, rgb(0x00C0C0C0)},
    {"tabulatorM", "Webbrowser Tabulator Steuerung ", true, face},
    {"translater", "Translator Menü Deutsch-Englisch aktivieren und öffnen !", true, face},
    {"TransZu", "Translator Menü schließen!", false, unchanged},
};

const QString kFrame3Help = QStringLiteral("Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !");

// Focus in and out of a widget that is no control of the forms layer (a slider), with the
// controls' rule: leaving and coming back with the whole window is no change of focus.
class FocusWatch : public QObject {
public:
    FocusWatch(QWidget *w, std::function<void()> in, std::function<void()> out)
        : QObject(w), m_in(std::move(in)), m_out(std::move(out))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn) {
            if (m_silentOut)
                m_silentOut = false;
            else
                safe(m_in)();
        } else if (e->type() == QEvent::FocusOut) {
            m_silentOut = detail::silentFocusOut(static_cast<QFocusEvent *>(e)->reason());
            if (!m_silentOut)
                safe(m_out)();
        }
        return false;
    }

private:
    std::function<void()> m_in, m_out;
    bool m_silentOut = false;
};

template <class C>
bool onFocus(Form &f, QWidget *w, const std::function<void()> &in, const std::function<void()> &out)
{
    auto *c = qobject_cast<C *>(w);
    if (!c)
        return false;
    f.on(c, &C::GotFocus, in);
    f.on(c, &C::LostFocus, out);
    return true;
}

void connectFocus(Form &f, QWidget *w, const std::function<void()> &in, const std::function<void()> &out)
{
    if (onFocus<CommandButton>(f, w, in, out) || onFocus<CheckBox>(f, w, in, out)
        || onFocus<OptionButton>(f, w, in, out) || onFocus<TextBox>(f, w, in, out)
        || onFocus<MultiLineTextBox>(f, w, in, out) || onFocus<ListBox>(f, w, in, out)
        || onFocus<ComboBox>(f, w, in, out))
        return;
    new FocusWatch(w, in, out);
}

} // namespace

void morse::wireHelp()
{
    for (const FocusHelp &row : kFocusHelp) {
        QWidget *w = control(QString::fromUtf8(row.control));
        if (!w)
            continue;
        QWidget *coloured = row.colours ? control(QString::fromUtf8(row.colours)) : w;
        const QString sentence = row.sentence ? QString::fromUtf8(row.sentence) : QString();
        // The sentence is also the control's accessible description: screen readers find it.
        if (!sentence.isEmpty()) {
            if (Control *c = Control::of(w))
                c->setHelp(sentence);
            else
                w->setAccessibleDescription(sentence);
        }
        const auto in = [this, sentence, coloured, yellow = row.lightYellow] {
            if (!sentence.isEmpty()) {
                common::ShowHelpText(sentence);
                SpeakHelpIfAuto();
            }
            if (yellow && coloured)
                setBackColor(coloured, colors::LightYellow);
        };
        const auto out = [coloured, leave = row.leave] {
            if (!coloured || leave.kind == Leave::Unchanged)
                return;
            setBackColor(coloured, leave.kind == Leave::ButtonFace ? buttonFace() : leave.rgb);
        };
        connectFocus(*this, w, in, out);
    }

    // The three-button frame speaks on a click and writes its sentence on a move over it.
    Control::of(Frame3)->setHelp(kFrame3Help);
    on(Frame3, &Frame::Click, [this] {
        common::ShowHelpText(kFrame3Help);
        SpeakHelpIfAuto();
    });
    on(Frame3, &Frame::MouseMove, [] { common::ShowHelpText(kFrame3Help); });

    // The end of the three-button panel's loop hands the focus back to its text field.
    on(dreimauszu, &CommandButton::GotFocus, [this] { Text9->setFocus(Qt::TabFocusReason); });
}

} // namespace talvek::morse
