#include "online/XmltvReader.h"

#include "online/GuideInput.h"

#include <QHash>
#include <QSet>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>

namespace kestova {
namespace {

constexpr qint64 NoStop = std::numeric_limits<qint64>::min();
constexpr qint64 Never = std::numeric_limits<qint64>::max();

// Named character references of HTML that guides made from web pages carry.
// With a DOCTYPE the XML reader hands undeclared ones over by name.
QChar htmlEntity(QStringView name)
{
    static const QHash<QString, QChar> table = {
        {QStringLiteral("nbsp"), QChar(0x00a0)},   {QStringLiteral("ensp"), QChar(0x2002)},
        {QStringLiteral("emsp"), QChar(0x2003)},   {QStringLiteral("thinsp"), QChar(0x2009)},
        {QStringLiteral("ndash"), QChar(0x2013)},  {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("lsquo"), QChar(0x2018)},  {QStringLiteral("rsquo"), QChar(0x2019)},
        {QStringLiteral("ldquo"), QChar(0x201c)},  {QStringLiteral("rdquo"), QChar(0x201d)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("middot"), QChar(0x00b7)},
        {QStringLiteral("laquo"), QChar(0x00ab)},  {QStringLiteral("raquo"), QChar(0x00bb)},
        {QStringLiteral("copy"), QChar(0x00a9)},   {QStringLiteral("reg"), QChar(0x00ae)},
        {QStringLiteral("trade"), QChar(0x2122)},  {QStringLiteral("deg"), QChar(0x00b0)},
    };
    return table.value(name.toString());
}

// A guide channel while the file is read: declared or only named by
// programmes so far, its programmes in the window, and what is needed to end
// programmes that have no stop time (each ends where the channel's next one
// starts, which may lie outside the window).
struct ChannelDraft
{
    bool declared = false;
    QStringList displayNames;
    std::vector<GuideProgramme> programmes; // in file order; stop NoStop where not given
    bool anyWithoutStop = false;
    qint64 firstStartAfterWindow = Never; // the earliest start at or after the window's end
    qint64 latestStartBefore = std::numeric_limits<qint64>::min(); // the latest start before the window
    // The programme starting at latestStartBefore when it has no stop: it
    // may run into the window.
    std::optional<GuideProgramme> openBefore;
};

enum class Field { None, DisplayName, Title, SubTitle, Description };

// Where a programme falls against the kept window.
enum class Placement {
    Outside,    // wholly before or after it: only its start matters
    OpenBefore, // before it without a stop: it may run into it
    Inside,
};

// libxml2's global tables are made once, before any reader runs: readers
// run on worker threads, and its first use is not safe on two at once.
void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool named(const xmlChar *name, const char *expected)
{
    return std::strcmp(reinterpret_cast<const char *>(name), expected) == 0;
}

QByteArrayView bytesOf(const xmlChar *text, int length)
{
    return {reinterpret_cast<const char *>(text), length};
}

// An attribute's value as libxml2 hands it over (entities resolved, not
// terminated), or an empty view when the element has none of that name.
QByteArrayView attribute(int count, const xmlChar **attributes, const char *name)
{
    // Five pointers each: local name, prefix, URI, value, end of value.
    for (int i = 0; i < count; ++i) {
        const xmlChar **a = attributes + 5 * i;
        if (a[1] == nullptr && named(a[0], name))
            return {reinterpret_cast<const char *>(a[3]), a[4] - a[3]};
    }
    return {};
}

// A guide time is ASCII: read without making a string for it.
std::optional<qint64> timeOf(QByteArrayView value)
{
    char16_t wide[64];
    if (value.size() >= qsizetype(std::size(wide)))
        return parseXmltvTime(QString::fromUtf8(value));
    for (qsizetype i = 0; i < value.size(); ++i)
        wide[i] = char16_t(uchar(value[i]));
    return parseXmltvTime(QStringView(wide, value.size()));
}

} // namespace

struct XmltvReader::Private
{
    Private(const GuideWindow &w, const GuideReadOptions &o)
        : window(w), options(o), input(o.maxXmlBytes), title(o.script), subTitle(o.script), description(o.script)
    {
    }

