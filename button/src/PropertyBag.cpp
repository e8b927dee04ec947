/*
 * Reads and writes named values through a backend that supplies lookup, store and remove. A value
 * equal to its default is removed rather than stored, and a value that is not stored reads back as
 * the default, so defaults never take space. A failed lookup is kept apart from "not stored": the
 * first gives no value, the second gives the default. MemoryPropertyBag keeps the values in memory
 * and never reports a failure.
 */
#include <quorvel/PropertyBag.h>

#include <quorvel/Picture.h>

#include "QuorvelLogging.h"

#include <QFont>

namespace quorvel {

namespace {

// QVariant's own comparison does not know Picture, and colours may arrive
// as int or uint: compare what the values mean.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() == QMetaType::fromType<Picture>() || b.metaType() == QMetaType::fromType<Picture>())
        return a.value<Picture>() == b.value<Picture>();
    if (a.metaType() == QMetaType::fromType<QFont>() || b.metaType() == QMetaType::fromType<QFont>())
        return a.value<QFont>() == b.value<QFont>();
    // An int 255 and a uint 255 compare equal through toLongLong; strings are left out, so the
    // string "255" does not equal the number 255.
    if (a.metaType() != b.metaType() && a.canConvert<qlonglong>() && b.canConvert<qlonglong>()
        && a.metaType() != QMetaType::fromType<QString>() && b.metaType() != QMetaType::fromType<QString>())
        return a.toLongLong() == b.toLongLong();
    return a == b;
}

} // namespace

PropertyBag::~PropertyBag() = default;

std::optional<QVariant> PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    QVariant value;
    if (!lookup(name, &value)) {
        qCInfo(lcQuorvel) << "property bag: cannot read" << name;
        // An empty optional means the read failed, as distinct from a value that was never stored.
        return std::nullopt;
    }
    if (!value.isValid()) {
        qCDebug(lcQuorvel) << "property bag:" << name << "is not stored and reads as its default" << defaultValue;
        return defaultValue;
    }
    return value;
}

bool PropertyBag::writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // Writing the default removes the name, so a later read yields the default through the
    // invalid-value case above.
    const bool written = sameValue(value, defaultValue) ? remove(name) : store(name, value);
    if (!written)
        qCInfo(lcQuorvel) << "property bag: cannot write" << name;
    return written;
}

bool MemoryPropertyBag::lookup(const QString &name, QVariant *out) const
{
    *out = m_values.value(name);
    // Lookup cannot fail here, so readProperty on this bag always returns a value.
    return true;
}

bool MemoryPropertyBag::store(const QString &name, const QVariant &value)
{
    m_values.insert(name, value);
    return true;
}

bool MemoryPropertyBag::remove(const QString &name)
{
    m_values.remove(name);
    return true;
}

} // namespace quorvel
