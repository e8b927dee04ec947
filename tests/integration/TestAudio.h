// The sound output the integration tests give libmpv: "null" unless the
// run asks for another (KESTOVA_TEST_AUDIO_OUTPUT), so the suite can run
// once more with a sound output that cannot open.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kestova::test {

inline QString audioOutputForTests()
{
    const QString asked = qEnvironmentVariable("KESTOVA_TEST_AUDIO_OUTPUT");
    return asked.isEmpty() ? QStringLiteral("null") : asked;
}

} // namespace kestova::test
