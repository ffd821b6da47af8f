#include "desktop/X11.h"
#include "desktop/X11Connection.h"
#include "desktop/Pointer.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace talvek::desktop {

xcb_connection_t *x11Connection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11RootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static QHash<QByteArray, xcb_atom_t> cache;
    const QByteArray key(name);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (a != XCB_ATOM_NONE)
        cache.insert(key, a);
    return a;
}

QList<xcb_atom_t> atomList(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    QList<xcb_atom_t> atoms;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!r || r->format != 32 || r->type != XCB_ATOM_ATOM)
        return atoms;
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get()));
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i)
        atoms.append(data[i]);
    return atoms;
}

// True when a window manager that follows the EWMH runs and supports the atom.
bool wmSupports(xcb_connection_t *c, xcb_atom_t what)
{
    const xcb_window_t root = x11RootWindow(c);
    Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) < 4)
        return false;
    const xcb_window_t wm = *static_cast<const xcb_window_t *>(xcb_get_property_value(check.get()));
    // The check window must exist and point at itself, or the WM is gone.
    Reply<xcb_get_property_reply_t> self(xcb_get_property_reply(
        c, xcb_get_property(c, 0, wm, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!self || self->format != 32 || xcb_get_property_value_length(self.get()) < 4
        || *static_cast<const xcb_window_t *>(xcb_get_property_value(self.get())) != wm)
        return false;
    return atomList(c, root, atom(c, "_NET_SUPPORTED")).contains(what);
}

// Sends what is queued and waits until the X server has handled it, so that a change made
// here (a pointer clip, a raise) is in force for every other program when the call returns.
void syncX(xcb_connection_t *c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The pointer clip: an active pointer grab of the application's own X connection,
// confined to an invisible input-only window that covers the rectangle and lies below
// every other window. Because the grab belongs to the application's connection and
// reports events normally (owner_events), the application's windows go on receiving the
// mouse as before. The X server holds the pointer inside the window for every kind of
// motion, warps by other programs included.
//
// Qt replaces the grab with its own while a popup (menu, combo box list) is open and
// drops it when the popup closes; the clip is then taken up again.
class X11Pointer : public QObject, public Pointer {
public:
    X11Pointer(QObject *parent, xcb_connection_t *c) : QObject(parent), m_c(c)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~X11Pointer() override
    {
        if (m_confined && x11Connection() == m_c)
            releaseCursor();
    }

    void confineCursor(const QRect &rect) override
    {
        const QRect n = toNativeRect(rect);
        const uint32_t geometry[] = {uint32_t(n.x()), uint32_t(n.y()), uint32_t(qMax(1, n.width())),
                                     uint32_t(qMax(1, n.height())), XCB_STACK_MODE_BELOW};
        if (!m_helper) {
            m_helper = xcb_generate_id(m_c);
            const uint32_t values[] = {1}; // override-redirect: no window manager frame
            xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_helper, x11RootWindow(m_c), int16_t(geometry[0]),
                              int16_t(geometry[1]), uint16_t(geometry[2]), uint16_t(geometry[3]), 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                              values);
        }
        xcb_configure_window(m_c, m_helper,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                             geometry);
        xcb_map_window(m_c, m_helper);
        m_confined = true;
        grab();
    }

    void releaseCursor() override
    {
        if (!m_confined)
            return;
        m_confined = false;
        xcb_ungrab_pointer(m_c, XCB_CURRENT_TIME);
        if (m_helper)
            xcb_unmap_window(m_c, m_helper);
        syncX(m_c);
    }

    void placeCursor(const QPoint &pos) override
    {
        const QPoint n = toNativeRect(QRect(pos, QSize(1, 1))).topLeft();
        xcb_warp_pointer(m_c, XCB_NONE, x11RootWindow(m_c), 0, 0, 0, 0, int16_t(n.x()), int16_t(n.y()));
        syncX(m_c);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_confined && event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->windowType() == Qt::Popup)
                QMetaObject::invokeMethod(this, [this] { if (m_confined) grab(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void grab()
    {
        const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                              | XCB_EVENT_MASK_POINTER_MOTION;
        Reply<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(
            m_c,
            xcb_grab_pointer(m_c, 1, m_helper, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, m_helper,
                             XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        Q_UNUSED(r); // another program holding the pointer leaves it free; nothing to report
        // (waiting for the reply has made the grab take effect)
    }

    xcb_connection_t *m_c;
    xcb_window_t m_helper = 0;
    bool m_confined = false;
};

QPointer<X11Pointer> g_pointer;

} // namespace

bool onX11()
{
    return x11Connection() != nullptr;
}

Pointer *x11Pointer()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return nullptr;
    if (!g_pointer)
        g_pointer = new X11Pointer(QCoreApplication::instance(), c);
    return g_pointer.data();
}

QRect toNativeRect(const QRect &logical)
{
    QScreen *screen = QGuiApplication::screenAt(logical.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    if (qFuzzyCompare(dpr, 1.0))
        return logical;
    const QPoint origin = screen->geometry().topLeft();
    const QPoint tl = origin + (logical.topLeft() - origin) * dpr;
    return QRect(tl, (QSizeF(logical.size()) * dpr).toSize());
}

void x11Raise(QWidget *w)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !w)
        return;
    w->window()->raise();
    syncX(c);
}

bool x11IsAbove(QWidget *w)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !w)
        return false;
    const xcb_window_t id = xcb_window_t(w->window()->winId());
    return atomList(c, id, atom(c, "_NET_WM_STATE")).contains(atom(c, "_NET_WM_STATE_ABOVE"));
}

void x11SetAbove(QWidget *w, bool above)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !w)
        return;
    const xcb_window_t id = xcb_window_t(w->window()->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    if (w->window()->isVisible() && wmSupports(c, aboveAtom)) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = id;
        ev.type = state;
        ev.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        ev.data.data32[1] = aboveAtom;
        ev.data.data32[2] = 0;
        ev.data.data32[3] = 1; // request from an ordinary application
        xcb_send_event(c, 0, x11RootWindow(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
    } else {
        // No window manager to ask: the window carries the state itself.
        QList<xcb_atom_t> atoms = atomList(c, id, state);
        atoms.removeAll(aboveAtom);
        if (above)
            atoms.append(aboveAtom);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.constData());
    }
    syncX(c);
}

