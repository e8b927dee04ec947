#pragma once

// Reads an XMLTV programme guide as it arrives, piece by piece, with
// libxml2's push parser (never the whole document at once), keeping only the
// programmes that show some of a window of time. What cannot be used is
// skipped and counted; broken XML ends the read with where it stopped, and
// what was read before it is kept.

#include "online/GuideIndex.h"
#include "online/GuideLanguage.h"
#include "online/GuideReadReport.h"
#include "online/XmltvTime.h"

#include <QByteArrayView>

#include <memory>

namespace kestova {

struct GuideReadOptions
{
    GuideScript script = GuideScript::Simplified; // which title variant to keep
    // The longest texts kept, in characters; a longer one is dropped and
    // counted.
    qsizetype maxIdChars = 256;
    qsizetype maxNameChars = 256;
    qsizetype maxTitleChars = 512;
    qsizetype maxDescriptionChars = 4096;
    int maxDisplayNames = 16;
    // The most channels (declared, or named by programmes before their
    // declaration) and the most programmes of one channel in the window:
    // what a guide can make the program hold grows with the window, not
    // with whatever a file repeats.
    qsizetype maxChannels = 50000;
    qsizetype maxProgrammesPerChannel = 5000;
    // A programme said to run longer than this has wrong times.
    qint64 maxProgrammeSeconds = 48 * 3600;
    // One piece of markup or text larger than this ends the read: the XML
    // reader would have to hold it whole before anything could skip it.
    qint64 maxTokenBytes = 8 * 1024 * 1024;
    // More XML than this ends the read (a compressed file that unfolds
    // without end).
    qint64 maxXmlBytes = qint64(1) << 30;
};

struct GuideRead
{
    GuideIndex index;
    GuideReadReport report;
};

class XmltvReader
{
public:
    explicit XmltvReader(const GuideWindow &window, const GuideReadOptions &options = {});
    ~XmltvReader();
    XmltvReader(const XmltvReader &) = delete;
    XmltvReader &operator=(const XmltvReader &) = delete;

    // Reads the next piece of the file as it came (gzip or plain); pieces
    // may split anything anywhere. False once reading has stopped: later
    // pieces are not read.
    bool feed(QByteArrayView piece);
    // Ends reading from outside (the file could not be read on, the
    // program is closing).
    void stop(GuideReadError::Kind kind, const QString &detail);
    // The input is over: the programmes kept, by channel, and the report.
    GuideRead finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestova
