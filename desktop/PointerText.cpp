#include "desktop/PointerText.h"
#include "desktop/X11.h"
#include "files/LoadedLibrary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace talvek::desktop {

QString pointerTextShown(const QString &raw)
{
    QString t = raw;
    for (QChar &ch : t)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = QLatin1Char(' ');
    if (t.size() > 99)
        t.truncate(t.at(98).isHighSurrogate() ? 98 : 99);
    return t;
}

namespace {

// libatspi (with GObject, which it brings) is loaded by the worker when the reader is first
// opened, not linked: no program's start pays for its libraries.
struct Atspi {
    decltype(&::atspi_init) init = nullptr;
    decltype(&::atspi_set_main_context) setMainContext = nullptr;
    decltype(&::atspi_set_timeout) setTimeout = nullptr;
    decltype(&::atspi_get_desktop) getDesktop = nullptr;
    decltype(&::atspi_accessible_get_child_count) childCount = nullptr;
    decltype(&::atspi_accessible_get_child_at_index) childAt = nullptr;
    decltype(&::atspi_accessible_get_process_id) processId = nullptr;
    decltype(&::atspi_accessible_get_component_iface) component = nullptr;
    decltype(&::atspi_accessible_get_name) name = nullptr;
    decltype(&::atspi_component_contains) contains = nullptr;
    decltype(&::atspi_component_get_accessible_at_point) accessibleAt = nullptr;
    decltype(&::g_object_ref) ref = nullptr;
    decltype(&::g_object_unref) unref = nullptr;
};

// The library, loaded on the first call; nullptr where it is missing or lacks a function.
const Atspi *atspiLibrary()
{
    static const Atspi *const loaded = []() -> const Atspi * {
        files::LoadedLibrary library("libatspi.so.0", RTLD_LAZY | RTLD_LOCAL);
        auto a = std::make_unique<Atspi>();
        library.resolve(a->init, "atspi_init");
        library.resolve(a->setMainContext, "atspi_set_main_context");
        library.resolve(a->setTimeout, "atspi_set_timeout");
        library.resolve(a->getDesktop, "atspi_get_desktop");
        library.resolve(a->childCount, "atspi_accessible_get_child_count");
        library.resolve(a->childAt, "atspi_accessible_get_child_at_index");
        library.resolve(a->processId, "atspi_accessible_get_process_id");
        library.resolve(a->component, "atspi_accessible_get_component_iface");
        library.resolve(a->name, "atspi_accessible_get_name");
        library.resolve(a->contains, "atspi_component_contains");
        library.resolve(a->accessibleAt, "atspi_component_get_accessible_at_point");
        library.resolve(a->ref, "g_object_ref");
        library.resolve(a->unref, "g_object_unref");
        if (!library.complete())
            return nullptr;
        library.keep();
        return a.release(); // with the library, to the end of the process
    }();
    return loaded;
}

// The library's functions; only called once it is loaded (the worker's atspiUp).
const Atspi &atspi() { return *atspiLibrary(); }

// Milliseconds an accessible object may take to answer one call.
constexpr int kCallTimeoutMs = 300;
// A resting pointer over the same window is asked again this often (the text there may
// change); a moving one at every pass.
constexpr auto kRequery = std::chrono::milliseconds(500);

// The text a control of this program shows, as the window system keeps it for a window:
// the caption of a label or button, the text of a field, the title of a window.
QString ownText(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // A button too small for its caption shows a mark and keeps the caption as its name.
            if (!b->accessibleName().isEmpty())
                return b->accessibleName();
            QString t = b->text();
            // The access-key marker is not part of what is read.
            return t.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        }
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->echoMode() == QLineEdit::Normal ? e->text() : QString();
        if (auto *e = qobject_cast<QPlainTextEdit *>(w))
            return e->toPlainText();
        if (auto *e = qobject_cast<QTextEdit *>(w))
            return e->toPlainText();
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return g->title();
        if (w->isWindow())
            return w->windowTitle();
    }
    return QString();
}

// Sets org.a11y.Status IsEnabled on the session bus; returns its former value (nullopt
// when the bus or the accessibility service does not answer).
std::optional<bool> setAccessibilityEnabled(DBusConnection *bus, bool on)
{
    const char *iface = "org.a11y.Status";
    const char *prop = "IsEnabled";
    std::optional<bool> before;
    {
        DBusMessage *m = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                      "org.freedesktop.DBus.Properties", "Get");
        dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID);
        DBusMessage *r = dbus_connection_send_with_reply_and_block(bus, m, 2000, nullptr);
        dbus_message_unref(m);
        if (!r)
            return std::nullopt;
        DBusMessageIter it, var;
        if (dbus_message_iter_init(r, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&it, &var);
            if (dbus_message_iter_get_arg_type(&var) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t b = false;
                dbus_message_iter_get_basic(&var, &b);
                before = bool(b);
            }
        }
        dbus_message_unref(r);
    }
    if (!before || *before == on)
        return before;
    DBusMessage *m = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                  "org.freedesktop.DBus.Properties", "Set");
    DBusMessageIter it, var;
    dbus_message_iter_init_append(m, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &iface);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &prop);
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "b", &var);
    dbus_bool_t value = on;
    dbus_message_iter_append_basic(&var, DBUS_TYPE_BOOLEAN, &value);
    dbus_message_iter_close_container(&it, &var);
    DBusMessage *r = dbus_connection_send_with_reply_and_block(bus, m, 2000, nullptr);
    dbus_message_unref(m);
    if (r)
        dbus_message_unref(r);
    return before;
}

