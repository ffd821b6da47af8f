#pragma once
// The clicks on the speech pages of the hub and of the receiving units, as the units'
// tests record them: which page, which element, at what time of the test's clock.

#include "pages/PageHost.h"

#include <QObject>
#include <QString>

namespace talvek::test {

struct PageClick {
    qint64 at;
    QString host; // "hub", "vergleich", "vergleich2"
    QString element;
    bool operator==(const PageClick &) const = default;
};

// Hands every element clicked on page to record, from now on while context lives; a page
// already watched is not watched twice.
template <class Record>
void watchPageClicks(pages::PageHost *page, QObject *context, Record record)
{
    if (page->property("watched").toBool())
        return;
    page->setProperty("watched", true);
    QObject::connect(page, &pages::PageHost::elementClicked, context, record);
}

} // namespace talvek::test
