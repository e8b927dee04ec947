#pragma once

// Channel logos on the channel buttons: for the channels shown that name a
// logo (a playlist's tvg-logo), the logo is asked of the logo fetcher, read
// as an image within bounds (a known raster type, at most MaxSide pixels
// each way) and drawn at the button's height at its left, the caption
// beside it. Nothing waits for a logo: the buttons are there and take
// clicks before any arrives, and one that never comes leaves its button
// as it was.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>

namespace quorvel {
class DravoButton;
}

namespace kestova {

class CatalogueService;
class LogoFetcher;
class TVscreen;

class ChannelLogos : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxSide = 1024;

    // Follows the catalogue's changes from now on; fetches nothing until
    // start().
    ChannelLogos(TVscreen &window, const CatalogueService &catalogue, std::unique_ptr<LogoFetcher> fetcher);
    ~ChannelLogos() override;

    // Asks for the logos of the channels shown, and of every view shown later.
    void start();

    // The logos drawn on buttons so far (tests, diagnostics).
    int shown() const { return m_shown; }

private:
    void askForShown();
    void onArrived(const QString &url, const QByteArray &bytes);
    void apply(const QString &url);
    void applyTo(quorvel::DravoButton &button, const QImage &logo);

    TVscreen &m_window;
    const CatalogueService &m_catalogue;
    std::unique_ptr<LogoFetcher> m_fetcher;
    bool m_started = false;
    QHash<QString, QImage> m_logos; // decoded, by address
    QSet<QString> m_unusable;
    int m_shown = 0;
};

// The logo read from bytes: a PNG, JPEG, GIF, BMP, ICO or WebP of at most
// maxSide pixels each way; a null image for anything else.
QImage readLogo(const QByteArray &bytes, int maxSide);

// A logo fitted into a box of height h and at most 1.5 h wide, at the left
// of a transparent picture of the given size (a button's inside).
QImage logoPicture(const QImage &logo, QSize size);

} // namespace kestova
