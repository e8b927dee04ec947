// Keeps the engine's diagnostics (kestova.engine, with libmpv's verbose
// log) of one test, so that a failure on a machine we cannot watch says
// what the player did. Only for suites that do not classify failures: the
// verbose log feeds the failure watch more lines than it gets in use.
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

#include <string>

namespace kestova::test {

class EngineLogCapture
{
public:
    EngineLogCapture()
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("kestova.engine.debug=true"));
        m_previous = qInstallMessageHandler(&EngineLogCapture::record);
    }
    ~EngineLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    EngineLogCapture(const EngineLogCapture &) = delete;
    EngineLogCapture &operator=(const EngineLogCapture &) = delete;

    // The last lines recorded, one a line.
    std::string tail(qsizetype count = 80) const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.mid(std::max<qsizetype>(0, m_lines.size() - count))
            .join(QLatin1Char('\n'))
            .toStdString();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        EngineLogCapture *self = s_current;
        if (!self)
            return;
        if (qstrcmp(context.category, "kestova.engine") != 0) {
            if (self->m_previous)
                self->m_previous(type, context, text);
            return;
        }
        QMutexLocker lock(&self->m_mutex);
        self->m_lines << text;
    }

    static inline EngineLogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace kestova::test
