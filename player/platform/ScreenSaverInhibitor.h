#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace kestova {

// Keeps the desktop's screen saver away while a picture plays, through the
// session bus's org.freedesktop.ScreenSaver service (Inhibit / UnInhibit).
// Without a session bus or that service nothing happens and nothing is
// reported. The inhibition ends with setInhibited(false) or with this
// object.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QString applicationName, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool inhibited);
    bool inhibited() const { return m_wanted; }

private:
    void inhibit();
    void release();

    QString m_applicationName;
    bool m_wanted = false;
    bool m_asking = false;           // an Inhibit call is on its way
    std::optional<quint32> m_cookie; // what the service handed out
};

} // namespace kestova
