#include "forms/Form.h"
#include "forms/Look.h"
#include "forms/Region.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <map>

namespace talvek::forms {

namespace detail {

namespace {
struct Registry {
    std::map<std::type_index, Form *> byType;
    QList<Form *> order;
    QList<Form *> all; // every window object, loaded or not, until it is deleted
};

// The program ends with its last window (endWithLastWindow()).
bool g_endWithLastWindow = false;

Registry &registry()
{
    static Registry r;
    return r;
}

void unregisterForm(Form *f)
{
    Registry &r = registry();
    for (auto it = r.byType.begin(); it != r.byType.end(); ++it) {
        if (it->second == f) {
            r.byType.erase(it);
            break;
        }
    }
    r.order.removeAll(f);
}
} // namespace

Form *findForm(const std::type_index &type)
{
    Registry &r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

bool windowLeft()
{
    const Registry &r = registry();
    if (!r.order.isEmpty())
        return true;
    for (const Form *f : r.all)
        if (f->isVisible() || f->m_deletePending)
            return true;
    return false;
}

namespace {
// A window has gone: in a program that ends with its last window, the end is checked once
// the event loop comes back (a window made in the same step keeps the program). Windows
// deleted after the event loop has ended (destroyAllForms() at the end) ask for nothing.
void windowGone()
{
    if (!g_endWithLastWindow || !QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (g_endWithLastWindow && !windowLeft() && QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
} // namespace

void registerForm(const std::type_index &type, Form *form)
{
    Registry &r = registry();
    r.byType[type] = form;
    r.order.append(form);
    form->m_registered = true;
}

void runLoad(Form *form)
{
    form->applyTabOrder();
    if (form->m_loaded)
        return;
    form->m_loaded = true;
    step([&] { form->load(); });
}

// Gives windows with key preview every key before the focused control. Installed on the
// application; a key that Qt passes on to the parents of an ignoring control is seen once.
class KeyPreviewFilter : public QObject {
public:
    static void ensure()
    {
        static KeyPreviewFilter *filter = nullptr;
        if (!filter && qApp) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress) {
            if (t == QEvent::KeyRelease)
                m_last = nullptr;
            return false;
        }
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // The same key on its way up to the parents. Events may share an address (one on
        // the stack after another, as Shift and then F3), so the key and its time count too.
        const auto *ke = static_cast<QKeyEvent *>(e);
        if (e == m_last && ke->key() == m_lastKey && ke->timestamp() == m_lastTime && m_lastReceiver
            && w->isAncestorOf(m_lastReceiver))
            return m_lastSwallowed;
        m_last = e;
        m_lastKey = ke->key();
        m_lastTime = ke->timestamp();
        m_lastReceiver = w;
        m_lastSwallowed = false;
        auto *form = qobject_cast<Form *>(w->window());
        if (!form || form->m_unloading)
            return false;
        if (form->m_keyPreview) {
            KeyArgs k;
            prepareKeyArgs(k, ke);
            form->previewKey(k);
            if (k.swallow) {
                m_lastSwallowed = true;
                return true;
            }
        }
        // An Alt key that no control took as its access key: a label's may pass the focus on.
        m_lastSwallowed = form->labelAccessKey(ke);
        return m_lastSwallowed;
    }

private:
    using QObject::QObject;
    QEvent *m_last = nullptr;
    int m_lastKey = 0;
    quint64 m_lastTime = 0;
    QPointer<QWidget> m_lastReceiver;
    bool m_lastSwallowed = false;
};

} // namespace detail

QList<Form *> loadedForms() { return detail::registry().order; }

void destroyAllForms()
{
    const QList<Form *> all = detail::registry().order;
    for (Form *f : all)
        delete f;
}

void endWithLastWindow(bool on)
{
    detail::g_endWithLastWindow = on;
    if (on)
        QGuiApplication::setQuitOnLastWindowClosed(false);
}

bool endsWithLastWindow() { return detail::g_endWithLastWindow; }

// ---- Form ----

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    detail::KeyPreviewFilter::ensure();
    detail::registry().all.append(this);
    registerWindowFonts();
    useReadableSelection();
    // A window's font until it sets its own; its controls take it unless they set theirs.
    setFont(windowFont(QString::fromLatin1(kDefaultWindowFamily), kDefaultWindowPoints, false));
}

Form::~Form()
{
    if (m_registered)
        detail::unregisterForm(this);
    detail::registry().all.removeAll(this);
    detail::windowGone();
}

void Form::setBorderless(bool on)
{
    m_borderless = on;
    applyFlags();
}

void Form::setShowInTaskbar(bool on)
{
    m_inTaskbar = on;
    applyFlags();
}

void Form::setTopmost(bool on)
{
    m_topmost = on;
    applyFlags();
}

void Form::applyFlags()
{
    const bool wasVisible = isVisible();
    Qt::WindowFlags f = m_inTaskbar ? Qt::Window : Qt::Tool;
    if (m_borderless)
        f |= Qt::FramelessWindowHint;
    if (m_topmost)
        f |= Qt::WindowStaysOnTopHint;
    if (f == windowFlags())
        return;
    setWindowFlags(f); // hides the window
    if (wasVisible)
        show();
}

void Form::setBackgroundPicture(const QImage &img)
{
    m_background = img;
    update();
}

void Form::setShapeFromPicture(const QImage &img)
{
    const QRegion r = RegionFromPicture(img);
    if (r.isEmpty())
        clearMask();
    else
        setMask(r);
}

void Form::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    if (!m_background.isNull()) {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), m_background);
    }
}

