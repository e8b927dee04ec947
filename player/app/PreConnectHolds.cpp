/*
 * Turns held connections into pre-connect's hold callback.
 */
#include "app/PreConnectHolds.h"

#include "engine/HeldConnections.h"

#include <QPointer>

namespace kestova {

PreConnect::Hold preConnectHolds(HeldConnections &held)
{
    // The guarded pointer becomes null once the connections are destroyed, and any later call gets
    // an empty answer.
    return [held = QPointer<HeldConnections>(&held)](const QString &address, const HttpRequestOptions &options) {
        if (!held)
            return std::unique_ptr<AnswerHeldAhead>();
        return heldAhead(held->hold(address, requestHeadersOf(options)));
    };
}

} // namespace kestova
