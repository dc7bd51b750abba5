// The entry of the app's benchmarks, with the one application of the process. It lives in main so
// that it is gone before the exit handlers run: made on first use inside a benchmark, it outlived
// the toolkit's own objects and took the process down on its way out.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/bench_shop.h"

int main(int argc, char** argv) {
    // A widget application, since screens are measured too; on the screenless platform unless
    // another is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    morvane::bench::takeShopsFolderArgument(argc, argv);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