void Form::nudge(int d)
{
    const bool shown = isVisible();
    hide();
    Place p = place();
    p.left += d;
    p.top += d;
    setPlace(p);
    if (shown)
        show();
}

void Form::setPlace(const Place &p)
{
    const QRect r = p.toPixels();
    move(r.topLeft());
    resize(r.width(), r.height() + menuBarHeight());
    layoutMenuBar();
}

Place Form::place() const
{
    return Place{toTwips(x()), toTwips(y()), toTwips(width()), toTwips(qMax(0, height() - menuBarHeight()))};
}

int Form::menuBarHeight() const { return m_menuBar ? m_barHeight : 0; }

void Form::layoutMenuBar()
{
    if (!m_menuBar)
        return;
    m_menuBar->setGeometry(0, 0, width(), m_barHeight);
    m_client->setGeometry(0, m_barHeight, width(), qMax(0, height() - m_barHeight));
}

MenuItem *Form::addMenu(const QString &name, const QString &caption)
{
    if (!m_menuBar) {
        const QSize client = size();
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        m_menuBar->setNativeMenuBar(false);
        // The bar keeps the desktop's menu colours whatever colour the window has (a black
        // window would give black captions on a black bar).
        m_menuBar->setPalette(desktopPalette());
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("clientArea"));
        // Controls added before the bar go into the client area, at their places.
        for (QObject *o : children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w == m_menuBar || w == m_client || w->isWindow())
                continue;
            const bool shown = !w->isHidden();
            const QRect g = w->geometry();
            w->setParent(m_client);
            w->setGeometry(g);
            w->setVisible(shown);
        }
        m_client->lower();
        m_barHeight = m_menuBar->sizeHint().height();
        resize(client.width(), client.height() + m_barHeight);
    }
    auto *item = new MenuItem(name, caption, this);
    m_menuBar->addAction(item);
    // The bar's height follows its menus; the client area keeps its size.
    if (const int h = m_menuBar->sizeHint().height(); h != m_barHeight) {
        const int clientHeight = qMax(0, height() - m_barHeight);
        m_barHeight = h;
        resize(width(), clientHeight + m_barHeight);
    }
    layoutMenuBar();
    return item;
}

void Form::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutMenuBar();
    step([&] { resized(); });
}

void Form::showEvent(QShowEvent *e)
{
    applyTabOrder();
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_center) {
            if (QScreen *s = screen()) {
                QRect r = frameGeometry();
                r.moveCenter(s->availableGeometry().center());
                move(r.topLeft());
            }
        }
    }
    QWidget::showEvent(e);
}

bool Form::focusNextPrevChild(bool next)
{
    // Qt asks this (through the parents) when the focused widget is disabled: the focus
    // would go on to the next tab stop and fire its GotFocus, as if the user had gone
    // there. Refusing makes Qt clear the focus instead; the window's own code puts it where
    // it belongs. Tab and Backtab from an enabled control go on as usual.
    if (const QWidget *f = focusWidget(); f && !f->isEnabled())
        return false;
    return QWidget::focusNextPrevChild(next);
}

