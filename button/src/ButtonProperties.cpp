/*
 * Turns the values a property bag keeps into each property's type, resolves a row's default
 * against the host's ambient properties, checks the ranges of the Int16 and ShadowOffSet rows, and
 * builds a new instance's values by walking the property table. The stored* conversions back the
 * fields' convert functions, resolve feeds their set functions, and initialProperties ties the two
 * together for a new instance.
 */
#include "ButtonProperties.h"

#include <quorvel/DravoButton.h>

#include <limits>

namespace quorvel {

namespace property {

std::optional<OleColor> storedColor(const QVariant &value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // Hosts may keep colours as signed or unsigned 32-bit numbers.
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
        return std::nullopt;
    // A negative value wraps in the cast, so -1 and 0xFFFFFFFF end up as the same colour.
    return OleColor(quint32(n));
}

std::optional<int> storedInt(const QVariant &value)
{
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    // A value past int's range, such as 2147483648, gives nothing rather than a truncated number.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

std::optional<bool> storedBool(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    // Other types are read as text, trimmed and lower-cased, so " TRUE " and an integer -1 both
    // count as true; any other text gives nothing.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("-1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<Picture> storedPicture(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Picture>())
        return value.value<Picture>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        Picture picture;
        // A text that does not parse as a picture's storage form falls through to nothing.
        if (Picture::fromStorageString(value.toString(), &picture))
            return picture;
    }
    return std::nullopt;
}

std::optional<QFont> storedFont(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>();
    QFont font;
    // Any type other than a font or a text, or a text QFont cannot parse, gives nothing.
    if (value.metaType() == QMetaType::fromType<QString>() && font.fromString(value.toString()))
        return font;
    return std::nullopt;
}

QVariant resolve(const Row &row, const Default &value, const AmbientProperties &ambient)
{
    // The ambient sources ignore the default's number; for a field that is not arithmetic,
    // fromNumber gives the empty value whatever the number is.
    switch (value.source) {
    case Source::AmbientBackColor: return QVariant::fromValue(ambient.BackColor);
    case Source::AmbientForeColor: return QVariant::fromValue(ambient.ForeColor);
    case Source::AmbientFont: return QVariant::fromValue(ambient.Font);
    case Source::Number: break;
    }
    return row.field.fromNumber(value.number);
}

ControlError rangeError(const Row &row, const QVariant &typed)
{
    // A value that is not a number reads as 0 here, which passes both checks.
    const qlonglong n = typed.toLongLong();
    switch (row.check) {
    case Check::Int16:
        return n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()
                ? ControlError::Overflow
                : ControlError::None;
    case Check::ShadowOffSet:
        // The range is symmetric: with a limit of k, both -k and k pass, while k + 1 is Overflow.
        return n < -DravoButton::kMaxShadowOffSet || n > DravoButton::kMaxShadowOffSet
                ? ControlError::Overflow
                : ControlError::None;
    case Check::None:
    case Check::IconOnly:
    case Check::CustomPointer:
        break;
    }
    return ControlError::None;
}

} // namespace property

ButtonProperties initialProperties(const AmbientProperties &ambient)
{
    ButtonProperties values;
    // Rows are walked in table order, not load order; each field is set once.
    for (const property::Row &row : property::kProperties)
        row.field.set(values, resolve(row, row.initial, ambient));
    return values;
}

} // namespace quorvel
