#pragma once

// The bytes of a guide as they arrive, turned into its XML: a gzip-
// compressed guide (told by its first two bytes, 1f 8b, whatever its name)
// is inflated piece by piece as it comes, anything else is passed on.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

namespace kestova {

class GuideInput
{
public:
    // maxXmlBytes bounds the XML a guide may make, so that a small
    // compressed file cannot unfold into more than the program can hold.
    explicit GuideInput(qint64 maxXmlBytes);
    ~GuideInput();
    GuideInput(const GuideInput &) = delete;
    GuideInput &operator=(const GuideInput &) = delete;

    // Turns a piece of input into XML, handed to xml in pieces. False once
    // the input is broken (error()), or when xml returns false (later calls
    // then do nothing); input after the end of a compressed stream is
    // ignored.
    bool decode(QByteArrayView piece, const std::function<bool(QByteArrayView)> &xml);
    // The input has ended: false when a compressed guide ended early.
    bool finish(const std::function<bool(QByteArrayView)> &xml);

    bool compressed() const { return m_mode == Mode::Gzip; }
    qint64 inputBytes() const { return m_inputBytes; }
    qint64 xmlBytes() const { return m_xmlBytes; }
    const QString &error() const { return m_error; }

private:
    enum class Mode { Undecided, Plain, Gzip, Ended, Failed };

    bool pass(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &xml);
    bool inflate(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &xml);
    bool fail(QString why);

    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
    Mode m_mode = Mode::Undecided;
    QByteArray m_head; // the first byte, until the second tells gzip apart
    qint64 m_maxXmlBytes;
    qint64 m_inputBytes = 0;
    qint64 m_xmlBytes = 0;
    QString m_error;
};

} // namespace kestova
