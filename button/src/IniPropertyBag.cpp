/*
 * Keeps control properties as text in an INI file through QSettings, each under an optional group.
 * Pictures and fonts are written through their storage strings, booleans as "true" or "false", and
 * everything else via QVariant::toString. The reader converts the text back by each property's
 * type. QSettings holds writes until sync or destruction.
 */
#include <quorvel/IniPropertyBag.h>

#include <quorvel/Picture.h>

#include "QuorvelLogging.h"

#include <QFont>

namespace quorvel {

namespace {

// Everything is stored as text; the reader knows each property's type and
// converts the text back (pictures and fonts from their storage strings).
QVariant encode(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Picture>())
        return value.value<Picture>().toStorageString();
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>().toString();
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

} // namespace

IniPropertyBag::IniPropertyBag(const QString &fileName, const QString &group)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)), m_group(group)
{
}

IniPropertyBag::~IniPropertyBag()
{
    m_settings->sync();
}

bool IniPropertyBag::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString IniPropertyBag::key(const QString &name) const
{
    // With the group "Button1", the name "Caption" becomes "Button1/Caption"; an empty group keeps
    // the key at the top level.
    return m_group.isEmpty() ? name : m_group + QLatin1Char('/') + name;
}

bool IniPropertyBag::lookup(const QString &name, QVariant *out) const
{
    // A missing key still succeeds, leaving an invalid QVariant in out; only an unreadable file
    // makes the lookup fail.
    if (m_settings->status() == QSettings::AccessError) {
        qCInfo(lcQuorvel) << "INI property bag: cannot read" << m_settings->fileName();
        return false;
    }
    *out = m_settings->value(key(name));
    return true;
}

bool IniPropertyBag::store(const QString &name, const QVariant &value)
{
    // Store and remove both refuse a file QSettings reports as not writable, leaving it untouched.
    if (!m_settings->isWritable()) {
        qCInfo(lcQuorvel) << "INI property bag: cannot write" << m_settings->fileName();
        return false;
    }
    m_settings->setValue(key(name), encode(value));
    return true;
}

bool IniPropertyBag::remove(const QString &name)
{
    if (!m_settings->isWritable()) {
        qCInfo(lcQuorvel) << "INI property bag: cannot write" << m_settings->fileName();
        return false;
    }
    m_settings->remove(key(name));
    return true;
}

} // namespace quorvel
