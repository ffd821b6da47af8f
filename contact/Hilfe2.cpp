// Placeholder until the hint window is in.
#include "contact/Hilfe2.h"
namespace talvek::contact {
const QString Hilfe2::kCaption = QStringLiteral("Hilfe-Fenster");
namespace { QString g_sentence; }
Hilfe2::Hilfe2() { setObjectName(QStringLiteral("Hilfe2")); }
Hilfe2::~Hilfe2() = default;
void Hilfe2::setHome(QWidget *, QWidget *) {}
void Hilfe2::setBook(QWidget *, QWidget *) {}
void Hilfe2::showSentence(const QString &s) { g_sentence = s; }
QString Hilfe2::sentence() const { return g_sentence; }
void Hilfe2::speakSentence() {}
bool Hilfe2::autoRead() const { return false; }
void Hilfe2::setAutoRead(bool) {}
void Hilfe2::armHomePlacement() {}
void Hilfe2::armBookPlacement() {}
void installHilfe2Sink() {}
void removeHilfe2Sink() {}
} // namespace talvek::contact
