// Creates a quorvel::DravoButton as a host program would, clicks it with
// pointer events, saves and loads it through a property bag; prints
// "consumer: ok" and ends with 0 when everything behaved. It also cleans a
// text with the installed text helpers.
#include <quorvel/DisplayText.h>
#include <quorvel/DravoButton.h>
#include <quorvel/PropertyBag.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdio>

// Fails to compile if the public class grows past a QWidget plus one pointer.
static_assert(sizeof(quorvel::DravoButton) == sizeof(QWidget) + sizeof(void *),
              "the public class holds nothing but its private part");

namespace {

// Count of failed checks. The exit status is 0 only when it stays 0.
int failures = 0;

void expect(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

// Sends at (5, 5), inside the 80 by 24 geometry set in main. held is the buttons still down after
// the event, so a release passes NoButton.
void send(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF at(5, 5);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget host;
    auto *button = new quorvel::DravoButton(&host);
    button->setGeometry(0, 0, 80, 24);
    host.show();

    int clicks = 0;
    QObject::connect(button, &quorvel::DravoButton::Click, [&clicks] { ++clicks; });
    // The ampersand marks the next letter as the access key, reported in lower case.
    button->setCaption(QStringLiteral("&Open"));
    expect(button->accessKey() == QStringLiteral("o"), "the caption marks the access key");
    // 40000 is past the signed 16-bit maximum of 32767, so the put reports Overflow.
    expect(button->setHoverFillStyle(40000) == quorvel::ControlError::Overflow, "a 16-bit put overflows");
    expect(quorvel::displayText(QString::fromUtf8("a\u202Eb")) == QStringLiteral("ab"),
           "the installed text helpers drop a direction override");

    // Move, press and release are sent in the order a real pointer produces them.
    send(button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    expect(clicks == 1, "a press and release over the button click it");

    quorvel::MemoryPropertyBag bag;
    expect(button->WriteProperties(bag) == quorvel::ControlError::None, "the save succeeds");
    // Properties equal to their defaults are not written, so only Caption appears.
    expect(bag.values().keys() == QStringList{QStringLiteral("Caption")}, "only the caption differs from its default");
    quorvel::DravoButton loaded(&host);
    expect(loaded.ReadProperties(bag) == quorvel::ControlError::None, "the load succeeds");
    expect(loaded.Caption() == QStringLiteral("&Open") && loaded.accessKey() == QStringLiteral("o"),
           "the load brings the caption and its access key back");

    if (failures == 0)
        std::puts("consumer: ok");
    return failures == 0 ? 0 : 1;
}
