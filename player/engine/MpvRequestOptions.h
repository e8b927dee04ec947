#pragma once

#include "engine/HttpRequestOptions.h"

#include <QString>
#include <QStringList>

namespace kestova {

// A source's HTTP options as per-file options of loadfile ("key=value"
// items of its options argument), so they hold for that one entry and
// libmpv's defaults come back with the next. Each value is given with its
// length ("%n%value"), so no comma, quote or '=' in it can end it early or
// add an option of its own; inside http-header-fields, a list whose items
// are separated by ',', a ',' of a header line goes as "\,".
QStringList mpvRequestFileOptions(const HttpRequestOptions &options);

// A value in libmpv's length-prefixed form: "%<UTF-8 bytes>%value".
QString mpvLengthPrefixed(const QString &value);

} // namespace kestova
