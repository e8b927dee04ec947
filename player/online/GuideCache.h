#pragma once

// Guides as last fetched, one file per address in the per-user cache folder,
// so that the program shows a guide at start without waiting for the
// network, and keeps it when a fetch fails. A file is replaced in one step
// (a staged copy renamed over it).

#include <QDateTime>
#include <QString>

#include <optional>

namespace kestova {

class GuideCache
{
public:
    // <per-user cache folder>/guides
    static QString defaultFolder();

    explicit GuideCache(QString folder = defaultFolder()) : m_folder(std::move(folder)) {}

    const QString &folder() const { return m_folder; }
    // Where the guide of address is kept: a name made from the address, so
    // any address makes a plain file name.
    QString fileFor(const QString &address) const;
    // When that file was written; nothing when there is none.
    std::optional<QDateTime> fetchedAt(const QString &address) const;
    void remove(const QString &address) const;
    // Staged copies of fetches that never ended (the program was killed
    // half-way) and are over a day old.
    void removeLeftovers() const;

private:
    QString m_folder;
};

} // namespace kestova
