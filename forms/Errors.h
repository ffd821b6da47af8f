#pragma once
// "Continue after error": a failing step of a window's handler is skipped and the handler
// goes on. No exception ever leaves an event handler of this layer.
//
//   step([&] { writeList(); });        // one statement; skipped when it throws
//   guarded([&] { ...whole body... }); // the whole body; ends quietly when it throws

#include <utility>

namespace talvek::forms {

// Runs fn; swallows anything it throws. Returns true when fn ran to its end.
template <class F>
bool step(F &&fn) noexcept
{
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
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
        }
    };
}
} // namespace detail

// Wraps a handler so that it can be connected to a signal and never throws:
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
            }
        };
    }
}

} // namespace talvek::forms
