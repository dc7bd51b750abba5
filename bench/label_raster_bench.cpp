// A product label drawn into the printer's bitmap and packed into its bytes, as every printed
// copy is: a 50 by 25 mm sticker (under 50 ms) and a 100 by 150 mm shipping label on a printer
// that takes it at 72 mm wide (under 300 ms).
#include <benchmark/benchmark.h>

#include "core/printer/label/label_raster.h"
#include "core/printer/label/torvell_label_job.h"

namespace {

using namespace morvane;

LabelLayout productLabel(double widthMm, double heightMm) {
    LabelLayout layout = LabelLayout::templateAt(LabelTemplateId::qrLeft).resized(widthMm, heightMm);
    layout.fields[4].visible = true;  // the barcode beside the QR code
    layout.fields.push_back({.kind = LabelFieldKind::rect, .xMm = 0.5, .yMm = 0.5, .wMm = widthMm - 1, .hMm = heightMm - 1});
    layout.fields.push_back({.kind = LabelFieldKind::text, .xMm = 2, .yMm = heightMm - 6, .wMm = widthMm - 4, .hMm = 5,
                             .content = "पैक तिथि {date}"});
    return layout;
}

void renderAndPack(benchmark::State& state, double widthMm, double heightMm) {
    const Product product{.id = "p1", .name = "आटा 5 kg", .barcode = "8901030865275", .sku = "AT-5", .price = 249};
    const LabelLayout layout = productLabel(widthMm, heightMm);
    const LabelMediaProfile media = TorvellLabelJob::mediaFor(true, widthMm, heightMm);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        const std::optional<QImage> bitmap = LabelRaster::render(layout, media, product, now);
        if (!bitmap) state.SkipWithError("the label did not draw");
        benchmark::DoNotOptimize(TorvellLabelJob::pack(true, *bitmap, heightMm, widthMm));
    }
}

void BM_LabelSticker50x25(benchmark::State& state) { renderAndPack(state, 50, 25); }
void BM_LabelShipping72x150(benchmark::State& state) { renderAndPack(state, 72, 150); }
BENCHMARK(BM_LabelSticker50x25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelShipping72x150)->Unit(benchmark::kMillisecond);

}  // namespace
