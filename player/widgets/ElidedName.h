#pragma once

// A name that does not fit its button, shortened with "…" so that similar
// names stay apart: "CCTV-1综合 (1080p)" and "CCTV-1综合 (720p)" must not both
// become "CCTV-1综…".

#include <QString>

class QFontMetrics;

namespace kestova {

// The text as it fits `width` pixels in the font: unchanged when it fits;
// otherwise, when it ends in a bracketed part ("(1080p)", "[HD]", "（高清）",
// "【备用】") that fits with "…" and at least one character before it, the
// beginning cut with "…" and that part kept whole ("CCTV-1…(1080p)"); else
// cut in the middle, keeping the beginning and the end. Never wider than
// `width`; empty when not even "…" fits.
QString elideName(const QString &text, const QFontMetrics &metrics, int width);

} // namespace kestova
