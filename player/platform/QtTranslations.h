#pragma once

#include <QByteArrayView>
#include <QLocale>

#include <cstdint>

class QCoreApplication;
class QTranslator;

namespace kestova {

// The locale of Qt's own texts (the file dialog's "Look in", "Open" and
// "Cancel", standard buttons): on the two Chinese systems the one the
// program's texts follow (simplified on 0x804, traditional on 0x404),
// elsewhere the POSIX locale itself.
QLocale qtTranslationLocale(std::uint32_t systemLocale, QByteArrayView posixName);

// Loads Qt's translations ("qtbase") for the locale from Qt's translations
// folder and installs them in the application, which owns them. Nothing
// (and nullptr) where Qt has none for it, as for English.
QTranslator *installQtTranslations(QCoreApplication &app, const QLocale &locale);

// The same for the system's locale (readSystemLocaleName), as the program
// starts.
QTranslator *installSystemQtTranslations(QCoreApplication &app);

} // namespace kestova
