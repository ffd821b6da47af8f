#include "browser/OfflineGuard.h"

#include <QRandomGenerator>

namespace talvek::browser::offline_guard {

namespace {

// The page's half, in the page's own world. It takes everything it uses before any
// script of the page runs (the page may replace any built-in afterwards, in this window
// or in a frame's), and calls only what it took, through bound functions, which look
// nothing up when called:
// - the constructors of peer connections become ones that make the engine's connection
//   only while the switch is off, throw "NotAllowedError" while it is on, and keep each
//   connection made (as a weak reference, with the close of its window);
// - a window of this origin that the page can reach (a frame's first, empty window is
//   there before its document is loaded, and the engine runs no script in it until
//   later) is guarded the same way before the page can use it: where a frame is put into
//   the document (at once, and before the parser runs the next script), where a frame's
//   window, document or picture is asked for, where a window is opened or a document is
//   written, and in every shadow tree;
// - the switch reaches it from the control half (below) as an event on an element that
//   only the two halves hold: the control half hands its element over while the document
//   is being made, before any script of the page, so no page can listen, stop or send.
// Going offline closes every connection kept, whichever window made it.
const char kPageScript[] = R"JS(
(function pageHalf(offline, handover, nested) {
  'use strict';
  // A window the document that reached it first has guarded already (a frame's or a
  // popup's first window, which the next document of its origin takes over with all the
  // page may have changed in it): the guard there holds, and nothing of this window can be
  // trusted, so this half leaves it alone. Only the language's own delete tells.
  var found = window.RTCPeerConnection;
  if (typeof found === 'function') {
    try { delete window.RTCPeerConnection; } catch (e) { return; }
    window.RTCPeerConnection = found;
  }
  var F = Function.prototype, uncurry = F.bind.bind(F.call), sourceOf = uncurry(F.toString);
  var O = Object, describe = O.getOwnPropertyDescriptor, define = O.defineProperty,
      ownNames = O.getOwnPropertyNames, create = O.create;
  var construct = Reflect.construct, apply = Reflect.apply;
  var Exception = DOMException, Observer = MutationObserver;
  var listen = uncurry(EventTarget.prototype.addEventListener);
  var observe = uncurry(Observer.prototype.observe);
  var lengthOf = uncurry(describe(window, 'length').get);
  var viewOf = uncurry(describe(Document.prototype, 'defaultView').get);
  var relatedOf = uncurry(describe(MouseEvent.prototype, 'relatedTarget').get);
  var Ref = typeof WeakRef === 'function' ? WeakRef : null;
  var deref = Ref ? uncurry(Ref.prototype.deref) : null;
  var Seen = WeakSet, seen = new Seen(), isSeen = uncurry(Seen.prototype.has), see = uncurry(Seen.prototype.add);
  var kept = create(null), closers = create(null), count = 0, nestedFollows = create(null), nestedCount = 0;
  function attempt(step, a, b, c) { try { return step(a, b, c); } catch (e) { return undefined; } }
  function deed(value) { var d = create(null); d.value = value; d.writable = true; d.enumerable = false; d.configurable = false; return d; }

  function compact() {
    var k = create(null), c = create(null), n = 0;
    for (var i = 0; i < count; i++)
      if (!Ref || deref(kept[i]) !== undefined) { k[n] = kept[i]; c[n] = closers[i]; n++; }
    kept = k; closers = c; count = n;
  }
  function keep(pc, close) {
    if (count >= 64 && (count & 63) === 0) compact();
    kept[count] = Ref ? new Ref(pc) : pc;
    closers[count] = close;
    count++;
  }
  function closeAll() {
    for (var i = 0; i < count; i++) {
      var pc = Ref ? deref(kept[i]) : kept[i];
      if (pc !== undefined) attempt(closers[i], pc);
    }
    kept = create(null); closers = create(null); count = 0;
  }
  function follow(on) {
    offline = on;
    if (on) closeAll();
    for (var i = 0; i < nestedCount; i++) attempt(nestedFollows[i], on);
  }

  function guarded(original) {
    var proto = original.prototype, close = uncurry(proto.close);
    var connection = function RTCPeerConnection() {
      if (offline) throw new Exception('Offline: keine Verbindungen', 'NotAllowedError');
      var pc = construct(original, arguments, new.target || original);
      keep(pc, close);
      return pc;
    };
    var statics = ownNames(original);
    for (var i = 0; i < statics.length; i++) {
      var own = statics[i];
      if (own !== 'length' && own !== 'name' && own !== 'prototype' && own !== 'arguments' && own !== 'caller')
        attempt(define, connection, own, describe(original, own));
    }
    var p = create(null);
    p.value = proto; p.writable = false; p.enumerable = false; p.configurable = false;
    define(connection, 'prototype', p);
    attempt(define, proto, 'constructor', deed(connection));
    return connection;
  }
  function guardConstructors(w) {
    var names = ['RTCPeerConnection', 'webkitRTCPeerConnection'], before = null, made = null;
    for (var n = 0; n < 2; n++) {
      var d = describe(w, names[n]);
      if (!d || typeof d.value !== 'function') continue;
      if (d.value !== before) { before = d.value; made = guarded(before); }
      var onWindow = deed(made);
      onWindow.enumerable = !!d.enumerable;
      define(w, names[n], onWindow);
    }
  }

  // Every window of this origin below w, now.
  function walk(w) {
    var n = attempt(lengthOf, w) | 0;
    for (var i = 0; i < n; i++) attempt(function () { guardWindow(w[i]); });
  }
  // Frames put into root (a window's document or a shadow tree) are guarded at once where
  // a script puts them (the insertion's event, heard at the window or the shadow tree),
  // and before the parser runs the next script where the parser does (the observer).
  function watch(w, target, root) {
    var changed = function () { walk(w); };
    listen(target, 'DOMNodeInserted', changed, true);
    var options = create(null); options.childList = true; options.subtree = true;
    attempt(function () { observe(new Observer(changed), root, options); });
  }
  function wrapGetter(proto, prop, after) {
    var d = describe(proto, prop);
    if (!d || !d.get || !d.configurable) return;
    var get = uncurry(d.get), g = create(null);
    g.get = function () { var v = get(this); attempt(after, v, this); return v; };
    g.enumerable = d.enumerable; g.configurable = false;
    define(proto, prop, g);
  }
  function wrapMethod(holder, prop, after) {
    var d = describe(holder, prop);
    if (!d || typeof d.value !== 'function' || !d.configurable) return;
    var method = d.value, m = deed(function () {
      var v = apply(method, this, arguments);
      attempt(after, v, this);
      return v;
    });
    m.enumerable = d.enumerable;
    define(holder, prop, m);
  }
  function windowOfDocument(doc) { return doc ? viewOf(doc) : null; }

  // A window of this origin without a guard of its own yet gets one that lives in it: this
  // half, run there before the page can touch it, so that it follows the switch as long as
  // the window does (also once this document is gone, as a popup outlives its opener), told
  // by this half and by the control half of the next document there. Where the page's rules
  // forbid running it there, this half guards the window itself.
  function guardWindow(w) {
    var doc;
    try { doc = w && w.document; } catch (e) { return; } // another origin: guarded where it is loaded
    if (!doc || isSeen(seen, doc)) return;
    see(seen, doc);
    if (w !== window) {
      var follows = attempt(function () {
        return w.eval('(' + sourceOf(pageHalf) + ')(' + offline + ", '" + handover + "', true)");
      });
      if (typeof follows === 'function') {
        nestedFollows[nestedCount++] = follows;
        return;
      }
    }
    attempt(guardConstructors, w);
    var frameWindow = function (v) { guardWindow(v); };
    var frameDocument = function (v) { guardWindow(windowOfDocument(v)); };
    var types = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement', 'HTMLEmbedElement'];
    for (var t = 0; t < 4; t++)
      attempt(function (type) {
        var proto = describe(w, type).value.prototype;
        wrapGetter(proto, 'contentWindow', frameWindow);
        wrapGetter(proto, 'contentDocument', frameDocument);
        wrapMethod(proto, 'getSVGDocument', frameDocument);
      }, types[t]);
    attempt(wrapMethod, w, 'open', frameWindow);
    attempt(function () {
      var proto = describe(w, 'Document').value.prototype;
      var written = function (v, d) { walk(windowOfDocument(d) || w); };
      wrapMethod(proto, 'write', written);
      wrapMethod(proto, 'writeln', written);
    });
    attempt(function () {
      wrapMethod(describe(w, 'Element').value.prototype, 'attachShadow', function (root) { watch(w, root, root); });
    });
    attempt(function () { watch(w, w, doc); });
    attempt(function () { listen(w, 'load', function () { walk(w); }, true); });
    walk(w);
  }

  // The switch, from the control half: by the element it handed over, or by the one this
  // half handed to it where the control half ran first.
  var own = document.createElement('span');
  var hear = function (target) {
    listen(target, 'talvek-offline', function () { follow(true); }, false);
    listen(target, 'talvek-online', function () { follow(false); }, false);
  };
  hear(own);
  listen(window, handover + '-control', function (e) { var el = relatedOf(e); if (el) hear(el); }, true);
  var init = create(null); init.relatedTarget = own;
  window.dispatchEvent(new MouseEvent(handover + '-page', init));
  guardWindow(window);
  return nested ? follow : undefined;
})(OFFLINE, HANDOVER);
)JS";

// The control half, in a world of its own that no page reaches. It holds the switch's
// current mark (new at every switch), tells the page half of its document (or the one
// another document put into its window before), and hands the
// switch on to the frames: to those of this origin by calling their control half, to
// those of another origin by a message, which their control half takes before any
// listener of the page and which carries the mark the page never sees.
const char kControlScript[] = R"JS(
(function (mark, offline, handover) {
  'use strict';
  var own = document.createElement('span'), other = null;
  window.addEventListener(handover + '-page', function (e) { other = e.relatedTarget; }, true);
  window.dispatchEvent(new MouseEvent(handover + '-control', { relatedTarget: own }));
  function tell(on) {
    var type = on ? 'talvek-offline' : 'talvek-online';
    own.dispatchEvent(new Event(type));
    if (other) other.dispatchEvent(new Event(type));
  }
  function forward(w, message) {
    var n = 0;
    try { n = w.length; } catch (e) { return; }
    for (var i = 0; i < n; i++) {
      var frame = w[i], follow;
      try {
        follow = frame.talvekRtcSwitch;
      } catch (e) {
        try { frame.postMessage(message, '*'); } catch (e2) {}
        continue;
      }
      if (typeof follow === 'function') follow(message);
      else forward(frame, message); // a frame's first window: its frames may be loaded
    }
  }
  function follow(message) {
    if (message.talvekRtc === mark && typeof message.next === 'string') {
      mark = message.next;
      offline = message.offline === true;
      tell(offline);
    }
    forward(window, message);
  }
  function fromAbove(source) {
    for (var w = window; w !== w.parent; ) {
      w = w.parent;
      if (source === w) return true;
    }
    return false;
  }
  Object.defineProperty(window, 'talvekRtcSwitch', { value: follow });
  window.addEventListener('message', function (e) {
    var data = e.data;
    if (!data || typeof data !== 'object' || typeof data.talvekRtc !== 'string') return;
    e.stopImmediatePropagation();
    if (e.isTrusted && fromAbove(e.source)) follow({ talvekRtc: data.talvekRtc, next: data.next, offline: data.offline });
  }, true);
})(MARK, OFFLINE, HANDOVER);
)JS";

