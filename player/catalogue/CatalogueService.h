#pragma once

#include "catalogue/ChannelCatalogue.h"
#include "platform/LocaleRule.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace kestova {

// The program's channels and where they come from: the one holder of the
// program directory, the reader of its two list files, the catalogue they
// make with the list's settings and version tag. Whatever changes the lists
// (the list update, an import, a drop) calls reload(); whoever shows the
// channels follows changed(). The program makes one and hands it on by
// reference; tests make their own.
class CatalogueService : public QObject
{
    Q_OBJECT
public:
    // programDirectory: where av.txt and tv.zqv are read from;
    // userDataDirectory: the per-user data folder that takes a new list when
    // the program directory cannot be written. Nothing is read yet.
    CatalogueService(QString programDirectory, QString userDataDirectory, const LocaleRule &rule,
                     QObject *parent = nullptr);

    const QString &programDirectory() const { return m_programDirectory; }
    const QString &userDataDirectory() const { return m_userDataDirectory; }
    // Where the list update writes tv.zqv: the program directory while it
    // can be written, else the per-user folder.
    QString listWriteDirectory() const;

    // Reads both list files of the program directory again and replaces
    // the catalogue with what they hold (nothing when tv.zqv is unusable),
    // then announces the change.
    void reload();
    // The lists are read from that folder from now on (the update wrote its
    // list there, beside copies of what the old folder held). Call reload()
    // after it.
    void moveTo(const QString &folder);
    // Replaces the catalogue without reading files (tests, benchmarks, a
    // list read elsewhere) and announces the change.
    void setCatalogue(ChannelCatalogue catalogue, bool usable = true);

    // The channels shown: the maker's catalogue, or the view of a
    // subscription shown instead. Channel numbers, the buttons, the keys
    // and the desktop's media controls all go by these.
    const ChannelCatalogue &catalogue() const { return m_view ? m_view->channels : m_catalogue; }
    int count() const { return catalogue().count(); }
    const Channel *channel(int k) const { return catalogue().channel(k); }
    const ListSettings &listSettings() const { return m_catalogue.listSettings(); }

    // --- Views -------------------------------------------------------------------
    // The catalogue the two list files make, whichever view is shown.
    const ChannelCatalogue &makersCatalogue() const { return m_catalogue; }
    // Shows these channels (at most MaxChannels, numbered from 1) in the
    // maker's catalogue's place until another view is chosen; key names the
    // view to whoever chose it (a subscription and its group).
    void showView(const QString &key, std::vector<Channel> channels);
    // Back to the maker's catalogue, the default.
    void showMakersCatalogue();
    // Empty while the maker's catalogue is shown.
    QString viewKey() const { return m_view ? m_view->key : QString(); }
    // The version tag of the tv.zqv read (empty without one).
    const QString &versionTag() const { return m_catalogue.listSettings().versionTag; }
    // False when tv.zqv exists but cannot be read: no channel is built, and
    // the window hides its panel switch. A subscription's view is usable
    // whatever tv.zqv holds.
    bool usable() const { return m_view || m_usable; }

    // Channel k as its button names it, by the locale rule.
    QString caption(const Channel &channel) const { return channelCaption(channel, m_rule); }
    const LocaleRule &localeRule() const { return m_rule; }

Q_SIGNALS:
    // The catalogue was read again or replaced: its channels, settings and
    // usability may all have changed.
    void changed();

private:
    QString m_programDirectory;
    QString m_userDataDirectory;
    LocaleRule m_rule;
    ChannelCatalogue m_catalogue;
    bool m_usable = true;
    struct View
    {
        QString key;
        ChannelCatalogue channels;
    };
    std::optional<View> m_view;
};

} // namespace kestova
