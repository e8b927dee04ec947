// What the splash's timer tick costs: loading the main window, reading both
// list files, building the channel buttons, the start values, showing the
// window. The half-second wait before the tick is not counted. Half of the
// channels come from the plain list and half from the scrambled one.
#include "BenchLists.h"
#include "fakes/FakePlayers.h"
#include "mainwindow/TVscreen.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLocale.h"
#include "platform/GB2BIG5.h"
#include "app/StartForm.h"
#include "catalogue/CatalogueService.h"
#include "playback/PlaybackSession.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <clocale>
#include <memory>

using namespace kestova;

namespace {

// Implements the start-up host for the benchmark: it builds the main window when asked and keeps
// it, so its channel count can be read and the window destroyed outside the timed span; the
// referenced objects must outlive it.
struct Host : StartupHost
{
    Host(SettingsStore &settings, WmpControl &wmp, RealControl &real, PlaybackSession &session,
         const LocaleRule &rule)
        : settings(settings), wmp(wmp), real(real), session(session), rule(rule)
    {
    }
    TVscreen &loadMainWindow() override
    {
        window = std::make_unique<TVscreen>(settings, wmp, real, session, rule);
        window->setLibraryUnregister([] {});
        window->setProgramEnd([] {});
        window->load();
        return *window;
    }
    // Needs loadMainWindow to have run first, since window is empty until then.
    void showMainWindow() override { window->show(); }

    SettingsStore &settings;
    WmpControl &wmp;
    RealControl &real;
    PlaybackSession &session;
    const LocaleRule &rule;
    std::unique_ptr<TVscreen> window;
};

void BM_StartupSequence(benchmark::State &state)
{
    QTemporaryDir dir;
    // range(0) is the channel count, split by writeLists between the two lists: 1000 gives 500
    // plain and 500 scrambled.
    if (!bench::writeLists(dir.path(), int(state.range(0)))) {
        state.SkipWithError("cannot write the lists");
        return;
    }
    const LocaleRule rule{LocaleChinesePrc, [](const QString &text) { return GbToBig5(text); }};
    // Done before the loop, so loading the table is never part of a timed iteration.
    loadGbToBig5Table();
    MemorySettingsStore settings;
    test::FakeWmpControl wmp;
    test::FakeRealControl real;
    PlaybackSession session(wmp, real);
    int channels = 0;
    // Each pass makes a new host, catalogue and splash, so both list files are read again every
    // time; the settings, fake players and session carry over between passes.
    for (auto _ : state) {
        Host host(settings, wmp, real, session, rule);
        CatalogueService catalogue(dir.path(), dir.path(), rule);
        QString version;
        StartForm splash(host, settings, wmp, real, {catalogue, session, version}, rule);
        splash.runStartupSequence();
        // Reading the count, destroying the window and handling the events it leaves behind stay
        // out of the time.
        state.PauseTiming();
        channels = host.window->channelCount();
        host.window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The last pass's count shows that the lists were actually loaded.
    state.counters["channels"] = channels;
}
BENCHMARK(BM_StartupSequence)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Figures print with a decimal point whatever the machine's locale.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
