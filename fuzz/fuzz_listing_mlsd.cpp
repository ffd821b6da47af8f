// The FTP panel's MLSD reader on any server answer, then the panel's sort and details.

#include "ListingCheck.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkListing(send::parseMlsd(fuzz::bytes(data, size)));
    return 0;
}