bool Form::unload() { return unloadFor(UnloadReason::Code); }

bool Form::unloadFor(UnloadReason reason)
{
    if (m_unloading)
        return true;
    if (m_querying)
        return false;
    bool go = true;
    m_querying = true;
    step([&] { go = queryUnload(reason); });
    m_querying = false;
    if (!go)
        return false;
    m_unloading = true;
    step([&] { unloadStep(); });
    // Every timer of the window stops at once, even if its object lives a little longer.
    for (talvek::Timer *t : findChildren<talvek::Timer *>())
        t->setEnabled(false);
    if (m_registered) {
        detail::unregisterForm(this);
        m_registered = false;
    }
    hide();
    step([&] { emit unloaded(); });
    // A handler of the window that waits in a nested event loop, or work the window has
    // queued, still needs it: the window goes when the last of them has ended (Busy). No
    // hold on the event loop is taken for it: on Qt 6.4 the release of the last such hold
    // ends a program that ends by its own command, whatever windows it still shows. A
    // program that ends with its last window counts this one till it is gone.
    if (m_busyDepth > 0 || waitsForWork())
        m_deletePending = true;
    else
        deleteLater();
    return true;
}

Form::Busy::~Busy()
{
    if (--m_w.m_busyDepth == 0 && m_w.m_deletePending && !m_w.waitsForWork()) {
        m_w.m_deletePending = false;
        m_w.deleteLater();
    }
}

void Form::closeEvent(QCloseEvent *e)
{
    if (m_unloading || unloadFor(e->spontaneous() ? UnloadReason::User : UnloadReason::Code))
        e->accept();
    else
        e->ignore();
}

void Form::previewKey(KeyArgs &k)
{
    step([&] { keyDown(k); });
    if (!k.swallow && !k.text.isEmpty())
        step([&] { keyPress(k); });
}

// ---- building ----

void Form::setup(QWidget *w, const QString &name, const Place &p, const Opt &o)
{
    QWidget *container = containerOf(o);
    if (w->parentWidget() != container)
        w->setParent(container);
    w->setObjectName(Control::arrayName(name, o.index));
    forms::setPlace(w, p);
    if (!o.tip.isEmpty())
        w->setToolTip(o.tip);
    if (!o.help.isEmpty())
        w->setAccessibleDescription(o.help);
    if (!o.visible)
        w->hide();
    else if (container->isVisible())
        w->show(); // added to a window that is already shown
    if (!o.enabled)
        w->setEnabled(false);
    if (!o.tabStop && (w->focusPolicy() & Qt::TabFocus))
        w->setFocusPolicy(Qt::ClickFocus);
    else if (o.tabStop && o.tab >= 0 && w->focusPolicy() == Qt::NoFocus && qobject_cast<PictureBox *>(w))
        w->setFocusPolicy(Qt::StrongFocus); // a picture box with a tab index takes the focus
    m_tabEntries.append(TabEntry{w, o.tab, m_seq++});
    m_tabDirty = true;
}

QList<Form::TabEntry> Form::tabSequence() const
{
    QList<TabEntry> seq;
    for (const TabEntry &e : m_tabEntries)
        if (e.widget)
            seq.append(e);
    std::stable_sort(seq.begin(), seq.end(), [](const TabEntry &a, const TabEntry &b) {
        const bool ai = a.tab >= 0, bi = b.tab >= 0;
        if (ai != bi)
            return ai;
        if (ai && a.tab != b.tab)
            return a.tab < b.tab;
        return a.seq < b.seq;
    });
    return seq;
}

void Form::setTabIndex(QWidget *control, int tab)
{
    for (TabEntry &e : m_tabEntries)
        if (e.widget == control) {
            e.tab = tab;
            m_tabDirty = true;
        }
}

