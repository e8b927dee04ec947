#pragma once

#include <QLoggingCategory>

// Diagnostics of list reading and the catalogue build, silent unless a user
// turns them on with QT_LOGGING_RULES="kestova.catalogue.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
