#include "systemtest/DataCopy.h"

namespace talvek::systemtest {

// Placeholder until copying is built.
CopyOutcome copyData(const QString &, const QString &, CopyWhat, const std::function<ReplaceAnswer(const QString &)> &)
{
    return {};
}

} // namespace talvek::systemtest
