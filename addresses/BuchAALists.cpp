// The address book's right-hand list: the server's address lists, the list fetched last
// and the last texts received on channels 1 and 2.
//
// A fetch never makes the window wait: the button empties List2, writes the URL into
// Text3 and shows the hourglass; List2 fills when the answer is in (addresses/AddressLists.h
// tells what is stored and shown). Pressing any of the six buttons while a fetch runs
// breaks that fetch off, so that List2 shows what was asked for last.

#include "addresses/AddressLists.h"
#include "addresses/BuchAA.h"
#include "common/HelpSink.h"
#include "net/ServerSettings.h"

namespace talvek::addresses {

using namespace talvek::forms;

void BuchAA::wireLists()
{
    auto *fetch = new ListFetch(this);

    const auto show = [this](const QStringList &entries) {
        List2->clear();
        for (const QString &entry : entries)
            List2->addItem(entry);
    };
    // The count line counts the own book, whatever List2 holds.
    const auto updateCount = [this] { updateCountLine(); };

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
        Text3->setText(url);
        show({});
        fetch->start(url);
    };
    const std::pair<CommandButton *, int> books[] = {{LadeInter, 1}, {Command3, 2}, {Command5, 3}};
    for (const auto &[button, book] : books)
        on(button, &CommandButton::Click, [fetchBook, book = book] { fetchBook(book); });

    on(Command6, &CommandButton::Click, [fetch, show] {
        fetch->cancel();
        show(readLastList());
    });

    const std::pair<CommandButton *, int> channels[] = {{K1, 1}, {K2, 2}};
    for (const auto &[button, channel] : channels)
        on(button, &CommandButton::Click, [fetch, show, updateCount, channel = channel] {
            fetch->cancel();
            show(readChannelText(channel));
            updateCount();
        });
}

} // namespace talvek::addresses