    GuideWindow window;
    GuideReadOptions options;
    GuideInput input;
    // libxml2's push parser, with this as the context of its callbacks.
    struct ParserFree
    {
        void operator()(xmlParserCtxt *ctxt) const
        {
            // The parser keeps the entities a document declares in a
            // document of its own, even for SAX; it is not freed with it.
            if (ctxt->myDoc)
                xmlFreeDoc(ctxt->myDoc);
            xmlFreeParserCtxt(ctxt);
        }
    };
    std::unique_ptr<xmlParserCtxt, ParserFree> parser;
    GuideReadReport report;
    bool stopped = false;
    bool documentEnded = false;
    bool sawRoot = false;
    qint64 bytesWithoutToken = 0; // added since the XML reader last made a token

    int depth = 0; // of the element being read; <tv> is 1
    enum class Top { None, Channel, Programme } top = Top::None;

    // The field being read.
    Field field = Field::None;
    int fieldRank = 0;
    QByteArray fieldText; // UTF-8, as libxml2 hands text over
    bool fieldTooLong = false;

    // The <channel> being read.
    QString channelId;
    bool channelIdTooLong = false;
    QStringList channelNames;

    // The <programme> being read.
    bool programmeUsable = false;
    Placement placement = Placement::Inside;
    qint64 start = 0;
    qint64 stop = NoStop;
    QString programmeChannel;
    QByteArray programmeChannelBytes; // as written: a channel's programmes come together
    LanguageChoice title;
    LanguageChoice subTitle;
    LanguageChoice description;

    QHash<QString, ChannelDraft> drafts;
    QStringList declaredOrder;
    // The draft of the last programme's channel: guides list a channel's
    // programmes together.
    QString lastDraftId;
    ChannelDraft *lastDraft = nullptr;
    // Texts kept once however many programmes share them (a daily news
    // programme's title).
    QSet<QString> texts;

    void stopWith(GuideReadError::Kind kind, const QString &detail)
    {
        if (stopped)
            return;
        stopped = true;
        report.error.kind = kind;
        report.error.detail = detail;
        if (parser) {
            report.error.line = xmlSAX2GetLineNumber(parser.get());
            report.error.column = xmlSAX2GetColumnNumber(parser.get());
            xmlStopParser(parser.get());
        }
    }

    // The XML goes to the reader in blocks of a fixed size at fixed places,
    // whatever pieces it came in: the reader decodes what it is given at
    // once and stops short of a badly encoded block, so what it keeps
    // before such a block must not depend on how the network split it.
    static constexpr qsizetype XmlBlockBytes = 16 * 1024;
    QByteArray pending;

    bool takeXml(QByteArrayView bytes)
    {
        if (stopped || documentEnded)
            return !stopped; // nothing past the end of <tv> is read
        pending.append(bytes);
        qsizetype at = 0;
        while (pending.size() - at >= XmlBlockBytes && !stopped && !documentEnded) {
            read(QByteArrayView(pending).sliced(at, XmlBlockBytes));
            at += XmlBlockBytes;
        }
        pending.remove(0, at);
        return !stopped;
    }

    // The last block, shorter than the others.
    void flush()
    {
        if (!pending.isEmpty() && !stopped && !documentEnded)
            read(pending);
        pending.clear();
    }

    qint64 xmlRead = 0; // handed to the XML reader

    void read(QByteArrayView block)
    {
        xmlRead += block.size();
        bytesWithoutToken += block.size();
        xmlParseChunk(parser.get(), block.constData(), int(block.size()), 0);
        // The parser holds a token whole until it ends, so one without end
        // must not grow on.
        if (!stopped && !documentEnded && bytesWithoutToken > options.maxTokenBytes)
            stopWith(GuideReadError::Kind::FieldTooLarge,
                     QStringLiteral("more than %1 bytes without a break").arg(options.maxTokenBytes));
    }

    // The input is over: the parser is told, so that it reports what it
    // still held; what it says of a document cut short is the caller's word.
    void endInput()
    {
        if (stopped || documentEnded)
            return;
        endingInput = true;
        xmlParseChunk(parser.get(), nullptr, 0, 1);
    }
    bool endingInput = false;

