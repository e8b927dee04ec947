// Makes the clips the tests play into the folder given, once for a test run
// (the test_media entry, which the tests that play them require).
#include "MediaFixture.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // A fresh folder: nothing of an earlier run stays among the clips.
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if ((folder.exists() && !folder.removeRecursively()) || !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make a fresh %s\n", argv[1]);
        return 1;
    }
    const QString error = kestova::test::makeTestMedia(folder.path());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
