// Recognises a control by its object name alone, naming no hub type.
bool isPace(const QObject *o) { return o->objectName() == QLatin1String("HScroll3"); }
