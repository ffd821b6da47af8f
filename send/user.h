#pragma once
// The share browser "Netzwerk nach freigegebene Ordner durchsuchen": walks the local
// network for shared folders and hands one to the send window's network frame; makes and
// names the user's own folder.

#include "forms/Form.h"

namespace talvek::send {

class user : public forms::Form {
public:
    user();
};

} // namespace talvek::send
