#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace kestova {

// A modal one-line text question over parent (a name to give), its field
// holding current; nothing when cancelled.
std::optional<QString> askText(QWidget *parent, const QString &label, const QString &current);

} // namespace kestova
