#pragma once

#include <QStringList>

class QMimeData;

namespace kestova {

// What a drop on the main window hands over: each dropped file as its local
// path, each dropped URL as its text, or, for dropped plain text, its lines
// that read as a URL ("scheme://...") or an absolute path. Empty when the
// drop holds none of these, so the window refuses it.
QStringList droppedInputs(const QMimeData &data);

} // namespace kestova
