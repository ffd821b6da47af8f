#pragma once
// Places and texts the send window's files share (send/Gast1*.cpp); only they include it.

#include "forms/Look.h"

#include <QString>

namespace talvek::send::gast1 {

// Tops of the role frames: the text slot and the places below the visible area.
inline constexpr int kTextSlot = 240;
inline constexpr int kBelow1 = 3240;
inline constexpr int kBelow2 = 3900;
inline constexpr int kBelowUser1Focus = 3250;

// The status line after a role file was written, and after it could not be.
inline const QString kStatusWritten = QStringLiteral("Sende-Text");
inline const QString kStatusFailed = QStringLiteral("Fehler");

// The colour of "K&ontakt" while it does not have the focus.
inline constexpr QRgb kKontaktColour = forms::bgr(0x00C0E0FF);

} // namespace talvek::send::gast1
