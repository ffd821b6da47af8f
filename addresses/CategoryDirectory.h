#pragma once
// The category directory: the built-in, ordered list of the 92 public addresses of the
// message server (topic folders such as "soz/suche/arbeit", read below "/z/" and written
// below "/html/z/"), which the address boxes of the send and receiving units offer.
//
// The list itself lives in addresses/categories.txt, compiled in at build time; the local
// message server script reads the same file to create its folders.

#include <QList>
#include <QStringList>

class QComboBox;

namespace talvek::addresses {

class CategoryDirectory {
public:
    // The 92 addresses in directory order ("soz/suche/arbeit" first, "Marktplatz" at
    // position 63, "soz/tausch/kfz/sonstige" last).
    static const QStringList &addresses();
    static int count() { return int(addresses().size()); }

    // The fill of the splash window `Adressen`: appends all addresses, in directory order,
    // to the end of each box's list, box after box. Nothing is cleared or searched first.
    // A box's typed text and current entry stay as they were, and no change signal of the
    // box (currentTextChanged, editTextChanged, currentIndexChanged, ...) or of its line
    // edit fires, so no send or channel address changes. Null boxes are skipped.
    //
    // A window that is created anew passes only its own boxes, so that boxes of windows
    // still open never collect the directory twice.
    static void appendTo(const QList<QComboBox *> &boxes);
};

} // namespace talvek::addresses
