/*
 * Picks the locale for Qt's own texts and installs Qt's qtbase translator for it; the system
 * variant reads the POSIX locale name and maps it to a locale id first.
 */
#include "platform/QtTranslations.h"

#include "platform/SystemLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace kestova {

QLocale qtTranslationLocale(std::uint32_t systemLocale, QByteArrayView posixName)
{
    // The two Chinese ids set script and country outright; any other id falls back to the POSIX
    // name itself.
    if (systemLocale == LocaleChinesePrc)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    if (systemLocale == LocaleChineseTaiwan)
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    return QLocale(QString::fromLatin1(posixName));
}

QTranslator *installQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    // Parented to app so the application owns it; when loading or installing fails, the unique_ptr
    // deletes it and nullptr is returned.
    auto translator = std::make_unique<QTranslator>(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

QTranslator *installSystemQtTranslations(QCoreApplication &app)
{
    const QByteArray name = readSystemLocaleName();
    return installQtTranslations(app, qtTranslationLocale(localeIdFromPosixName(name), name));
}

} // namespace kestova
