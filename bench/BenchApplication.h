// The application of a benchmark run by hand.
#pragma once

#include <QApplication>

#include <clocale>

namespace kestova::bench {

// Offscreen unless a platform is told (under xvfb-run, QT_QPA_PLATFORM=xcb
// for the OpenGL video), and figures printed with a decimal point whatever
// the machine's locale.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int &argc, char **argv) : QApplication(offscreenUnlessTold(argc), argv)
    {
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    static int &offscreenUnlessTold(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

} // namespace kestova::bench