QString randomMark()
{
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

QString quoted(const QString &mark) { return QLatin1Char('\'') + mark + QLatin1Char('\''); }
QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The name of the two halves' hand-over, one per process: no page runs while it is used.
const QString &handover()
{
    static const QString name = QStringLiteral("talvek-") + randomMark();
    return name;
}

QString &currentMark()
{
    static QString mark = randomMark();
    return mark;
}

} // namespace

QString pageScript(bool offline)
{
    QString source = QString::fromLatin1(kPageScript);
    source.replace(QStringLiteral("OFFLINE, HANDOVER"), flag(offline) + QStringLiteral(", ") + quoted(handover()));
    return source;
}

QString controlScript(bool offline)
{
    QString source = QString::fromLatin1(kControlScript);
    source.replace(QStringLiteral("MARK, OFFLINE, HANDOVER"),
                   quoted(currentMark()) + QStringLiteral(", ") + flag(offline) + QStringLiteral(", ") + quoted(handover()));
    return source;
}

QString nextSwitch(bool offline)
{
    const QString before = currentMark();
    currentMark() = randomMark();
    return QStringLiteral("typeof talvekRtcSwitch === 'function' && talvekRtcSwitch({ talvekRtc: %1, next: %2, offline: %3 });")
        .arg(quoted(before), quoted(currentMark()), flag(offline));
}

} // namespace talvek::browser::offline_guard
