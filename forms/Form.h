#pragma once
// A window of the suite and the registry that creates windows on first touch.
//
//   class Form3 : public talvek::forms::Form {
//   public:
//       Form3() {
//           setCaption("   Talvek:");
//           schliessen = addButton("schließen", "&ENDE", {120, 6000, 1215, 375}, {.tab = 11});
//           on(schliessen, &CommandButton::Click, [this] { ende(); });
//       }
//   protected:
//       void load() override { ... }      // the load step, run once per creation
//   };
//
//   forms::form<Form3>().schliessen->press();   // creates Form3 (load step, not shown)
//   forms::form<Form3>().show();
//   forms::unload<Form3>();                      // next touch creates it afresh
//
// See forms/README.md for the whole picture.

#include "clock/Timer.h"
#include "forms/Controls.h"
#include "forms/Errors.h"
#include "forms/Menus.h"
#include "forms/Twips.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <typeindex>
#include <typeinfo>

class QMenuBar;

namespace talvek::forms {

class Form;

namespace detail {
Form *findForm(const std::type_index &type);
void registerForm(const std::type_index &type, Form *form);
void runLoad(Form *form);
class KeyPreviewFilter;
// Whether a window is loaded, shown or closed but still waiting for its work.
bool windowLeft();
} // namespace detail

// Why a window is being unloaded.
enum class UnloadReason {
    Code, // unload() by code, forms::unload<T>(), close() by code
    User, // the user (or the window system) closed the window
};

// Options of a control in a window's control table. Designated initialisers must keep
// this order: {.tab = 3, .tabStop = false, .tip = "...", .help = "...", .in = Frame1,
//              .index = 0, .visible = false, .enabled = false, .group = "..."}
struct Opt {
    int tab = -1;          // tab index (window-wide order); -1: after the indexed ones
    bool tabStop = true;   // false: reached by click and code only, never by Tab
    QString tip;           // tool tip
    QString help;          // help sentence (accessible description)
    QWidget *in = nullptr; // container (Frame, PictureBox); the window when null
    int index = -1;        // index in a control array ("Option1(0)"); -1: no array
    bool visible = true;
    bool enabled = true;
    QString group;         // option buttons: explicit group within the container
};

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // --- window properties ---
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &c) { setWindowTitle(c); }
    // No border and no title bar.
    void setBorderless(bool on);
    bool isBorderless() const { return m_borderless; }
    // Shown in the task bar (default) or not.
    void setShowInTaskbar(bool on);
    bool showInTaskbar() const { return m_inTaskbar; }
    // Kept above all other windows.
    void setTopmost(bool on);
    bool isTopmost() const { return m_topmost; }
    // Key preview: keyDown()/keyPress() see every key before the focused control.
    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }
    // Position (frame) and size (client area) in twips. The client area of a window with a
    // menu bar lies below the bar: the window is as much higher as the bar is.
    void setPlace(const Place &p);
    // Hides the window, moves it by d twips right and down (left and up for a negative d)
    // and shows it again when it was shown: the new place forces a repaint, which is where
    // the windows apply their always-on-top switch.
    void nudge(int d);
    Place place() const;
    // Placed in the middle of its screen when it is first shown.
    void setCenteredOnFirstShow(bool on) { m_center = on; }
    // Picture drawn at the window's top left corner, unscaled.
    void setBackgroundPicture(const QImage &img);
    // The window's shape: the picture's rectangle minus its pure white pixels.
    void setShapeFromPicture(const QImage &img);

    // --- lifecycle ---
    // Unloads the window: queryUnload(Code) may refuse (returns false); otherwise
    // unloadStep() runs, every Timer of the window stops, the window leaves the registry
    // at once and is deleted later. Safe inside the window's own handlers.
    bool unload();
    // True from the start of the unload on; the object only waits for deletion then.
    bool isUnloading() const { return m_unloading; }

    // --- controls ---
    // The control named name ("schließen", "Option1(0)"), searched in the whole window.
    template <class T = QWidget>
    T *control(const QString &name) const { return findChild<T *>(name); }
    template <class T = QWidget>
    T *control(const QString &name, int index) const
    {
        return findChild<T *>(Control::arrayName(name, index));
    }
    // The members of the control array name, by ascending index.
    template <class T = QWidget>
    QList<T *> controlArray(const QString &name) const
    {
        QList<T *> out;
        for (T *c : findChildren<T *>()) {
            Control *ctl = Control::of(c);
            if (ctl && ctl->index() >= 0 && ctl->name() == name)
                out.append(c);
        }
        std::sort(out.begin(), out.end(), [](T *a, T *b) { return Control::of(a)->index() < Control::of(b)->index(); });
        return out;
    }

    // --- building the control table (places in twips, relative to the container) ---
    CommandButton *addButton(const QString &name, const QString &caption, const Place &p, const Opt &o = {});
    Label *addLabel(const QString &name, const QString &caption, const Place &p, const Opt &o = {});
    TextBox *addTextBox(const QString &name, const QString &text, const Place &p, const Opt &o = {});
    MultiLineTextBox *addMultiLineTextBox(const QString &name, const QString &text, const Place &p, const Opt &o = {});
    ListBox *addListBox(const QString &name, const Place &p, const Opt &o = {});
    ComboBox *addComboBox(const QString &name, const Place &p, const Opt &o = {},
                          ComboBox::Style style = ComboBox::DropDown);
    CheckBox *addCheckBox(const QString &name, const QString &caption, const Place &p, const Opt &o = {});
    OptionButton *addOptionButton(const QString &name, const QString &caption, const Place &p, const Opt &o = {});
    Frame *addFrame(const QString &name, const QString &caption, const Place &p, const Opt &o = {});
    PictureBox *addPictureBox(const QString &name, const Place &p, const Opt &o = {});
    Image *addImage(const QString &name, const Place &p, const Opt &o = {});
    // A suite timer owned by the window; stops when the window is unloaded.
    talvek::Timer *addTimer(const QString &name, int intervalMs = 0, bool enabled = true);
    // Any other widget (a page view, a slider): named, placed and in the tab order like
    // the controls above. Returns w.
    template <class W>
    W *add(W *w, const QString &name, const Place &p, const Opt &o = {})
    {
        setup(w, name, p, o);
        return w;
    }
    // Puts the tab order into effect (done by itself before the load step and at show).
    void applyTabOrder();
    // Gives a control of the table another tab index (a window that keeps its tab order as
    // a table of its own sets it after building its controls).
    void setTabIndex(QWidget *control, int tab);

    // --- menu bar (forms/Menus.h) ---
    // A menu of the window's menu bar. The bar is made on the first call and lies across
    // the top of the window; from then on the client area, where the places of the window's
    // controls count from and whose size setPlace()/place() give, begins below it (controls
    // added before are moved into it). Build the menus before the control table.
    MenuItem *addMenu(const QString &name, const QString &caption);
    // The window's menu bar; null while it has none.
    QMenuBar *menuBar() const { return m_menuBar; }
    // The menu item named name (a menu or an entry of one), or null.
    MenuItem *menuItem(const QString &name) const { return findChild<MenuItem *>(name); }
    // The widget that holds the window's controls: the window itself, or the area below
    // its menu bar.
    QWidget *clientArea() const { return m_client ? m_client : const_cast<Form *>(this); }

    // Connects a handler that never lets an exception out (continue after error).
    template <class Sender, class Signal, class F>
    QMetaObject::Connection on(Sender *sender, Signal signal, F fn)
    {
        return connect(sender, signal, this, safe(std::move(fn)));
    }

    // Held while one of the window's handlers waits in a nested event loop (a transfer that
    // yields): the window, closed meanwhile, goes only when the last hold has ended and it
    // has nothing more queued (waitsForWork()). Its delete is asked for once, then: a
    // second one could be dropped by the event queue. Neither the hold nor its end ends the
    // program (see endWithLastWindow()).
    class Busy {
    public:
        explicit Busy(Form &w) : m_w(w) { ++m_w.m_busyDepth; }
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        Form &m_w;
    };