QList<quint32> x11DesktopWindows()
{
    QList<quint32> found;
    xcb_connection_t *c = x11Connection();
    if (!c)
        return found;
    const xcb_window_t root = x11RootWindow(c);
    // The windows the window manager manages (they may sit in its frames), and the
    // root's own children where no window manager runs or the desktop is not managed.
    QList<xcb_window_t> candidates;
    Reply<xcb_get_property_reply_t> clients(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (clients && clients->format == 32 && clients->type == XCB_ATOM_WINDOW) {
        const auto *data = static_cast<const xcb_window_t *>(xcb_get_property_value(clients.get()));
        for (int i = 0, n = xcb_get_property_value_length(clients.get()) / 4; i < n; ++i)
            candidates.append(data[i]);
    }
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0, n = xcb_query_tree_children_length(tree.get()); i < n; ++i)
            if (!candidates.contains(children[i]))
                candidates.append(children[i]);
    }
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    for (xcb_window_t w : candidates) {
        if (!atomList(c, w, type).contains(desktopType))
            continue;
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
        if (a && a->map_state != XCB_MAP_STATE_UNMAPPED)
            found.append(w);
    }
    return found;
}

void x11SetMapped(const QList<quint32> &windows, bool mapped)
{
    xcb_connection_t *c = x11Connection();
    if (!c || windows.isEmpty())
        return;
    for (quint32 w : windows) {
        // A window that is gone gives an error reply, which is checked here and dropped.
        const xcb_void_cookie_t cookie = mapped ? xcb_map_window_checked(c, w) : xcb_unmap_window_checked(c, w);
        std::free(xcb_request_check(c, cookie));
    }
    syncX(c);
}

namespace {
QByteArray propertyBytes(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    // 4096 * 4 bytes is far more than any title the reader shows.
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr));
    if (!r || r->format != 8 || r->type != type)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

// True when w is a window that a program gave the window manager (it has WM_STATE, set by
// the window manager, or _NET_WM_PID / WM_NAME where no window manager runs).
bool isClientWindow(xcb_connection_t *c, xcb_window_t w)
{
    for (const char *name : {"WM_STATE", "_NET_WM_PID", "WM_NAME"}) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
        if (r && r->type != XCB_ATOM_NONE)
            return true;
    }
    return false;
}
} // namespace

bool x11PointerWindow(X11PointerWindow *out)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !out)
        return false;
    *out = X11PointerWindow();
    // The root's child under the pointer is the topmost top-level there (or the window
    // manager's frame around one); the program's window lies inside the frame.
    xcb_window_t w = x11RootWindow(c);
    Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr));
    if (!p)
        return false;
    out->native = QPoint(p->root_x, p->root_y);
    xcb_window_t child = p->child;
    for (int depth = 0; child != XCB_WINDOW_NONE && depth < 8; ++depth) {
        if (isClientWindow(c, child)) {
            out->window = child;
            break;
        }
        Reply<xcb_query_pointer_reply_t> inner(xcb_query_pointer_reply(c, xcb_query_pointer(c, child), nullptr));
        if (!inner)
            break;
        child = inner->child;
    }
    if (!out->window)
        return true;
    Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(
        c, xcb_get_property(c, 0, out->window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
        out->pid = *static_cast<const quint32 *>(xcb_get_property_value(pid.get()));
    const QByteArray utf8 = propertyBytes(c, out->window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
    out->name = !utf8.isEmpty() ? QString::fromUtf8(utf8)
                                : QString::fromLatin1(propertyBytes(c, out->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    out->desktop = atomList(c, out->window, atom(c, "_NET_WM_WINDOW_TYPE")).contains(atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP"));
    return true;
}

} // namespace talvek::desktop
