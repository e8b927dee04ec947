#pragma once

#include "engine/MediaFailure.h"
#include "platform/SourceOrigin.h"

#include <QString>
#include <QStringList>

namespace kestova {

// What the engine may be asked to open for one source text.
struct MediaSourceDecision
{
    bool allowed = false;
    QString target;   // the URL or absolute file path handed to the engine
    bool network = false;
    QString reason;   // why a source was refused, for the diagnostics
    // How a refusal reaches the user: a local file that is not there is not
    // found; anything else the player does not open.
    MediaFailure failure = MediaFailure::UnrecognisedFormat;
};

// Sources come from channel lists fetched over the Internet, so every one is
// checked before the engine sees it: only network URLs with the schemes the
// program plays and existing regular local files pass (a folder would be
// played as a playlist of its files, a device or a pipe could block). Anything the engine would read as
// one of its own pseudo-protocols (lavfi filters, EDL lists, file descriptors,
// memory, standard input) is refused. Relative paths ("media/demo.mp4" in the
// bundled list) are resolved against the base directory, which also turns
// "-" and "fd://"-lookalikes into ordinary file names.
//
// Sources from a list that came from elsewhere (SourceOrigin::Elsewhere)
// may name a local file only under the base directory (the program's) or
// the user's music, videos and download folders, symbolic links followed;
// any other is refused as not found, before anything of it is opened. The
// user's own sources (the default) may name any local file.
class MediaSourcePolicy
{
public:
    void setBaseDirectory(const QString &directory) { m_baseDirectory = directory; }
    // Where the sources checked from now on came from.
    void setOrigin(SourceOrigin origin) { m_origin = origin; }
    SourceOrigin origin() const { return m_origin; }

    MediaSourceDecision check(const QString &source) const;

    // The folders a source from elsewhere may name local files in: the base
    // directory, then the user's music, videos and download folders as the
    // desktop names them; absolute and clean, never the home folder itself
    // or the root.
    QStringList mediaFolders() const;

private:
    MediaSourceDecision localFile(const QString &path) const;

    QString m_baseDirectory;
    SourceOrigin m_origin = SourceOrigin::Own;
};

// The "title" of a playlist item: the file name at the end of its URL or path
// ("http://h/live/ch1.asf?x=1" gives "ch1.asf"); the whole text when it has none.
QString mediaTitle(const QString &source);

// True when the text starts with "scheme://", as the engine recognises a
// protocol.
bool hasProtocolPrefix(const QString &text);

} // namespace kestova