    void makeParser();
    void text(QByteArrayView utf8);
    void reference(const xmlChar *name);
    void error(const xmlError &error);
    void startElement(const xmlChar *name, int attributeCount, const xmlChar **attributes);
    void endElement();
    void endChannel();
    void endProgramme();
    Placement place(ChannelDraft &draft);
    void endField();
    void takeTexts(GuideProgramme &programme);
    ChannelDraft *draftFor(const QString &id);
    QString intern(const QString &text);
    qsizetype fieldBound() const;
    GuideIndex buildIndex();
    void finishChannel(ChannelDraft &draft);
};

void XmltvReader::Private::makeParser()
{
    initLibxml();
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void *self, const xmlChar *name, const xmlChar *, const xmlChar *, int, const xmlChar **,
                            int attributeCount, int, const xmlChar **attributes) {
        static_cast<Private *>(self)->startElement(name, attributeCount, attributes);
    };
    sax.endElementNs = [](void *self, const xmlChar *, const xmlChar *, const xmlChar *) {
        static_cast<Private *>(self)->endElement();
    };
    sax.characters = [](void *self, const xmlChar *text, int length) {
        static_cast<Private *>(self)->text(bytesOf(text, length));
    };
    sax.cdataBlock = sax.characters;
    sax.ignorableWhitespace = sax.characters;
    sax.reference = [](void *self, const xmlChar *name) { static_cast<Private *>(self)->reference(name); };
    // Every error and warning comes here, none to the terminal.
    sax.serror = [](void *self, xmlErrorPtr error) {
        if (error)
            static_cast<Private *>(self)->error(*error);
    };
    parser.reset(xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr));
    if (!parser) {
        stopWith(GuideReadError::Kind::NotXml, QStringLiteral("the XML reader could not start"));
        return;
    }
    // Nothing is fetched for the document: no DTD, no entity from outside;
    // declared entities are not expanded (an entity that unfolds into
    // gigabytes is then just a name).
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_NOWARNING);
}

void XmltvReader::Private::text(QByteArrayView utf8)
{
    bytesWithoutToken = 0;
    if (field == Field::None || fieldTooLong)
        return;
    // A character is at most four bytes: past four times the bound the text
    // is too long whatever it says; the exact count is taken at its end.
    if (fieldText.size() + utf8.size() > 4 * fieldBound()) {
        fieldTooLong = true;
        fieldText.clear();
        return;
    }
    fieldText.append(utf8);
}

void XmltvReader::Private::reference(const xmlChar *name)
{
    // Only an entity the document's DOCTYPE may have declared elsewhere
    // comes here by name; with no DOCTYPE it is an error of the XML.
    bytesWithoutToken = 0;
    if (field == Field::None || fieldTooLong)
        return;
    const QChar c = htmlEntity(QString::fromUtf8(reinterpret_cast<const char *>(name)));
    if (!c.isNull())
        text(QString(c).toUtf8());
}

void XmltvReader::Private::error(const xmlError &error)
{
    // Warnings and errors the parser goes on after (an undeclared entity
    // where a DOCTYPE names a DTD) are not the guide's end; nothing after
    // </tv> is read, and a document cut short is said as such.
    if (error.level != XML_ERR_FATAL || stopped || documentEnded || endingInput)
        return;
    const QString detail = QString::fromUtf8(error.message).trimmed();
    stopWith(GuideReadError::Kind::NotXml, detail);
    report.error.line = error.line;
    report.error.column = error.int2;
}

qsizetype XmltvReader::Private::fieldBound() const
{
    switch (field) {
    case Field::DisplayName: return options.maxNameChars;
    case Field::Title:
    case Field::SubTitle: return options.maxTitleChars;
    case Field::Description: return options.maxDescriptionChars;
    case Field::None: break;
    }
    return 0;
}

