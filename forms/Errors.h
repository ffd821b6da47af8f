#pragma once
// "Continue after error": a failing step of a window's handler is skipped and the handler
// goes on. No exception ever leaves an event handler of this layer.
//
//   step([&] { writeList(); });        // one statement; skipped when it throws
//   guarded([&] { ...whole body... }); // the whole body; ends quietly when it throws
//
// Use step() only around a statement that can throw or fail (a file, a page, another
// window that may be gone), not as decoration. Nothing is swallowed silently: every error
// that step(), guarded() or safe() catches is logged with qWarning, with the exception's
// what() where it has one.

#include <QtGlobal>

#include <exception>
#include <utility>

namespace talvek::forms {

namespace detail {
// Logs the exception being handled; call it only inside a catch block. `what` names the
// wrapper that caught it ("step", "handler").
inline void logSwallowed(const char *what) noexcept
{
    try {
        try {
            throw;
        } catch (const std::exception &e) {
            qWarning("%s: continued after error: %s", what, e.what());
        } catch (...) {
            qWarning("%s: continued after an error that is no std::exception", what);
        }
    } catch (...) {
        // Logging itself failed (out of memory): nothing more can be done here.
    }
}
} // namespace detail

// Runs fn; swallows and logs anything it throws. Returns true when fn ran to its end.
template <class F>
bool step(F &&fn) noexcept
{
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        detail::logSwallowed("step");
        return false;
    }
}

// Same as step(): the name reads better around a whole handler body.
template <class F>
bool guarded(F &&fn) noexcept
{
    return step(std::forward<F>(fn));
}

namespace detail {
template <class F, class R, class C, class... A>
auto safeWith(F fn, R (C::*)(A...) const)
{
    return [fn = std::move(fn)](A... a) noexcept {
        try {
            fn(std::forward<A>(a)...);
        } catch (...) {
            logSwallowed("handler");
        }
    };
}
template <class F, class R, class C, class... A>
auto safeWith(F fn, R (C::*)(A...))
{
    return [fn = std::move(fn)](A... a) mutable noexcept {
        try {
            fn(std::forward<A>(a)...);
        } catch (...) {
            logSwallowed("handler");
        }
    };
}
} // namespace detail

// Wraps a handler so that it can be connected to a signal and never throws (what it
// swallows is logged, as with step()):
//   connect(btn, &CommandButton::Click, this, safe([this] { ... }));
// The wrapper takes the same arguments as the handler, so a handler may take fewer
// arguments than the signal has, as with any Qt connection.
template <class F>
auto safe(F fn)
{
    if constexpr (requires { &F::operator(); }) {
        return detail::safeWith(std::move(fn), &F::operator());
    } else {
        return [fn = std::move(fn)](auto &&...args) mutable noexcept {
            try {
                fn(std::forward<decltype(args)>(args)...);
            } catch (...) {
                detail::logSwallowed("handler");
            }
        };
    }
}

} // namespace talvek::forms
