#include "send/user.h"

namespace talvek::send {

user::user()
{
    setCaption(QStringLiteral("Netzwerk nach freigegebene Ordner durchsuchen"));
    setPlace({0, 0, 9000, 6000});
    setCenteredOnFirstShow(true);
}

} // namespace talvek::send