void Form::applyTabOrder()
{
    if (!m_tabDirty)
        return;
    m_tabDirty = false;
    QList<QWidget *> chain;
    for (const TabEntry &e : tabSequence())
        if (e.widget->focusPolicy() & Qt::TabFocus)
            chain.append(e.widget);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget *Form::nextTabStopAfter(const QWidget *from) const
{
    const QList<TabEntry> seq = tabSequence();
    qsizetype at = -1;
    for (qsizetype i = 0; i < seq.size() && at < 0; ++i)
        if (seq[i].widget == from)
            at = i;
    if (at < 0)
        return nullptr;
    for (qsizetype i = 1; i < seq.size(); ++i) {
        QWidget *w = seq[(at + i) % seq.size()].widget;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}

bool Form::labelAccessKey(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    for (const TabEntry &entry : tabSequence()) {
        auto *label = qobject_cast<Label *>(entry.widget.data());
        if (!label || !label->isVisible() || !label->isEnabled())
            continue;
        const QChar key = label->accessKey();
        if (key.isNull() || int(key.unicode()) != e->key())
            continue;
        if (QWidget *next = nextTabStopAfter(label))
            next->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

// A control of type C, made in its container (args go to its constructor after the
// parent), given its first text by init and set up as the control table says.
template <class C, class Init, class... Args>
C *Form::addControl(QWidget *parent, const QString &name, const Place &p, const Opt &o, Init init, Args... args)
{
    auto *c = new C(parent, args...);
    init(c);
    setup(c, name, p, o);
    return c;
}

namespace {
// The text a control starts with, given by its own setter (caption, text or title).
template <class C>
auto startText(void (C::*set)(const QString &), const QString &text)
{
    return [set, &text](C *c) { (c->*set)(text); };
}
constexpr auto noStartText = [](QWidget *) {};
} // namespace

QWidget *Form::containerOf(const Opt &o) const { return o.in ? o.in : clientArea(); }

CommandButton *Form::addButton(const QString &name, const QString &caption, const Place &p, const Opt &o)
{
    return addControl<CommandButton>(containerOf(o), name, p, o, startText(&QPushButton::setText, caption));
}

Label *Form::addLabel(const QString &name, const QString &caption, const Place &p, const Opt &o)
{
    return addControl<Label>(containerOf(o), name, p, o, startText(&QLabel::setText, caption));
}

TextBox *Form::addTextBox(const QString &name, const QString &text, const Place &p, const Opt &o)
{
    return addControl<TextBox>(containerOf(o), name, p, o, startText(&QLineEdit::setText, text));
}

MultiLineTextBox *Form::addMultiLineTextBox(const QString &name, const QString &text, const Place &p, const Opt &o)
{
    return addControl<MultiLineTextBox>(containerOf(o), name, p, o, startText(&MultiLineTextBox::setText, text));
}

ListBox *Form::addListBox(const QString &name, const Place &p, const Opt &o)
{
    return addControl<ListBox>(containerOf(o), name, p, o, noStartText);
}

ComboBox *Form::addComboBox(const QString &name, const Place &p, const Opt &o, ComboBox::Style style)
{
    // Made in the window itself; setup moves it into the client area below a menu bar.
    return addControl<ComboBox>(o.in ? o.in : this, name, p, o, noStartText, style);
}

CheckBox *Form::addCheckBox(const QString &name, const QString &caption, const Place &p, const Opt &o)
{
    return addControl<CheckBox>(containerOf(o), name, p, o, startText(&QAbstractButton::setText, caption));
}

OptionButton *Form::addOptionButton(const QString &name, const QString &caption, const Place &p, const Opt &o)
{
    return addControl<OptionButton>(containerOf(o), name, p, o, [&](OptionButton *c) {
        c->setText(caption);
        c->setGroup(o.group);
    });
}

Frame *Form::addFrame(const QString &name, const QString &caption, const Place &p, const Opt &o)
{
    return addControl<Frame>(containerOf(o), name, p, o, startText(&QGroupBox::setTitle, caption));
}

PictureBox *Form::addPictureBox(const QString &name, const Place &p, const Opt &o)
{
    return addControl<PictureBox>(containerOf(o), name, p, o, noStartText);
}

Image *Form::addImage(const QString &name, const Place &p, const Opt &o)
{
    return addControl<Image>(containerOf(o), name, p, o, noStartText);
}

talvek::Timer *Form::addTimer(const QString &name, int intervalMs, bool enabled)
{
    auto *t = new talvek::Timer(this, intervalMs, enabled);
    t->setObjectName(name);
    return t;
}

} // namespace talvek::forms