void XmltvReader::Private::startElement(const xmlChar *name, int attributeCount, const xmlChar **attributes)
{
    bytesWithoutToken = 0;
    ++depth;
    if (depth == 1) {
        if (!named(name, "tv")) {
            stopWith(GuideReadError::Kind::NotAGuide,
                     QStringLiteral("its root element is <%1>, not <tv>")
                         .arg(QString::fromUtf8(reinterpret_cast<const char *>(name)).left(40)));
            return;
        }
        sawRoot = true;
        return;
    }
    if (depth == 2) {
        if (named(name, "programme")) {
            top = Top::Programme;
            const QByteArrayView channelBytes = attribute(attributeCount, attributes, "channel");
            if (channelBytes != programmeChannelBytes) {
                programmeChannelBytes = channelBytes.toByteArray();
                programmeChannel = QString::fromUtf8(channelBytes).trimmed();
            }
            const std::optional<qint64> startTime = timeOf(attribute(attributeCount, attributes, "start"));
            const QByteArrayView stopText = attribute(attributeCount, attributes, "stop");
            const std::optional<qint64> stopTime = stopText.isEmpty() ? std::optional<qint64>(NoStop)
                                                                      : timeOf(stopText);
            title.clear();
            subTitle.clear();
            description.clear();
            programmeUsable = true;
            if (!startTime || !stopTime
                || (*stopTime != NoStop
                    && (*stopTime <= *startTime || *stopTime - *startTime > options.maxProgrammeSeconds))) {
                ++report.badTimes;
                programmeUsable = false;
                return;
            }
            start = *startTime;
            stop = *stopTime;
            if (programmeChannel.size() > options.maxIdChars) {
                ++report.hugeFields;
                programmeUsable = false;
            } else if (programmeChannel.isEmpty()) {
                ++report.unknownChannels;
                programmeUsable = false;
            } else {
                // Known before its texts are read, which a programme outside
                // the window does not need.
                ChannelDraft *draft = draftFor(programmeChannel);
                placement = draft ? place(*draft) : Placement::Outside;
                if (!draft) {
                    ++report.overLimit;
                    programmeUsable = false;
                } else if (placement == Placement::Outside) {
                    ++report.outsideWindow;
                    programmeUsable = false;
                }
            }
        } else if (named(name, "channel")) {
            top = Top::Channel;
            channelId = QString::fromUtf8(attribute(attributeCount, attributes, "id"));
            channelIdTooLong = channelId.size() > options.maxIdChars;
            channelNames.clear();
        } else {
            top = Top::None;
        }
        return;
    }
    if (depth != 3 || top == Top::None)
        return;
    Field f = Field::None;
    if (top == Top::Channel && named(name, "display-name"))
        f = Field::DisplayName;
    else if (top == Top::Programme && programmeUsable) {
        if (named(name, "title"))
            f = Field::Title;
        else if (named(name, "sub-title"))
            f = Field::SubTitle;
        else if (named(name, "desc"))
            f = Field::Description;
    }
    if (f == Field::None)
        return;
    field = f;
    fieldRank = f == Field::DisplayName
        ? 0
        : languageRank(QString::fromUtf8(attribute(attributeCount, attributes, "lang")), options.script);
    fieldText.resize(0);
    fieldTooLong = false;
}

void XmltvReader::Private::endElement()
{
    bytesWithoutToken = 0;
    if (depth == 3 && field != Field::None)
        endField();
    else if (depth == 2 && top == Top::Channel)
        endChannel();
    else if (depth == 2 && top == Top::Programme)
        endProgramme();
    if (depth == 2)
        top = Top::None;
    if (depth == 1)
        documentEnded = true;
    --depth;
}

void XmltvReader::Private::endField()
{
    const qsizetype bound = fieldBound();
    const Field f = std::exchange(field, Field::None);
    if (fieldTooLong) {
        ++report.hugeFields;
        return;
    }
    QString text = QString::fromUtf8(fieldText);
    if (text.size() > bound) {
        ++report.hugeFields;
        return;
    }
    // Line breaks and runs of blanks in names and titles are layout of the
    // file, not of the text.
    text = f == Field::Description ? std::move(text).trimmed() : std::move(text).simplified();
    if (text.isEmpty())
        return;
    text.squeeze();
    switch (f) {
    case Field::DisplayName:
        if (channelNames.size() >= options.maxDisplayNames)
            ++report.hugeFields;
        else if (!channelNames.contains(text))
            channelNames << text;
        break;
    case Field::Title: title.offer(fieldRank, std::move(text)); break;
    case Field::SubTitle: subTitle.offer(fieldRank, std::move(text)); break;
    case Field::Description: description.offer(fieldRank, std::move(text)); break;
    case Field::None: break;
    }
}

