#pragma once
// The small operations every unit of the suite shares, one header per concern; this one
// gives them all. None of them shows a message, reports an error or throws.
//   common/SoundCues.h      sound cues (PlaySoundFile)
//   common/ListHelpers.h    list and combo box search, option groups
//   common/WindowHelpers.h  window drag, always on top, the desktop's "Open", the text editor
//   common/PointerClip.h    pointer confinement and placement, the key that frees it
//   common/ReplaceAll.h     ZeichenErsetzen (replace-all), shared with window-free code

#include "common/ListHelpers.h"
#include "common/PointerClip.h"
#include "common/ReplaceAll.h"
#include "common/SoundCues.h"
#include "common/WindowHelpers.h"
