#pragma once

#include <functional>

class QWidget;

namespace kestova {

// Runs `then` once after the widget's first paint: from the event loop,
// after the paint and the flush that follows it in the same pass, so what
// it does is not counted in what the user waits for. Where no paint comes
// within latestMs (a window the window manager keeps minimised is not
// painted), it runs then; latestMs < 0 waits for the paint alone. `then`
// learns which came first. Nothing runs once the widget is gone.
void afterFirstPaint(QWidget &widget, std::function<void(bool painted)> then, int latestMs = -1);

} // namespace kestova