signals:
    // The window has been unloaded (emitted once, before deletion).
    void unloaded();

protected:
    // Whether the closed window still has queued work that will run in its handlers, each
    // under a Busy hold, whose end lets the window go.
    virtual bool waitsForWork() const { return false; }

    // The load step (Form_Load): runs once after creation, before the window is shown.
    virtual void load() {}
    // Asked before unloading; return false to keep the window (QueryUnload's Cancel).
    virtual bool queryUnload(UnloadReason) { return true; }
    // The unload step (Form_Unload): runs once when the window is unloaded.
    virtual void unloadStep() {}
    // Key preview handlers (only while keyPreview() is on); set k.swallow to keep the
    // key from the focused control.
    virtual void keyDown(KeyArgs &) {}
    virtual void keyPress(KeyArgs &) {}
    // The resize step (Form_Resize): after every change of the client area's size, and
    // when the window is first shown.
    virtual void resized() {}

    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    // A control disabled while it has the focus gives the focus up to nobody: it is not
    // handed on to the next tab stop, whose GotFocus would run as if the user had gone there.
    bool focusNextPrevChild(bool next) override;

private:
    friend void detail::registerForm(const std::type_index &, Form *);
    friend void detail::runLoad(Form *);
    friend class detail::KeyPreviewFilter;
    friend bool detail::windowLeft();

    bool unloadFor(UnloadReason reason);
    int m_busyDepth = 0;
    bool m_deletePending = false; // closed, it waits for its work to end (Busy, waitsForWork())
    void setup(QWidget *w, const QString &name, const Place &p, const Opt &o);
    // The widget a control of the table is made in: Opt::in, else the client area.
    QWidget *containerOf(const Opt &o) const;
    template <class C, class Init, class... Args>
    C *addControl(QWidget *parent, const QString &name, const Place &p, const Opt &o, Init init, Args... args);
    void applyFlags();
    void previewKey(KeyArgs &k);
    // The menu bar's height in pixels (0 without one).
    int menuBarHeight() const;
    // Lays the menu bar across the top and the client area below it.
    void layoutMenuBar();

    struct TabEntry {
        QPointer<QWidget> widget;
        int tab;
        int seq;
    };
    // Every control of the table in tab order (by .tab, then those without one in order
    // of creation), focusable or not.
    QList<TabEntry> tabSequence() const;
    // The first control after from in tab order (wrapping round) that Tab could reach now.
    QWidget *nextTabStopAfter(const QWidget *from) const;
    // Alt + a label's access key: the focus goes on to the next tab stop after the label.
    bool labelAccessKey(const QKeyEvent *e);
    QList<TabEntry> m_tabEntries;
    bool m_tabDirty = false;
    int m_seq = 0;
    bool m_registered = false;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_querying = false;
    bool m_keyPreview = false;
    bool m_borderless = false;
    bool m_inTaskbar = true;
    bool m_topmost = false;
    bool m_center = false;
    bool m_shownOnce = false;
    QImage m_background;
    QMenuBar *m_menuBar = nullptr;
    QWidget *m_client = nullptr;
    int m_barHeight = 0; // the menu bar's height the window's size was last set for
};

