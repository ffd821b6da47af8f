/*
 * Holds the fixed settings of the channels in one table, built on the first call and shared by
 * every later one. Lookup is by position, so the row order must follow the channel numbers.
 */
#include "receive/ChannelTable.h"

namespace talvek::receive {

const QList<ChannelSpec> &channelTable()
{
    static const QList<ChannelSpec> table = {
        {1, QStringLiteral("vergleich"), QStringLiteral("K1.txt"), QStringLiteral("TalvekF-Z"),
         QStringLiteral("user1"), QStringLiteral("program"), QStringLiteral("Text Kanal 1"), true},
        {2, QStringLiteral("vergleich"), QStringLiteral("K2.txt"), QStringLiteral("TalvekF-Z"),
         QStringLiteral("user2"), QStringLiteral("vergleich.Browser"), QStringLiteral("Text Kanal 2"), true},
        {3, QStringLiteral("vergleich2"), QStringLiteral("K3.txt"), QStringLiteral("TalvekF-A"),
         QStringLiteral("uUser1"), QStringLiteral("program"), QStringLiteral("Text Kanal 3"), false},
        // The recording unit's second text box carries the design text "Text Kanal 2".
        {4, QStringLiteral("vergleich2"), QStringLiteral("K4.txt"), QStringLiteral("TalvekF-A"),
         QStringLiteral("uuser2"), QStringLiteral("program"), QStringLiteral("Text Kanal 2"), false},
    };
    // The table is static, so references to it and its rows stay valid after the call.
    return table;
}

const ChannelSpec &channelSpec(int number)
{
    const auto &table = channelTable();
    // Number 3 reads table[2]; 0 or 5 falls back to table[0].
    return number >= 1 && number <= table.size() ? table[number - 1] : table[0];
}

} // namespace talvek::receive