void XmltvReader::Private::endChannel()
{
    if (channelIdTooLong) {
        ++report.hugeFields;
        return;
    }
    const QString id = channelId.trimmed();
    if (id.isEmpty()) {
        ++report.badChannels;
        return;
    }
    ChannelDraft *draft = draftFor(id);
    if (!draft) {
        ++report.overLimit;
        return;
    }
    if (draft->declared)
        return; // declared twice: the first declaration holds
    draft->declared = true;
    for (const QString &name : std::as_const(channelNames))
        draft->displayNames << intern(name);
    declaredOrder << intern(id);
}

ChannelDraft *XmltvReader::Private::draftFor(const QString &id)
{
    if (lastDraft && id == lastDraftId)
        return lastDraft;
    // Drafts are never removed while reading, so the pointer stays valid
    // until the next insertion, which resets it.
    auto it = drafts.find(id);
    if (it == drafts.end()) {
        if (drafts.size() >= options.maxChannels)
            return nullptr;
        lastDraft = nullptr;
        it = drafts.insert(intern(id), ChannelDraft{});
    }
    lastDraftId = it.key();
    lastDraft = &it.value();
    return lastDraft;
}

QString XmltvReader::Private::intern(const QString &text)
{
    const auto it = texts.constFind(text);
    if (it != texts.cend())
        return *it;
    texts.insert(text);
    return text;
}

Placement XmltvReader::Private::place(ChannelDraft &draft)
{
    // Everything that starts before the window or after it may end a
    // programme without a stop; the nearest of each is remembered.
    if (start >= window.to) {
        draft.firstStartAfterWindow = std::min(draft.firstStartAfterWindow, start);
        return Placement::Outside;
    }
    if (start < window.from) {
        if (start > draft.latestStartBefore) {
            // A programme before this one without a stop ends here at the
            // latest, before the window.
            if (draft.openBefore) {
                draft.openBefore.reset();
                ++report.outsideWindow;
            }
            draft.latestStartBefore = start;
            if (stop == NoStop)
                return Placement::OpenBefore;
        } else if (stop == NoStop) {
            return Placement::Outside; // it ends where a later one starts, before the window
        }
        if (!window.overlaps(start, stop))
            return Placement::Outside;
    }
    return Placement::Inside;
}

void XmltvReader::Private::endProgramme()
{
    if (!programmeUsable)
        return;
    if (title.isEmpty()) {
        ++report.withoutTitle;
        return;
    }
    ChannelDraft &draft = *draftFor(programmeChannel); // made at the start tag
    if (qsizetype(draft.programmes.size()) >= options.maxProgrammesPerChannel) {
        ++report.overLimit;
        return;
    }
    GuideProgramme programme{start, stop, {}, {}, {}};
    takeTexts(programme);
    if (placement == Placement::OpenBefore) {
        draft.openBefore = std::move(programme);
        return;
    }
    draft.anyWithoutStop |= stop == NoStop;
    draft.programmes.push_back(std::move(programme));
}

void XmltvReader::Private::takeTexts(GuideProgramme &programme)
{
    programme.title = intern(title.text());
    if (!subTitle.isEmpty())
        programme.subTitle = intern(subTitle.text());
    if (!description.isEmpty())
        programme.description = std::move(description.text());
}

