#pragma once
// A speech service (the test double) whose voice list the test chooses; install it with
// SeamInstall<speech::SpeechService> where a window asks the engine for its voices.

#include "speech/TestSpeech.h"

#include <QList>

#include <utility>

namespace talvek::test {

class VoiceListService : public speech::TestSpeechService {
public:
    explicit VoiceListService(QList<speech::VoiceInfo> v = {}) : list(std::move(v)) {}
    QList<speech::VoiceInfo> voices() override { return list; }
    QList<speech::VoiceInfo> list;
};

} // namespace talvek::test
