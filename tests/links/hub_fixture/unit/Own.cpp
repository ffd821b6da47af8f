// Its own control of a name the hub has too, and comments that name shell::Form3 and
// form<Form3>().TransZu: none of these reach the hub.
#include "shell/Hub.h"
/* form<shell::Form3>().uhrdatum->press(); */
void Own::mark() { control<Label>(QStringLiteral("Label1"))->setCaption("Form3"); shell::hub::sayTimeAndDate(); }
