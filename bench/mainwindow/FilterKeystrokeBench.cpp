// A keystroke in the channel filter to the list repainted, with 1000
// channels in the expanded panel: the key event through the field, the
// filter's answer, the buttons hidden, shown and placed, and a synchronous
// repaint of the list's viewport (the field and the buttons in it). The
// anchor is the same work done by hand on plain Qt: a QLineEdit over 1000
// QPushButtons in a viewport of the list's size, the same key event into
// the line edit, the channels whose name holds the text
// (QString::contains, case-insensitive) kept and placed in two columns, the
// others hidden, the viewport repainted. The whole main window's repaint
// (skin, video area) is printed beside it for scale.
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
        field = new QLineEdit(viewport);
        field->setGeometry(3, 2, viewportRect.width() - 6, 21);
        QObject::connect(field, &QLineEdit::textChanged, field, [this](const QString &text) { show(text); });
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
    QLineEdit *field = nullptr;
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
    std::vector<double> ours, plain, keyOnly, anchorKeyOnly, wholeWindow, unchangedRepaint, anchorUnchangedRepaint;
    QWidget *list = w.screen->controls().Picture5;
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
            keyOnly.push_back(double(clock.nsecsElapsed()) / 1000.0);
            list->repaint();
            ours.push_back(double(clock.nsecsElapsed()) / 1000.0);
            if (text.isEmpty()) {
                // The list with every button shown, repainted again with
                // nothing changed: what any repaint of it costs.
                clock.start();
                list->repaint();
                unchangedRepaint.push_back(double(clock.nsecsElapsed()) / 1000.0);
                clock.start();
                anchor.viewport->repaint();
                anchorUnchangedRepaint.push_back(double(clock.nsecsElapsed()) / 1000.0);
            }
            // The whole window, skin and video area too, for scale.
            clock.start();
            w.screen->repaint();
            wholeWindow.push_back(double(clock.nsecsElapsed()) / 1000.0);

            clock.start();
            if (text.isEmpty()) {
                anchor.field->selectAll();
                QTest::keyClick(anchor.field, Qt::Key_Backspace);
            } else {
                QTest::keyClick(anchor.field, text.back().toLatin1());
            }
            anchorKeyOnly.push_back(double(clock.nsecsElapsed()) / 1000.0);
            anchor.viewport->repaint();
            plain.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
    }
    // Each typed text's own medians: the clearing keys show every button.
    for (qsizetype t = 0; t < typed.size(); ++t) {
        std::vector<double> o, p, ok, pk;
        for (std::size_t i = std::size_t(t); i < ours.size(); i += std::size_t(typed.size())) {
            o.push_back(ours[i]);
            p.push_back(plain[i]);
            ok.push_back(keyOnly[i]);
            pk.push_back(anchorKeyOnly[i]);
        }
        std::printf("  %-8s Kestova %8.1f us (%8.1f before the repaint), anchor %8.1f us (%8.1f), ratio %.2f\n",
                    typed[t].isEmpty() ? "(clear)" : qPrintable(typed[t]), median(o), median(ok), median(p),
                    median(pk), median(o) / median(p));
    }
    const double a = median(ours), b = median(plain);
    std::printf("keystroke to list repainted, 1000 channels, %d rounds of %lld keys\n", rounds,
                static_cast<long long>(typed.size()));
    std::printf("  Kestova filter field:        median %8.1f us, worst %8.1f us\n", a,
                *std::max_element(ours.begin(), ours.end()));
    std::printf("  anchor, 1000 QPushButtons:   median %8.1f us, worst %8.1f us\n", b,
                *std::max_element(plain.begin(), plain.end()));
    std::printf("  before the repaint: Kestova %.1f us, anchor %.1f us (ratio %.2f)\n", median(keyOnly),
                median(anchorKeyOnly), median(keyOnly) / median(anchorKeyOnly));
    std::printf("  the whole main window repainted after it: %.1f us\n", median(wholeWindow));
    std::printf("  the whole list shown, repainted once more unchanged: Kestova %.1f us, anchor %.1f us\n",
                median(unchangedRepaint), median(anchorUnchangedRepaint));
    std::printf("  ratio %.2f; one frame at 60 Hz is 16667 us (%.3f of it)\n", a / b, a / 16667.0);
    return 0;
}
