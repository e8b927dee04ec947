// The library's diagnostics: the logging category "quorvel". Nothing of it
// is shown by default; QT_LOGGING_RULES="quorvel.info=true" shows what
// failed (a refused load, a hook, a repaint, the registry file), and
// "quorvel.debug=true" also the loads that fall back to a default and
// the refused puts.
#pragma once

#include <QLoggingCategory>

namespace quorvel {
Q_DECLARE_LOGGING_CATEGORY(lcQuorvel)
} // namespace quorvel