template <class T>
struct Unref {
    T *p = nullptr;
    ~Unref()
    {
        if (p)
            atspi().unref(p);
    }
};

// The name of the deepest accessible object at (x, y) in the program pid, screen pixels;
// "" when the program has none there (or is not on the bus); nullopt when it does not
// answer in time.
std::optional<QString> accessibleNameAt(qint64 pid, int x, int y)
{
    Unref<AtspiAccessible> desktop{atspi().getDesktop(0)};
    if (!desktop.p)
        return QString();
    const gint apps = atspi().childCount(desktop.p, nullptr);
    bool silent = false; // a program whose process could not be told
    for (gint i = 0; i < apps; ++i) {
        Unref<AtspiAccessible> app{atspi().childAt(desktop.p, i, nullptr)};
        if (!app.p)
            continue;
        GError *err = nullptr;
        const qint64 appPid = atspi().processId(app.p, &err);
        if (err) {
            g_clear_error(&err);
            silent = true;
            continue;
        }
        if (appPid != pid)
            continue;
        const gint frames = atspi().childCount(app.p, &err);
        if (err) {
            g_clear_error(&err);
            return std::nullopt; // does not answer
        }
        for (gint f = 0; f < frames; ++f) {
            Unref<AtspiAccessible> frame{atspi().childAt(app.p, f, &err)};
            if (err) {
                g_clear_error(&err);
                return std::nullopt;
            }
            if (!frame.p)
                continue;
            Unref<AtspiComponent> comp{atspi().component(frame.p)};
            if (!comp.p)
                continue;
            const bool inside = atspi().contains(comp.p, x, y, ATSPI_COORD_TYPE_SCREEN, &err);
            if (err) {
                g_clear_error(&err);
                return std::nullopt;
            }
            if (!inside)
                continue;
            // Down to the deepest object at the point.
            AtspiAccessible *deepest = frame.p;
            atspi().ref(deepest);
            for (int depth = 0; depth < 64; ++depth) {
                Unref<AtspiComponent> c{atspi().component(deepest)};
                if (!c.p)
                    break;
                AtspiAccessible *inner = atspi().accessibleAt(c.p, x, y, ATSPI_COORD_TYPE_SCREEN, &err);
                if (err) {
                    g_clear_error(&err);
                    atspi().unref(deepest);
                    return std::nullopt;
                }
                if (!inner || inner == deepest) {
                    if (inner)
                        atspi().unref(inner);
                    break;
                }
                atspi().unref(deepest);
                deepest = inner;
            }
            gchar *name = atspi().name(deepest, &err);
            atspi().unref(deepest);
            if (err) {
                g_clear_error(&err);
                g_free(name);
                return std::nullopt;
            }
            const QString out = QString::fromUtf8(name ? name : "");
            g_free(name);
            return out;
        }
        return QString();
    }
    // It may be the one that did not answer.
    return silent ? std::nullopt : std::optional<QString>(QString());
}

// The real text source. One worker thread owns the session-bus connection and every call
// of libatspi, on a main context of its own (the GUI thread's event loop never dispatches
// the accessibility bus); the GUI thread hands it one question at a time and picks the
// answer up at a later pass.
class DesktopPointerText : public PointerText {
public:
    ~DesktopPointerText() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void open() override
    {
        m_lastAsked = {};
        m_window.reset();
        if (!onX11()) {
            m_state = State::NoX11Session;
            return;
        }
        if (!m_thread.joinable()) {
            m_state = State::Starting;
            m_thread = std::thread([this] { run(); });
        }
        {
            std::lock_guard lock(m_mutex);
            m_wantOpen = true;
            m_answer.reset();
        }
        m_wake.notify_all();
    }

