// The FTP panel's reader of Unix LIST answers on any server answer, then the panel's sort
// and details. "now" is fixed so that a finding replays the same way.

#include "ListingCheck.h"

#include <QDateTime>

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    fuzz::checkListing(send::parseUnixList(fuzz::bytes(data, size), now));
    return 0;
}
