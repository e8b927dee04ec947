// The XMLTV reader on any bytes, fed whole and in pieces split where the
// input says: it never crashes, reads the same however the input is split,
// and keeps only programmes that are sound: sorted, in the window, ending
// after they start, with a title within its bound.
#include "FuzzSupport.h"

#include "online/XmltvReader.h"

using namespace kestova;

namespace {

// 2026-12-13 12:00 at +0800: the window runs from 12 December to 17
// December there.
GuideWindow window()
{
    const QTimeZone zone(8 * 3600);
    return GuideWindow::around(QDateTime(QDate(2026, 12, 13), QTime(12, 0), zone), zone);
}

GuideRead readInPieces(QByteArrayView input, qsizetype piece, const GuideReadOptions &options)
{
    XmltvReader reader(window(), options);
    for (qsizetype at = 0; at < input.size(); at += piece)
        if (!reader.feed(input.sliced(at, std::min(piece, input.size() - at))))
            break;
    return reader.finish();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytes(data, size);
    GuideReadOptions options;
    options.maxTitleChars = 40; // small bounds, so that inputs reach them
    options.maxTokenBytes = 1024;
    const GuideWindow w = window();

    const GuideRead whole = readInPieces(input, std::max<qsizetype>(input.size(), 1), options);
    const GuideReadReport &r = whole.report;
    FUZZ_EXPECT(r.programmes == whole.index.programmeCount());
    FUZZ_EXPECT(r.channels == qsizetype(whole.index.channels().size()));
    FUZZ_EXPECT(r.xmlBytes >= 0 && r.inputBytes == input.size());
    for (const GuideChannel &channel : whole.index.channels()) {
        FUZZ_EXPECT(!channel.id.isEmpty());
        FUZZ_EXPECT(whole.index.channel(channel.id) == &channel);
        qint64 previousStart = std::numeric_limits<qint64>::min();
        for (const GuideProgramme &p : channel.programmes) {
            FUZZ_EXPECT(p.start > previousStart);
            previousStart = p.start;
            FUZZ_EXPECT(p.stop > p.start);
            FUZZ_EXPECT(w.overlaps(p.start, p.stop));
            FUZZ_EXPECT(!p.title.isEmpty() && p.title.size() <= options.maxTitleChars);
            FUZZ_EXPECT(p.description.size() <= options.maxDescriptionChars);
        }
    }

    // Split where the first byte says: the same result, unless the
    // token bound was met (where it is met depends on the pieces).
    const qsizetype piece = input.isEmpty() ? 1 : 1 + std::uint8_t(input[0]) % 64;
    const GuideRead split = readInPieces(input, piece, options);
    if (r.error.kind != GuideReadError::Kind::FieldTooLarge
        && split.report.error.kind != GuideReadError::Kind::FieldTooLarge) {
        FUZZ_EXPECT(split.report.error.kind == r.error.kind);
        FUZZ_EXPECT(split.report.programmes == r.programmes);
        FUZZ_EXPECT(split.report.channels == r.channels);
    }
    return 0;
}
