// A DravoButton loaded from an INI property bag of any content, then its
// face drawn with what was loaded: as the real widget, and through the face
// procedure in every pointer and focus state. A load either takes a value
// or reports why not; no stored value may make a repaint misbehave.
#include "FuzzSupport.h"

#include <quorvel/DravoButton.h>
#include <quorvel/IniPropertyBag.h>

#include "ButtonFace.h"
#include "ButtonProperties.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

using namespace quorvel;
namespace fuzz = kestova::fuzz;

namespace {

const QString kGroup = QStringLiteral("Button");

// Faces larger than this teach nothing new and cost a lot per run.
constexpr int kMaxSide = 200;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The control's size, from the "Width" and "Height" the host keeps beside
// the bag in the same group.
QSize storedSize(const QString &file)
{
    const QSettings settings(file, QSettings::IniFormat);
    const auto side = [&](const char *name, int fallback) {
        bool ok = false;
        const int v = settings.value(kGroup + QLatin1Char('/') + QLatin1String(name)).toInt(&ok);
        return std::clamp(ok ? v : fallback, 0, kMaxSide);
    };
    return {side("Width", 97), side("Height", 25)};
}

void paintEveryState(const DravoButton &button, QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const ButtonProperties &properties = propertiesOf(button);
    for (int state = 0; state < 16; ++state) {
        FaceState face;
        face.mRect = {0, 0, size.width(), size.height()};
        face.mHover = state & 1;
        face.mButton = (state & 2) ? 1 : 0;
        face.mHasFocus = state & 4;
        face.userMode = !(state & 8);
        QPainter painter(&image);
        DrawingSurface surface{painter, button.palette(), properties.ForeColor, properties.mFont};
        ButtonFace::repaint(surface, properties, face);
    }
}

} // namespace

// QSettings decodes a value written as "@Variant(...)" with QDataStream,
// which reserves a container by the count it reads: a bag can ask for
// gigabytes. Without the sanitizer that memory is never touched and is
// handed back at once (or the allocation fails and Qt gives up on the
// value); the sanitizer's allocator would count it as a crash. Here such an
// allocation just fails, as it does in the program.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, fuzz::Application::Widgets);
    FUZZ_EXPECT(workDir().isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // QSettings caches a file's contents by its name, and a rewrite within
    // the same millisecond may go unseen: the name follows the content.
    const QByteArray hash = QCryptographicHash::hash(fuzz::bytes(data, size), QCryptographicHash::Sha1);
    const QString file = workDir().filePath(QString::fromLatin1(hash.toHex()) + QStringLiteral(".ini"));
    {
        QFile out(file);
        FUZZ_EXPECT(out.open(QIODevice::WriteOnly));
        FUZZ_EXPECT(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    const QSize side = storedSize(file);
    {
        const IniPropertyBag bag(file, kGroup);
        DravoButton button;
        button.resize(side);
        const ControlError error = button.ReadProperties(bag);
        FUZZ_EXPECT(error == ControlError::None || error == ControlError::Overflow
                    || error == ControlError::InvalidValue || error == ControlError::StoreFailed);
        FUZZ_EXPECT(std::abs(qint64(button.ShadowOffSet())) <= DravoButton::kMaxShadowOffSet);
        FUZZ_EXPECT(button.HoverFillStyle() >= -32768 && button.HoverFillStyle() <= 32767);
        FUZZ_EXPECT(button.MousePointer() >= -32768 && button.MousePointer() <= 32767);

        QImage image(side.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        button.render(&image);
        paintEveryState(button, side);
    }
    QFile::remove(file);
    return 0;
}
