// Puts the pointer somewhere and waits until it is there and the window
// system's own crossing and motion events for the move have been handled. On
// an X server the pointer moves when the server has done it, and a crossing
// event that arrived after a test's synthetic move and press would make a
// button take the press for one that left it; offscreen the move is at once.
#pragma once

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>

namespace kestova::test {

inline void movePointerTo(const QPoint &global)
{
    QCursor::setPos(global);
    if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 2000))
        qWarning() << "the pointer asked to" << global << "stands at" << QCursor::pos();
    // The server's events for the move came before its answer to where the
    // pointer is; they are read on Qt's event thread and handled here. (The
    // offscreen platform posts its own move to whichever window it finds
    // there, which a test's synthetic move then sets right.)
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTest::qWait(30);
}

} // namespace kestova::test
