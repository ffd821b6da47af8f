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

// Wraps a handler so that it can be connected to a signal and never throws:
//   connect(btn, &CommandButton::Click, this, safe([this] { ... }));
template <class F>
auto safe(F fn)
{
    return [fn = std::move(fn)](auto &&...args) mutable noexcept {
        try {
            if constexpr (requires { fn(std::forward<decltype(args)>(args)...); })
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        } catch (...) {
        }
    };
}

} // namespace talvek::forms
