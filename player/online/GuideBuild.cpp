/*
 * Builds one guide index from a list of sources, each either a fresh staged download or the cached
 * file left from earlier. A download is read first and committed over its cache file only when
 * acceptableDownload takes it. Each source then adds its channels to a shared index, and each gets
 * a result recording what was read and why a download was turned down.
 */
#include "online/GuideBuild.h"

#include "online/GuideFile.h"

#include "platform/FileAccess.h"

namespace kestova {

bool acceptableDownload(const GuideReadReport &report)
{
    // A read that was stopped or could not read the file is never taken, whatever channels it
    // kept.
    if (report.error.kind == GuideReadError::Kind::Stopped || report.error.kind == GuideReadError::Kind::Unreadable)
        return false;
    return report.complete() || report.channels > 0;
}

GuideBuild buildGuide(const QList<GuideBuildSource> &sources, const GuideWindow &window,
                      const GuideReadOptions &options, const std::atomic<bool> *stop)
{
    GuideBuild build;
    build.window = window;
    auto index = std::make_shared<GuideIndex>();
    for (const GuideBuildSource &source : sources) {
        GuideBuildSourceResult result;
        result.address = source.address;
        std::optional<GuideRead> read;
        if (source.download) {
            GuideRead fresh = readGuideFile(source.download->stagedPath(), window, options, stop);
            if (!acceptableDownload(fresh.report)) {
                result.rejected = QStringLiteral("the answer is no guide: ") + describeGuideRead(fresh.report);
            } else if (!source.download->commit()) {
                // Shown all the same; the cached file stays as it was.
                result.rejected = QStringLiteral("the cache cannot be written: ") + source.download->error();
                // The download is already read, so it is shown even though committing it failed.
                read = std::move(fresh);
            } else {
                result.replaced = true;
                read = std::move(fresh);
            }
        }
        // Without a taken download (no download at all, or one that was rejected), the cached file
        // is read if it exists.
        if (!read && fileExists(source.cacheFile))
            read = readGuideFile(source.cacheFile, window, options, stop);
        if (read) {
            result.read = true;
            result.report = read->report;
            index->absorb(std::move(read->index));
        }
        build.sources << result;
        // The stop flag is checked after the current source's result is recorded, so every source
        // that was read appears in build.sources.
        if (stop && stop->load())
            break;
    }
    build.index = std::move(index);
    return build;
}

} // namespace kestova
