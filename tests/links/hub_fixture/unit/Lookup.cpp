// Finds the button by object name at run time, then presses it.
void closeTranslator(QWidget *hub) { hub->findChild<CommandButton *>(QStringLiteral("TransZu"))->press(); }
