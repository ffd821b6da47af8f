#pragma once
// Voice tags: speech settings enclosed in '#' at the start of a spoken text, such as
// "#voice=name:lgx.de.bill#", "#spd=120%#", "#bpit=50Hz#", "#pit=10Hz#", "#VOL=100%dB#",
// "#BINT=0%#" and "#AFX =DL122=1:$123=50.0,$124=0.4,$125=0.0;#". They set the voice and
// are never spoken. Elsewhere in a text a word enclosed in '#' ("#dingdong#") is left out.

#include <QList>
#include <QString>
#include <QVector>

namespace talvek::speech {

// The settings of one spoken text, in the terms of the voice tags.
struct VoiceSettings {
    QString voiceTag;     // the name given in "#voice=name:...#" (empty: the default voice)
    int speedPercent = 100;  // "#spd=v%#", 100 = normal speed
    int pitchHz = 50;        // "#bpit=vHz#" (Höhe - Tiefe), 50 = normal
    int basePitchHz = 10;    // "#pit=vHz#" (Basistonhöhe), 10 = normal
    int volumePercent = 100; // "#VOL=v%dB#", 100 = normal
    int roughnessPercent = 0; // "#BINT=v%#"
    double echoMs = 0;       // "#AFX ...$123=v...#": echo delay, 0 = no echo
    double echoLevel = 0.4;  // "$124=" of the same tag

    bool operator==(const VoiceSettings &) const = default;
};

// A text made ready for the engine.
struct TaggedText {
    QString spoken;           // what is read aloud: tags and '#words#' taken out
    VoiceSettings settings;   // the leading tags applied to the defaults
    QVector<int> origin;      // origin[i]: position in the original text of spoken[i];
                              // one extra entry for the end of the text
    // Maps a stretch [pos, pos+len) of spoken back to the original text.
    void toOriginal(int &pos, int &len) const;
};

// What one request speaks at most, in characters: as much as one received message holds
// (50000 bytes) and more than a clipboard text (32767 characters); about forty minutes.
constexpr int kMaxSpokenChars = 50000;

// The voice tag of a voice name: "#voice=name:" + name + "#".
QString voiceTag(const QString &voiceName);

// Takes the leading tags off text (and every '#word#' out of it), applying the tags.
// Unknown leading tags are skipped. The spoken text is cut after maxChars characters
// (at a word boundary when there is one shortly before).
TaggedText parseTaggedText(const QString &text, int maxChars = kMaxSpokenChars);

} // namespace talvek::speech
