/*
 * Fetches channel logos through a LogoFetcher and draws them on the window's channel buttons.
 * After start(), each catalogue change drops the fetcher's waiting requests and asks again for the
 * logo address of every channel. Decoded logos are cached in m_logos and drawn at once. Addresses
 * that failed or decoded to nothing go into m_unusable and are not asked for again. Each arrival
 * is decoded by readLogo, then drawn on every button whose channel names that address.
 */
#include "mainwindow/ChannelLogos.h"

#include "catalogue/CatalogueService.h"
#include "mainwindow/TVscreen.h"
#include "platform/LogoFetcher.h"

#include <quorvel/DravoButton.h>
#include <quorvel/Picture.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace kestova {

QImage readLogo(const QByteArray &bytes, int maxSide)
{
    // The check uses the format QImageReader detects from the bytes, lower-cased.
    static const QSet<QByteArray> formats{"png", "jpeg", "jpg", "gif", "bmp", "ico", "webp"};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!formats.contains(reader.format().toLower()))
        return {};
    // The size the header claims decides before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return {};
    // The decoded image is measured again, since it need not match the size its header gave.
    QImage image = reader.read();
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return {};
    return image;
}

QImage logoPicture(const QImage &logo, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (logo.isNull() || size.isEmpty())
        return picture;
    // The box is 1.5 times as wide as it is high. For a 40-pixel inside the box is 60 by 40, so a
    // 200 by 100 logo becomes 60 by 30, drawn 5 pixels from the top.
    const QSize box(std::max(1, size.height() * 3 / 2), size.height());
    const QImage fitted = logo.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, (size.height() - fitted.height()) / 2), fitted);
    return picture;
}

ChannelLogos::ChannelLogos(TVscreen &window, const CatalogueService &catalogue, std::unique_ptr<LogoFetcher> fetcher)
    : QObject(&window), m_window(window), m_catalogue(catalogue), m_fetcher(std::move(fetcher))
{
    // After the window's own connection: the buttons of the new view exist.
    connect(&catalogue, &CatalogueService::changed, this, [this] {
        // Changes before start() fetch nothing; start() asks for the current view itself.
        if (!m_started)
            return;
        m_fetcher->dropWaiting();
        askForShown();
    });
    connect(m_fetcher.get(), &LogoFetcher::arrived, this, &ChannelLogos::onArrived);
    connect(m_fetcher.get(), &LogoFetcher::failed, this, [this](const QString &url) { m_unusable.insert(url); });
}

ChannelLogos::~ChannelLogos() = default;

void ChannelLogos::start()
{
    m_started = true;
    askForShown();
}

void ChannelLogos::askForShown()
{
    const std::vector<Channel> &channels = m_catalogue.catalogue().channels();
    QSet<QString> applied;
    // The applied set draws a cached logo shared by several channels only once per pass, because
    // apply() already walks every channel with that address. Addresses not yet cached go to the
    // fetcher.
    for (const Channel &channel : channels) {
        if (channel.logo.isEmpty() || m_unusable.contains(channel.logo))
            continue;
        if (m_logos.contains(channel.logo)) {
            if (!applied.contains(channel.logo)) {
                applied.insert(channel.logo);
                apply(channel.logo);
            }
            continue;
        }
        m_fetcher->request(channel.logo);
    }
}

void ChannelLogos::onArrived(const QString &url, const QByteArray &bytes)
{
    const QImage logo = readLogo(bytes, MaxSide);
    if (logo.isNull()) {
        m_unusable.insert(url);
        return;
    }
    m_logos.insert(url, logo);
    apply(url);
}

void ChannelLogos::apply(const QString &url)
{
    const QImage logo = m_logos.value(url);
    const std::vector<Channel> &channels = m_catalogue.catalogue().channels();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (channels[i].logo != url)
            continue;
        // Buttons are numbered from 1, so channel index i has button i + 1. When there is no such
        // button, nothing is drawn.
        if (quorvel::DravoButton *button = m_window.ChangeChannel(int(i) + 1))
            applyTo(*button, logo);
    }
}

void ChannelLogos::applyTo(quorvel::DravoButton &button, const QImage &logo)
{
    // The face draws the picture inside its frame, centred across.
    const QSize inside = button.size() - QSize(4, 4);
    // A button 4 pixels or less in either direction takes no picture. m_shown counts only the
    // pictures a button accepted.
    if (inside.isEmpty())
        return;
    const QPixmap picture = QPixmap::fromImage(logoPicture(logo, inside));
    if (button.setPicture(quorvel::Picture::fromIcon(picture)) == quorvel::ControlError::None)
        ++m_shown;
}

} // namespace kestova
