// Bytes that are no text and no known media: a test body whose content
// must come through unchanged, or must not pass for anything.
#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace kestova::test {

// The same bytes for the same seed, so a failure can be run again.
inline QByteArray randomBytes(quint32 seed, qsizetype n)
{
    QRandomGenerator random(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

} // namespace kestova::test
