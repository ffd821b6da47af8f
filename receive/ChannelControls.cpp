/*
 * Connects the signals of two channels to a window's controls and the clicks of that window's
 * buttons back to the channels. Each channel gets its own set of connections, while the cursor is
 * shared and follows the fetch state of both. A separate helper splits a channel's text into words
 * for a list, and a small test recognises one particular word in the scan box.
 */
#include "receive/ChannelControls.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "forms/Dialogs.h"
#include "forms/Form.h"
#include "receive/Channel.h"
#include "receive/vergleich.h"

namespace talvek::receive {

using namespace talvek::forms;

namespace {

// The handlers copy single pointers out of c, so the ChannelControls struct may be gone once this
// returns; the controls themselves must stay.
void wireOne(Form *w, Channel *ch, const ChannelControls &c)
{
    // The URL holder is what the fetch reads, whoever wrote it.
    TextBox *url = c.url;
    w->on(url, &TextBox::Change, [ch, url] { ch->setUrl(url->text()); });
    w->on(ch, &Channel::textChanged, [text = c.text](const QString &t) { text->setText(t); });
    w->on(ch, &Channel::runningChanged, [running = c.running](bool on) { running->setVisible(on); });
    if (c.marker)
        w->on(ch, &Channel::markerChanged, [marker = c.marker](bool on) { marker->setVisible(on); });
    w->on(ch, &Channel::stopped, [] { common::PlaySoundFile(QStringLiteral("Pssst")); });
    w->on(ch, &Channel::storeFailed, [ch] { common::ShowHelpText(storeFailedSentence(ch->spec())); });

    w->on(c.fetch, &CommandButton::Click, [ch] { ch->fetch(); });
    w->on(c.compare, &CommandButton::Click, [ch] { ch->compare(); });
    w->on(c.store, &CommandButton::Click, [ch] { ch->store(); });
    w->on(c.speak, &CommandButton::Click, [ch] { ch->speak(); });
    w->on(c.fetchAndCompare, &CommandButton::Click, [ch] { ch->fetchAndCompare(); });
    w->on(c.add, &CommandButton::Click, [ch] { ch->addToCompareList(); });
    w->on(c.clear, &CommandButton::Click, [ch] { ch->clearCompareList(); });
}

} // namespace

void scanChannelText(const QString &text, ListBox *list, TextBox *scanBox)
{
    // A 502nd word is one too many: the list, already emptied, then stays empty.
    constexpr int kMaxScanWords = 501; // words 0 to 500
    scanBox->setText(QString());
    list->clear();
    bool tooMany = false;
    const QStringList words = vergleich::scanWords(text, kMaxScanWords, &tooMany);
    if (tooMany) {
        forms::msgBox(QStringLiteral("Zu viele Befehle!"), MsgButtons::OK);
        return;
    }
    for (const QString &w : words)
        list->addItem(w);
    list->setListIndex(0);
}

// Exact and case-sensitive: a text starting "<?xml version" matches only because its first word is
// listed alone.
bool isErrorPageMark(const QString &scanBoxText) { return scanBoxText == QLatin1String("<?xml"); }

void wireChannelPair(Form *w, Channel *first, const ChannelControls &firstControls, Channel *second,
                     const ChannelControls &secondControls)
{
    wireOne(w, first, firstControls);
    wireOne(w, second, secondControls);
    // The hourglass shows while either channel's fetch is pending.
    const auto busy = [w, first, second] {
        // Both channels are asked, so one finishing does not take the hourglass from the other.
        if (first->isFetching() || second->isFetching())
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    };
    w->on(first, &Channel::busyChanged, busy);
    w->on(second, &Channel::busyChanged, busy);
}

} // namespace talvek::receive
