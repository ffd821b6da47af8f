// The address book's right-hand list: the server's address lists, the list fetched last
// and the last texts received on channels 1 and 2.
//
// A fetch never makes the window wait: the button empties List2, writes the URL into
// Text3 and shows the hourglass; List2 fills when the answer is in (addresses/AddressLists.h
// tells what is stored and shown). Pressing any of the six buttons while a fetch runs
// breaks that fetch off, so that List2 shows what was asked for last. Each button is looked
// up by its name and left alone when the control table has no such control.

#include "addresses/AddressLists.h"
#include "addresses/BuchAA.h"
#include "common/HelpSink.h"
#include "net/ServerSettings.h"

namespace talvek::addresses {

using namespace talvek::forms;

void BuchAA::wireLists()
{
    auto *list = control<ListBox>(QStringLiteral("List2"));
    auto *fetch = new ListFetch(this);

    const auto show = [list](const QStringList &entries) {
        if (!list)
            return;
        list->clear();
        for (const QString &entry : entries)
            list->addItem(entry);
    };
    // The count line update is the one a click on the count line runs: it counts the own
    // book, whatever List2 holds.
    const auto updateCount = [this] {
        if (auto *count = control<Label>(QStringLiteral("lblTextInfo")))
            emit count->Click();
    };

    on(fetch, &ListFetch::busyChanged, [this](bool busy) {
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    on(fetch, &ListFetch::done, [show, updateCount](const QStringList &entries) {
        show(entries);
        updateCount();
    });
    on(fetch, &ListFetch::storeFailed, [](const QString &sentence) { common::ShowHelpText(sentence); });

    const auto fetchBook = [this, fetch, show](int book) {
        const QString url = internetListUrl(net::ServerSettings::load(), book);
        if (auto *urlBox = control<TextBox>(QStringLiteral("Text3")))
            urlBox->setText(url);
        show({});
        fetch->start(url);
    };
    const struct {
        const char *name;
        int book;
    } books[] = {{"LadeInter", 1}, {"Command3", 2}, {"Command5", 3}};
    for (const auto &b : books)
        if (auto *button = control<CommandButton>(QLatin1String(b.name)))
            on(button, &CommandButton::Click, [fetchBook, book = b.book] { fetchBook(book); });

    if (auto *button = control<CommandButton>(QStringLiteral("Command6")))
        on(button, &CommandButton::Click, [fetch, show] {
            fetch->cancel();
            show(readLastList());
        });

    for (int channel : {1, 2})
        if (auto *button = control<CommandButton>(QStringLiteral("K%1").arg(channel)))
            on(button, &CommandButton::Click, [fetch, show, updateCount, channel] {
                fetch->cancel();
                show(readChannelText(channel));
                updateCount();
            });
}

} // namespace talvek::addresses
