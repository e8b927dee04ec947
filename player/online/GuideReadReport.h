#pragma once

// What reading one guide came to: how much was read, what was kept, what
// was skipped and why, and where and why reading stopped early.

#include <QString>

namespace kestova {

struct GuideReadError
{
    enum class Kind {
        None,
        Unreadable,     // the file could not be opened or read
        BadCompression, // a damaged or cut gzip stream
        NotXml,         // not well-formed XML (the reader cannot go past it)
        NotAGuide,      // well-formed, but its root is not <tv> (a web page)
        EndedEarly,     // the input ended inside the document (or was empty)
        FieldTooLarge,  // one piece of text or markup beyond any bound
        TooLarge,       // more XML than a guide may make
        Stopped,        // stopped from outside (the program is closing)
    };
    Kind kind = Kind::None;
    qint64 line = 0; // where reading stopped, from 1; 0 when not known
    qint64 column = 0;
    QString detail;
};

struct GuideReadReport
{
    qint64 inputBytes = 0; // as read, compressed or not
    qint64 xmlBytes = 0;   // the XML made of them that was read
    bool compressed = false;

    int channels = 0;   // channels kept
    int programmes = 0; // programmes kept

    // Skipped, with why.
    int outsideWindow = 0;   // programmes wholly before or after the kept span
    int badTimes = 0;        // start or stop that is no time, or a stop not after the start
    int unknownChannels = 0; // programmes of a channel that no <channel> declares
    int hugeFields = 0;      // texts over their bound (dropped; a programme or channel without its id or title goes too)
    int withoutTitle = 0;    // programmes without a title
    int withoutStop = 0;     // programmes without a stop and no later programme to end them
    int duplicates = 0;      // a channel's second programme at the same start
    int badChannels = 0;     // <channel> elements without an id
    int overLimit = 0;       // channels and programmes beyond the most a guide may bring

    GuideReadError error;

    bool complete() const { return error.kind == GuideReadError::Kind::None; }
};

// The report in a line for diagnostics, e.g. "read to its end: 12 channels,
// 340 programmes kept; skipped: 90 outside the kept days, 2 with wrong
// times" or "stopped at line 812, column 4: not well-formed XML (...); kept
// before it: ...".
QString describeGuideRead(const GuideReadReport &report);

} // namespace kestova
