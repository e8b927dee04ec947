#pragma once

#include <QMetaObject>
#include <QNetworkReply>
#include <QObject>

namespace kestova {

// Aborts a reply from the event loop, never inside the reply's own
// signals: the network layer is still at work on it then. context owns the
// reply (or outlives it), so a context gone first cancels the call.
inline void abortReplySoon(QObject *context, QNetworkReply *reply)
{
    QMetaObject::invokeMethod(
        context,
        [reply] {
            if (reply->isRunning())
                reply->abort();
        },
        Qt::QueuedConnection);
}

} // namespace kestova
