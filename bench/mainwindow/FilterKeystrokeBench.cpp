// A keystroke in the channel filter to the list repainted, with 1000
// channels in the expanded panel: the key event through the field, the
// filter's answer, the buttons hidden, shown and placed, and a synchronous
// repaint of the window. The anchor is the same work done by hand on plain
// Qt: 1000 QPushButtons in a viewport of the list's size, the same
// channels kept (found by QString::contains on the names), the others
// hidden, the kept ones placed in two columns, the window repainted.
//   filter_keystroke_bench [rounds]
// Run it under the offscreen platform or Xvfb.
#include "PreviewWindow.h"

#include "mainwindow/ChannelFilterField.h"
#include "mainwindow/TVscreenControls.h"
#include "widgets/PictureBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace kestova;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The anchor: the list by hand.
struct PlainList
{
    explicit PlainList(const std::vector<QString> &names, QSize windowSize, QRect viewportRect)
    {
        window.resize(windowSize);
        viewport = new QWidget(&window);
        viewport->setGeometry(viewportRect);
        list = new QWidget(viewport);
        for (const QString &name : names) {
            auto *b = new QPushButton(name, list);
            buttons.push_back(b);
        }
        this->names = names;
        show(QString());
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // Keeps the buttons whose name holds the text, placed in two columns.
    void show(const QString &text)
    {
        int place = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QPushButton *b = buttons[i];
            if (!text.isEmpty() && !names[i].contains(text, Qt::CaseInsensitive)) {
                if (!b->isHidden())
                    b->hide();
                continue;
            }
            const QRect at(place % 2 == 0 ? 4 : 102, 29 + place / 2 * 22, 94, 19);
            if (b->geometry() != at)
                b->setGeometry(at);
            if (b->isHidden())
                b->show();
            ++place;
        }
        list->resize(viewport->width(), std::max(viewport->height(), 29 + (place + 1) / 2 * 22));
        list->move(0, 0);
    }

    QWidget window;
    QWidget *viewport = nullptr;
    QWidget *list = nullptr;
    std::vector<QPushButton *> buttons;
    std::vector<QString> names;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    preview::PreviewWindow w;
    w.screen->load();
    auto *filter = new ChannelFilterField(*w.screen, w.catalogue, w.rule);
    w.fill(QStringLiteral(KESTOVA_LIST_RECORDS), 1000);
    w.screen->show();
    (void)QTest::qWaitForWindowExposed(w.screen.get());
    w.screen->switchPanel();
    QCoreApplication::processEvents();
    QLineEdit &field = filter->field();
    field.setFocus();

    std::vector<QString> names;
    for (const Channel &c : w.catalogue.catalogue().channels())
        names.push_back(c.name);
    const QWidget *viewport = w.screen->controls().Picture5;
    PlainList anchor(names, w.screen->size(), QRect(viewport->mapTo(w.screen.get(), QPoint(0, 0)), viewport->size()));

    // Typed texts: one key at a time, then cleared (the whole list back).
    const QStringList typed{QStringLiteral("c"), QStringLiteral("cc"), QStringLiteral("cct"), QStringLiteral("cctv"),
                            QStringLiteral("cctv5"), QString(), QStringLiteral("b"), QStringLiteral("bt"),
                            QStringLiteral("btv"), QString()};
    std::vector<double> ours, plain;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &text : typed) {
            // Kestova: a real key event into the field (Backspace clears by
            // selecting all first, as a cut would).
            clock.start();
            if (text.isEmpty()) {
                field.selectAll();
                QTest::keyClick(&field, Qt::Key_Backspace);
            } else {
                QTest::keyClick(&field, text.back().toLatin1());
            }
            w.screen->repaint();
            ours.push_back(double(clock.nsecsElapsed()) / 1000.0);

            clock.start();
            anchor.show(text);
            anchor.window.repaint();
            plain.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
    }
    const double a = median(ours), b = median(plain);
    std::printf("keystroke to list repainted, 1000 channels, %d rounds of %lld keys\n", rounds,
                static_cast<long long>(typed.size()));
    std::printf("  Kestova filter field:        median %8.1f us, worst %8.1f us\n", a,
                *std::max_element(ours.begin(), ours.end()));
    std::printf("  anchor, 1000 QPushButtons:   median %8.1f us, worst %8.1f us\n", b,
                *std::max_element(plain.begin(), plain.end()));
    std::printf("  ratio %.2f; one frame at 60 Hz is 16667 us (%.3f of it)\n", a / b, a / 16667.0);
    return 0;
}
