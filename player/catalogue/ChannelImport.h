#pragma once

// Importing a playlist's channels into a plain list: which of them go in,
// how they are written, and the file replaced in one step. kestova-list's
// import and the program's own (command line, drag and drop) both go
// through here.

#include "catalogue/M3uPlaylist.h"
#include "catalogue/PlainListWriting.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kestova {

struct ImportPlan
{
    std::vector<PlainListChannel> channels; // to append, in playlist order
    int sources = 0;         // the sources of those channels
    int skippedEntries = 0;  // playlist entries without a URL
    int alreadyListed = 0;   // channels the list holds already, as they are
    int overLimit = 0;       // channels beyond the catalogue's MaxChannels
    int sourcesLeftOut = 0;  // sources a record cannot hold
    int channelsLeftOut = 0; // channels left with no source at all
    int namesChanged = 0;    // names that lost characters a GBK list lacks
};

// The playlist's channels as records of a list written in encoding that
// holds existing (the channels the start-up builds now, in order): those it
// has already are left out, and no more are taken than fit under
// MaxChannels after existing.
ImportPlan planImport(const M3uPlaylist &playlist, const std::vector<PlainListChannel> &existing,
                      PlainListEncoding encoding);

// One import into a plain list file, prepared and not yet written.
struct PreparedImport
{
    QString path;
    std::optional<QByteArray> original; // the file as read; none when it did not exist
    QByteArray replacement;             // the whole new file
    ImportPlan plan;
    // Set when the lists beside an "av.txt" make the start-up build no
    // channel at all (an unusable "tv.zqv"): the records are still written.
    QString warning;
    QString error; // nothing can be imported: the file cannot be read or written
    bool ok() const { return error.isEmpty(); }
};

// Plans the import into the plain list at path. A file named "av.txt" is
// counted with the "tv.zqv" beside it, as the start-up reads the two; a list
// of another name is counted alone.
PreparedImport prepareImport(const QString &path, const M3uPlaylist &playlist);

// Replaces the file with the prepared one (a temporary file renamed over it).
// Refuses, leaving the file alone, when it changed since it was prepared.
// Returns an error, or an empty text on success.
QString commitImport(const PreparedImport &prepared);

} // namespace kestova