void XmltvReader::Private::finishChannel(ChannelDraft &draft)
{
    auto &list = draft.programmes;
    const auto byStart = [](const GuideProgramme &a, const GuideProgramme &b) { return a.start < b.start; };
    if (!std::is_sorted(list.begin(), list.end(), byStart))
        std::stable_sort(list.begin(), list.end(), byStart);
    // A second programme at the same start: the first one listed holds.
    const auto firstRepeat = std::unique(list.begin(), list.end(),
                                         [](const GuideProgramme &a, const GuideProgramme &b) { return a.start == b.start; });
    report.duplicates += int(list.end() - firstRepeat);
    list.erase(firstRepeat, list.end());

    // A programme without a stop ends where the next one starts, unless
    // that is so far off that the guide has a gap there.
    const auto endOf = [&](const GuideProgramme &p, qint64 next) {
        return next == Never || next - p.start > options.maxProgrammeSeconds ? Never : next;
    };
    if (draft.openBefore) {
        const qint64 next = endOf(*draft.openBefore, list.empty() ? draft.firstStartAfterWindow
                                                                  : std::min(list.front().start, draft.firstStartAfterWindow));
        if (next == Never) {
            ++report.withoutStop;
        } else if (next <= window.from) {
            ++report.outsideWindow;
        } else {
            draft.openBefore->stop = next;
            list.insert(list.begin(), std::move(*draft.openBefore));
        }
        draft.openBefore.reset();
    }
    if (draft.anyWithoutStop) {
        // Each ends where the next one starts.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].stop != NoStop)
                continue;
            list[i].stop = endOf(list[i], i + 1 < list.size() ? list[i + 1].start : draft.firstStartAfterWindow);
        }
        const auto endless = std::remove_if(list.begin(), list.end(),
                                            [](const GuideProgramme &p) { return p.stop == Never; });
        report.withoutStop += int(list.end() - endless);
        list.erase(endless, list.end());
    }
    list.shrink_to_fit();
}

GuideIndex XmltvReader::Private::buildIndex()
{
    GuideIndex index;
    for (auto it = drafts.begin(); it != drafts.end(); ++it) {
        if (it->declared)
            continue;
        report.unknownChannels += int(it->programmes.size()) + (it->openBefore ? 1 : 0);
    }
    for (const QString &id : std::as_const(declaredOrder)) {
        ChannelDraft &draft = drafts[id];
        finishChannel(draft);
        report.programmes += int(draft.programmes.size());
        index.addChannel(GuideChannel{id, std::move(draft.displayNames), std::move(draft.programmes)});
    }
    report.channels = int(index.channels().size());
    drafts.clear();
    texts.clear();
    return index;
}

XmltvReader::XmltvReader(const GuideWindow &window, const GuideReadOptions &options)
    : d(std::make_unique<Private>(window, options))
{
    d->makeParser();
}

XmltvReader::~XmltvReader() = default;

bool XmltvReader::feed(QByteArrayView piece)
{
    if (d->stopped)
        return false;
    const bool decoded = d->input.decode(piece, [this](QByteArrayView xml) { return d->takeXml(xml); });
    if (!decoded)
        d->flush(); // what came before the damage is read first
    if (!decoded && !d->stopped)
        d->stopWith(d->input.xmlBytes() > d->options.maxXmlBytes ? GuideReadError::Kind::TooLarge
                                                                  : GuideReadError::Kind::BadCompression,
                    d->input.error());
    return !d->stopped;
}

void XmltvReader::stop(GuideReadError::Kind kind, const QString &detail)
{
    d->stopWith(kind, detail);
}

GuideRead XmltvReader::finish()
{
    if (!d->stopped) {
        const bool ended = d->input.finish([this](QByteArrayView xml) { return d->takeXml(xml); });
        d->flush();
        d->endInput();
        if (!ended && !d->stopped)
            d->stopWith(GuideReadError::Kind::BadCompression, d->input.error());
    }
    if (!d->stopped && !d->documentEnded)
        d->stopWith(GuideReadError::Kind::EndedEarly,
                    d->sawRoot ? QStringLiteral("the input ended inside <tv>") : QStringLiteral("there is no XML in it"));
    GuideRead read;
    read.index = d->buildIndex();
    read.report = std::move(d->report);
    read.report.inputBytes = d->input.inputBytes();
    read.report.xmlBytes = d->xmlRead;
    read.report.compressed = d->input.compressed();
    return read;
}

} // namespace kestova
