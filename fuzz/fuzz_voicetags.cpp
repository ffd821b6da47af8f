// Voice tags of received messages: parseTaggedText on any text. The settings stay in the
// tag reader's ranges, and the spoken text maps back into the original text.

#include "FuzzCheck.h"
#include "speech/VoiceTags.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // first byte: a short cut length now and then, so the cut at a word boundary is reached
    const int maxChars = data[0] < 32 ? 1 + data[0] * 8 : speech::kMaxSpokenChars;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const speech::TaggedText t = speech::parseTaggedText(text, maxChars);

    const speech::VoiceSettings &s = t.settings;
    for (int v : {s.speedPercent, s.pitchHz, s.basePitchHz, s.volumePercent, s.roughnessPercent})
        fuzz::check(v >= 0 && v <= 100000, "tag number out of range", QString::number(v));
    fuzz::check(s.echoMs >= 0 && s.echoMs <= 60000, "echo delay out of range");
    fuzz::check(s.echoLevel >= 0 && s.echoLevel <= 1, "echo level out of range");

    fuzz::check(t.spoken.size() <= maxChars, "spoken text longer than the cut");
    fuzz::check(t.origin.size() == t.spoken.size() + 1, "origin does not match the spoken text");
    const int n = int(text.size());
    for (qsizetype i = 0; i < t.origin.size(); ++i) {
        fuzz::check(t.origin[i] >= 0 && t.origin[i] <= n, "origin outside the text");
        fuzz::check(i == 0 || t.origin[i] >= t.origin[i - 1], "origin goes back");
    }
    int pos = size > 2 ? data[1] : 0, len = size > 3 ? data[2] : 0;
    t.toOriginal(pos, len);
    fuzz::check(pos >= 0 && len >= 0 && pos + len <= n + 1, "stretch maps outside the text");
    return 0;
}
