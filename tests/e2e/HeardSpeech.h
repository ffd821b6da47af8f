#pragma once
// How much of a spoken text a sound server should have played: its loud 20 ms blocks as
// the speech engine says it.

#include "tests/support/SoundServer.h"
#include "speech/EspeakEngine.h"
#include "speech/VoiceTags.h"

namespace talvek::test {

// Loud blocks of a text with its voice tags, as the speech engine says it.
inline int loudBlocksOf(const QString &taggedText)
{
    const speech::TaggedText tagged = speech::parseTaggedText(taggedText);
    return loudBlocks(speech::EspeakEngine::instance().synthesize(tagged.spoken, tagged.settings).pcm);
}

// Heard about as long as the text's audio takes: within a fifth of it either way.
inline bool heardWhole(int heard, int loud) { return heard > loud * 8 / 10 && heard < loud * 12 / 10; }

} // namespace talvek::test
