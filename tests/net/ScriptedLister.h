#pragma once
// An smb:// listing of our own: the answers for each URL, and the URLs asked; a URL not
// scripted answers "not found", as "smb://" does where the network offers no browsing.

#include "net/ShareClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace talvek::test {

class ScriptedLister : public net::ShareLister {
public:
    QMap<QString, QList<net::ShareEntry>> answers;
    QMap<QString, net::ShareStatus> failures;
    QStringList asked;
    net::ShareResult list(const QString &url, QList<net::ShareEntry> *entries) override
    {
        asked << url;
        entries->clear();
        if (failures.contains(url))
            return {failures[url], {}};
        if (!answers.contains(url))
            return {net::ShareStatus::NotFound, {}};
        *entries = answers[url];
        return {net::ShareStatus::Ok, {}};
    }
};

} // namespace talvek::test
