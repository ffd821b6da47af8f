#pragma once
// Program services for window tests that record what reaches them: the help sentences and
// the speech page's clicked elements.

#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "pages/PageHost.h"

#include <QStringList>

namespace talvek::test {

// A help sink that records the sentences and counts the requests to speak them.
class RecordingHelp : public common::HelpSink {
public:
    void show(const QString &sentence) override { shown << sentence; }
    void speak() override { ++spoken; }
    QStringList shown;
    int spoken = 0;
};

// A speech page of its own whose named elements only record their clicks (each is a
// "stop", so nothing is spoken).
class RecordingSpeechPage : public common::SpeechPage {
public:
    explicit RecordingSpeechPage(const QStringList &elements)
    {
        QByteArray html = "<html><body><form>";
        for (const QString &e : elements)
            html += "<input type=\"button\" name=\"" + e.toUtf8() + "\" data-action=\"stop\">";
        html += "</form></body></html>";
        page.setPage(html, QStringLiteral("kontakt.htm"));
        QObject::connect(&page, &pages::PageHost::elementClicked, &page,
                         [this](const QString &element) { clicked << element; });
    }
    pages::PageHost *host() override { return &page; }
    pages::PageHost page;
    QStringList clicked;
};

} // namespace talvek::test
