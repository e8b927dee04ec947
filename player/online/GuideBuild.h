#pragma once

// Putting the guide together from every address's cached file, off the UI
// thread: a new download is read first and takes its cached file's place
// only when it is a guide, so a server that answers with a web page or
// garbage does not cost the guide the program had.

#include "online/GuideIndex.h"
#include "online/XmltvReader.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

namespace kestova {

class StagedFile;

struct GuideBuildSource
{
    QString address;
    QString cacheFile;
    std::shared_ptr<StagedFile> download; // a new download for cacheFile; may be null
};

struct GuideBuildSourceResult
{
    QString address;
    bool read = false;     // a guide file was there and read
    GuideReadReport report; // what reading it came to
    bool replaced = false; // the download took the cached file's place
    QString rejected;      // why the download did not
};

struct GuideBuild
{
    quint64 generation = 0;
    GuideWindow window;
    std::shared_ptr<const GuideIndex> index; // never null
    QList<GuideBuildSourceResult> sources;
};

// Reads the sources in order (a channel id known to an earlier one holds
// there) and puts accepted downloads in place. Takes its time: for a
// worker thread. stop (may be null) ends it early.
GuideBuild buildGuide(const QList<GuideBuildSource> &sources, const GuideWindow &window,
                      const GuideReadOptions &options, const std::atomic<bool> *stop);

// A download is taken when reading it reached its end, or kept channels
// before it stopped.
bool acceptableDownload(const GuideReadReport &report);

} // namespace kestova
