#pragma once
// The elements clicked on a speech page, as the tests read them back.

#include "common/SpeechPage.h"
#include "pages/PageHost.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace talvek::test {

// Appends every element clicked on page to clicks, from now on while context lives.
inline void logClicks(pages::PageHost *page, QObject *context, QStringList &clicks)
{
    QObject::connect(page, &pages::PageHost::elementClicked, context,
                     [&clicks](const QString &element) { clicks << element; });
}

// clicks emptied, then the clicks on the program's speech page logged into it; false when
// the program has no speech page.
inline bool logSpeechPageClicks(QObject *context, QStringList &clicks)
{
    clicks.clear();
    pages::PageHost *page = common::SpeechPage::current().host();
    if (!page)
        return false;
    logClicks(page, context, clicks);
    return true;
}

} // namespace talvek::test
