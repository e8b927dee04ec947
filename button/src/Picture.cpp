/*
 * Builds Picture values from pixmaps, image files and a text storage form, and compares them.
 * fromFile decodes the image and makes an Icon when either the reader's format or the file's
 * suffix is ico or cur, and a Bitmap otherwise. The storage form is an "icon:" or "bitmap:" prefix
 * followed by the pixels as base64 PNG, and fromStorageString accepts only that form. Equality
 * checks the type first, then shared pixmap data, and only then compares pixels.
 */
#include <quorvel/Picture.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace quorvel {

Picture Picture::fromIcon(const QPixmap &pixmap)
{
    // A null pixmap gives the empty Picture, not an Icon that holds nothing.
    return pixmap.isNull() ? Picture() : Picture(Icon, pixmap);
}

Picture Picture::fromBitmap(const QPixmap &pixmap)
{
    return pixmap.isNull() ? Picture() : Picture(Bitmap, pixmap);
}

Picture Picture::fromFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QByteArray format = reader.format().toLower();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Either test is enough, so a .cur file the reader decodes under another format name still
    // becomes an Icon.
    const bool icon = format == "ico" || format == "cur" || suffix == QLatin1String("ico")
            || suffix == QLatin1String("cur");
    const QPixmap pixmap = QPixmap::fromImage(image);
    return icon ? fromIcon(pixmap) : fromBitmap(pixmap);
}

QString Picture::toStorageString() const
{
    // The empty string is what fromStorageString reads back as the empty Picture, so an empty
    // picture survives a round trip.
    if (isEmpty())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_pixmap.toImage().save(&buffer, "PNG");
    const QString prefix = type() == Icon ? QStringLiteral("icon:") : QStringLiteral("bitmap:");
    return prefix + QString::fromLatin1(png.toBase64());
}

bool Picture::fromStorageString(const QString &text, Picture *out)
{
    if (text.isEmpty()) {
        *out = Picture();
        return true;
    }
    Type type;
    QStringView data;
    if (text.startsWith(QLatin1String("icon:"))) {
        type = Icon;
        // 5 and 7 are the lengths of "icon:" and "bitmap:".
        data = QStringView(text).mid(5);
    } else if (text.startsWith(QLatin1String("bitmap:"))) {
        type = Bitmap;
        data = QStringView(text).mid(7);
    } else {
        return false;
    }
    QImage image;
    if (!image.loadFromData(QByteArray::fromBase64(data.toLatin1()), "PNG"))
        return false;
    *out = Picture(type, QPixmap::fromImage(image));
    return true;
}

bool operator==(const Picture &a, const Picture &b)
{
    if (a.type() != b.type())
        return false;
    if (a.isEmpty())
        return true;
    // Equal cache keys mean the same pixmap data, so the pixel comparison is skipped.
    if (a.m_pixmap.cacheKey() == b.m_pixmap.cacheKey())
        return true;
    // Both sides are converted to ARGB32 so pixels compare equal whatever format each pixmap
    // stores them in.
    return a.m_pixmap.toImage().convertToFormat(QImage::Format_ARGB32)
            == b.m_pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace quorvel
