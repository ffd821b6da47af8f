// Placeholder until the speech control is built.
#include "speech/SpeechControl.h"

namespace talvek::speech {

SpeechControl::SpeechControl(QObject *parent) : QObject(parent) {}
SpeechControl::~SpeechControl() = default;
void SpeechControl::open() {}
void SpeechControl::close() {}
bool SpeechControl::isOpen() const { return false; }
bool SpeechControl::isPaused() const { return false; }
void SpeechControl::pause() {}
void SpeechControl::resume() {}
void SpeechControl::stop() {}
int SpeechControl::fontCount() const { return 0; }
QString SpeechControl::fontName(int) const { return {}; }
void SpeechControl::selectFont(int) {}
int SpeechControl::selectedFont() const { return -1; }
int SpeechControl::rate() const { return 0; }

} // namespace talvek::speech
