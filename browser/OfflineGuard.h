#pragma once

#include <QString>

// The offline switch's guard against a page's peer connections: two scripts that the
// engine runs in every document it makes, one in the page's world, one in a world of
// its own, and the call that hands a switch to an open page's documents.
namespace talvek::browser::offline_guard {

// The page's half, with the switch's state when the document is made.
QString pageScript(bool offline);
// The control half, with that state and the switch's current mark.
QString controlScript(bool offline);
// A switch to offline: the call for each open page's control half (its own world). The
// mark changes with it: call controlScript afterwards for the documents made from now on.
QString nextSwitch(bool offline);

} // namespace talvek::browser::offline_guard