    void close() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_wantOpen = false;
        }
        m_wake.notify_all();
    }

    State state() const override { return m_state; }

    std::optional<QString> textUnderPointer() override
    {
        const QPoint at = QCursor::pos();
        if (QWidget *w = QApplication::widgetAt(at))
            return ownText(w);
        // A resting pointer: the window under it is looked up again only now and then.
        const auto now = std::chrono::steady_clock::now();
        if (!m_window || at != m_windowAt || now - m_windowLookedUp >= kRequery) {
            X11PointerWindow found;
            if (!x11PointerWindow(&found))
                return std::nullopt;
            m_window = found;
            m_windowAt = at;
            m_windowLookedUp = now;
        }
        const X11PointerWindow &x = *m_window;
        if (!x.window || x.desktop)
            return QString();
        // Our own process is never asked over the bus: it would wait on itself.
        if (x.pid == 0 || x.pid == qint64(::getpid()) || m_state != State::Ready)
            return x.name;

        std::lock_guard lock(m_mutex);
        std::optional<QString> out;
        if (m_answer && m_answer->window == x.window) {
            out = m_answer->name ? *m_answer->name : x.name;
            m_answer.reset();
        }
        const Question q{x.native, x.pid, x.window};
        if (!m_question && !m_busy && (!(q == m_lastAsked) || now - m_lastAskedAt >= kRequery)) {
            m_question = q;
            m_lastAsked = q;
            m_lastAskedAt = now;
            m_wake.notify_all();
        }
        return out;
    }

private:
    struct Question {
        QPoint at;
        qint64 pid = 0;
        quint32 window = 0;
        bool operator==(const Question &o) const { return at == o.at && pid == o.pid && window == o.window; }
    };
    struct Answer {
        quint32 window = 0;
        std::optional<QString> name; // nullopt: no accessible name there; the title stands in
    };

    // The worker.
    void run()
    {
        GMainContext *context = g_main_context_new();
        g_main_context_push_thread_default(context);
        DBusConnection *session = dbus_bus_get_private(DBUS_BUS_SESSION, nullptr);
        if (session)
            dbus_connection_set_exit_on_disconnect(session, false);
        bool atspiUp = false;
        bool enabled = false;            // open() has switched the desktop's accessibility on
        // What the desktop's accessibility was before: known (the bus answered) and on. Two
        // flags, not an optional<bool>, which GCC's optimiser takes for unset.
        bool wasKnown = false, wasOn = false;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait_for(lock, std::chrono::milliseconds(200),
                            [&] { return m_quit || m_question || m_wantOpen != enabled; });
            if (m_wantOpen != enabled || m_quit) {
                const bool want = m_wantOpen && !m_quit;
                lock.unlock();
                if (want) {
                    const std::optional<bool> before = session ? setAccessibilityEnabled(session, true) : std::nullopt;
                    wasKnown = before.has_value();
                    wasOn = before.value_or(false);
                    if (wasKnown && !atspiUp && atspiLibrary()) {
                        atspi().setMainContext(context);
                        atspiUp = atspi().init() <= 1;
                        atspi().setMainContext(context);
                        atspi().setTimeout(kCallTimeoutMs, 2000);
                    }
                    m_state = wasKnown && atspiUp ? State::Ready : State::NoAccessibilityBus;
                } else if (wasKnown && !wasOn && session) {
                    setAccessibilityEnabled(session, false);
                }
                lock.lock();
                enabled = want;
                if (m_quit)
                    break;
                continue;
            }
            if (!m_question) {
                lock.unlock();
                // Signals of the accessibility registry (programs that come and go).
                if (atspiUp)
                    while (g_main_context_iteration(context, false)) {
                    }
                lock.lock();
                continue;
            }
            const Question q = *m_question;
            m_busy = true;
            m_question.reset();
            lock.unlock();
            while (g_main_context_iteration(context, false)) {
            }
            const auto began = std::chrono::steady_clock::now();
            std::optional<QString> name = accessibleNameAt(q.pid, q.at.x(), q.at.y());
            // A call that ran into the time-out may come back empty without an error: the
            // program did not answer.
            if (std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(kCallTimeoutMs))
                name.reset();
            lock.lock();
            m_busy = false;
            // A program that does not answer gives no answer: the caller keeps its text.
            if (name) {
                Answer a;
                a.window = q.window;
                if (!name->isEmpty())
                    a.name = name;
                m_answer = a;
            }
        }
        lock.unlock();
        if (session) {
            dbus_connection_close(session);
            dbus_connection_unref(session);
        }
        g_main_context_pop_thread_default(context);
        // libatspi keeps the context; it is not released.
    }

    std::atomic<State> m_state = State::NoX11Session;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_wantOpen = false;
    bool m_busy = false;
    std::optional<Question> m_question;
    std::optional<Answer> m_answer;
    Question m_lastAsked;
    std::chrono::steady_clock::time_point m_lastAskedAt;
    // The last lookup of the window under the pointer (GUI thread only).
    std::optional<X11PointerWindow> m_window;
    QPoint m_windowAt;
    std::chrono::steady_clock::time_point m_windowLookedUp;
};

} // namespace

PointerText &PointerText::real()
{
    static DesktopPointerText real;
    return real;
}

} // namespace talvek::desktop
