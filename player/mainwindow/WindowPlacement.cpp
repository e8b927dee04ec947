/*
 * Reads, fits and writes the main window's stored size and panel mode. readPlacement turns the
 * stored texts into sizes through parseStoredSize and raises them to the minimums, and fitToScreen
 * then shrinks that size to the screen. At exit, placementAtExit turns the current size and panel
 * tag into texts, which savePlacement writes and syncs. Both the stored texts and the values read
 * back pass through cutAtNul.
 */
#include "mainwindow/WindowPlacement.h"

#include "mainwindow/PanelLayout.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestova {

namespace {

QString cutAtNul(const QString &text)
{
    // Anything after the first NUL character is dropped, so "12\0x" reads as "12"; text without a
    // NUL comes back as it is.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// The text of one stored value, or nothing when it is absent or not text.
std::optional<QString> readText(const SettingsStore &settings, const QString &key)
{
    const auto value = settings.value(key);
    if (!SettingsStore::isString(value))
        return std::nullopt;
    return cutAtNul(value->toString());
}

} // namespace

std::optional<int> parseStoredSize(const QString &text)
{
    const QString trimmed = cutAtNul(text).trimmed();
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // half to even in the default mode
    // The range check runs after rounding: "32767.4" gives 32767, but "32767.6" rounds to 32768
    // and gives nothing.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return int(rounded);
}

StoredPlacement readPlacement(const SettingsStore &settings)
{
    StoredPlacement placement;
    const auto widthText = readText(settings, PlacementWidthKey);
    const std::optional<int> width = widthText ? parseStoredSize(*widthText) : std::nullopt;
    if (!width)
        return placement;
    // A stored width below the minimum is raised, so "1500" opens the window 2000 twips wide.
    placement.width = std::max(float(*width), MinimumStoredWidth);

    // A missing or unusable height reuses the width's text.
    int height = *width;
    if (const auto heightText = readText(settings, PlacementHeightKey))
        height = parseStoredSize(*heightText).value_or(*width);
    placement.height = std::max(float(height), MinimumStoredHeight);

    const auto channel = readText(settings, PlacementChannelKey);
    placement.expanded = channel && *channel == QStringLiteral("Show");
    return placement;
}

TwipsSize fitToScreen(TwipsSize client, TwipsSize available, TwipsSize frame, float extension)
{
    const auto fit = [](float wanted, float room, float smallest) {
        // Takes the room when it is tighter than the wanted size, but goes no lower than the
        // smallest size unless the wanted size is itself smaller. With wanted 8000 and smallest
        // 2000, a room of 5000 gives 5000 and a room of 1000 gives 2000, while a wanted 1500 stays
        // 1500.
        return std::max(std::min(wanted, room), std::min(wanted, smallest));
    };
    return {fit(client.width, available.width - frame.width, MinimumStoredWidth + extension),
            fit(client.height, available.height - frame.height, MinimumStoredHeight)};
}

QString twipsText(float twips)
{
    return QString::number(double(twips), 'g', 7);
}

PlacementRecord placementAtExit(float width, float height, const QString &panelTag)
{
    PlacementRecord record;
    record.height = twipsText(height);
    record.channel = panelTag == PanelBase ? QStringLiteral("Hide") : QStringLiteral("Show");
    // The width is chosen from the channel text just set, so the two always agree: an expanded
    // client width of 10190 is stored as 6875.
    record.width = twipsText(record.channel == QStringLiteral("Show") ? width - StoredExtensionWidth : width);
    return record;
}

void savePlacement(SettingsStore &settings, const PlacementRecord &record)
{
    settings.setString(PlacementHeightKey, record.height);
    settings.setString(PlacementChannelKey, record.channel);
    settings.setString(PlacementWidthKey, record.width);
    settings.sync();
}

} // namespace kestova