// The window of class T: created on first touch (constructor, then the load step,
// not shown), the same object on every later touch until it is unloaded.
template <class T>
T &form()
{
    static_assert(std::is_base_of_v<Form, T>, "forms::form<T>() needs a Form");
    if (Form *f = detail::findForm(typeid(T)))
        return *static_cast<T *>(f);
    T *f = new T();
    detail::registerForm(typeid(T), f);
    detail::runLoad(f);
    return *f;
}

// Whether the window of class T exists (touching it would not create it).
template <class T>
bool isLoaded()
{
    return detail::findForm(typeid(T)) != nullptr;
}

// Unloads the window of class T if it exists; a window that does not exist is left alone.
// Returns false only when the window refused.
template <class T>
bool unload()
{
    if (Form *f = detail::findForm(typeid(T)))
        return f->unload();
    return true;
}

// Shows the window of class T, creating it first if needed.
template <class T>
T &show()
{
    T &f = form<T>();
    f.show();
    return f;
}

// Every window that exists, in order of creation.
QList<Form *> loadedForms();
// Deletes every window at once, without unload steps (end of a test or of the process).
void destroyAllForms();

// How the program ends by its windows. By default the forms layer ends no program, however
// many windows close or finish their work: a program ends by its own end command (the
// suite's programs switch Qt's own end at the last window closed off, see common::
// startProgram). endWithLastWindow() makes it end with its last window instead:
// each time a window goes, its event loop ends (with 0) once no window is loaded, none
// is shown and none closed still waits for its work (a Busy hold, waitsForWork()), so a
// window closed with sends on their way keeps the program until they have gone. Qt's own
// end at the last window closed, which counts shown windows only, is switched off with it.
void endWithLastWindow(bool on = true);
bool endsWithLastWindow();

} // namespace talvek::forms
