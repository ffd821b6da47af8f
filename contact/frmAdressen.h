#pragma once
// The address-number book: the contact program's card index of partners.
#include "forms/Form.h"

namespace talvek::contact {

class frmAdressen : public forms::Form {
public:
    frmAdressen();
};

} // namespace talvek::contact
