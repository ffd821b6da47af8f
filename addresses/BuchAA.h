#pragma once
// The address book "Adress-Buch". So far only the window and its search bar picFilter,
// which the central unit's "A&dressbuch" makes visible before it shows the window.

#include "forms/Form.h"

namespace talvek::addresses {

class BuchAA : public forms::Form {
public:
    BuchAA();

    forms::PictureBox *picFilter; // the search bar, hidden until someone shows it

private:
    void wireLists(); // BuchAALists.cpp: filling List2 from the server's lists, the last list and K1/K2
};

} // namespace talvek::addresses
