// The label screens at work: the sticker catalogue given 300 designs with pictures, each imported,
// its tab built, laid out and drawn (goal: under 2 s); and one frame of a drag on the editor's
// canvas, a 50 by 25 mm product label 960 px wide given its moved layout and drawn (goal: under
// 16 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include "features/label_print/presentation/pages/label_catalog_page.h"
#include "features/label_print/presentation/widgets/label_design_canvas.h"
#include "tests/support/jbig_fixtures.h"
#include "tests/support/fake_clock.h"

namespace {

using namespace morvane;

// Designs in one catalogue. The figures 300 and 240 in the benchmark's closing label are plain
// text and do not follow this number.
constexpr int kStickers = 300;

std::vector<CatalogSticker> catalogue() {
    // The length is passed explicitly because picture bytes may hold zeros, at which a plain C
    // string would end. sizeof gives the byte count only while the fixture is an array, not a
    // pointer.
    const QByteArray picture = QByteArray(reinterpret_cast<const char*>(test::jbig::kShelfStickerJbig),
                                          sizeof test::jbig::kShelfStickerJbig)
                                   .toBase64();
    std::vector<CatalogSticker> stickers;
    for (int i = 0; i < kStickers; ++i) {
        // Every design carries the whole picture, and the number in its text line makes each one
        // different from the rest.
        const QByteArray design = "GRAPH16,16,72,48\n" + picture + "\nA104,24,0,4,1,1,N,\"Sticker " +
                                  QByteArray::number(i) + "\"\nLS16,120,2,384,120\nBARCENTER16,130,360,60\n"
                                  "B16,130,0,1,2,4,50,B,\"8901030865275\"\n";
        // The design, with the picture already in Base64 inside it, is encoded once more, so the
        // picture is wrapped twice by the time it sits in the JSON.
        const std::string doc =
            nlohmann::ordered_json{{"dataBase64", design.toBase64().toStdString()}, {"dataEncryption", 0}}.dump();
        // The number is padded to three digits (7 becomes "007"), so names sort as text in number
        // order. Every fifth sticker is premium: 60 of 300, which leaves the 240 others that the
        // benchmark's label counts in the open tab.
        stickers.push_back({.id = QString::number(i), .name = QStringLiteral("Sticker %1").arg(i, 3, 10, QLatin1Char('0')),
                            .mainCategory = i % 3 ? QStringLiteral("Grocery") : QStringLiteral("Clothing"),
                            .premium = i % 5 == 0, .jsonData = QString::fromStdString(doc)});
    }
    return stickers;
}

void BM_LabelCatalogueOf300(benchmark::State& state) {
    const std::vector<CatalogSticker> stickers = catalogue();
    const test::FakeClock clock;
    for (auto _ : state) {
        // A new page for each round, so no round profits from tabs built in an earlier one. The
        // loader holds the list by reference and hands out a copy, hence the list is made before
        // the loop and outlives the pages.
        LabelCatalogPage page({.load = [&stickers]() -> QCoro::Task<std::expected<std::vector<CatalogSticker>, QString>> {
                                   co_return stickers;
                               },
                               .clock = clock,
                               .navigation = {}});
        page.resize(1440, 900);
        page.show();
        // Delivers the events that showing the page left pending, before the frame is drawn.
        QCoreApplication::processEvents();
        QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("300 stickers with a JBIG picture each, 240 in the open tab");
}

void BM_LabelCanvasDragFrame(benchmark::State& state) {
    const Product product{.id = "p1", .name = "पोहा Poha 500 g", .barcode = "8901030865275", .price = 45};
    LabelLayout layout = LabelPrintTemplate::fromProduct(product, test::FakeClock()).layout;
    layout.fields.push_back({.id = "qr", .kind = LabelFieldKind::qr, .xMm = 32, .yMm = 6, .wMm = 16, .hMm = 16,
                             .content = "upi://pay?pa=ganesh@okaxis&pn=Ganesh&am=45.00&cu=INR"});
    LabelDesignCanvas canvas({});
    // At 960 px for 50 mm, the 25 mm height takes 480 px, so this size leaves 24 px over in both
    // directions.
    canvas.resize(984, 504);
    QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    double x = 2;
    for (auto _ : state) {
        // The field moves 0.1 mm a frame from 2.1 mm to about 20 mm and then jumps back to 2, so
        // no frame repeats the layout of the one before it.
        x = x > 20 ? 2 : x + 0.1;
        layout.fields[0].xMm = x;
        canvas.setDesign(layout, product, QStringLiteral("qr"), {});
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("50 x 25 mm, 960 px wide: name, barcode, price and a payment QR code");
}

BENCHMARK(BM_LabelCatalogueOf300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelCanvasDragFrame)->Unit(benchmark::kMillisecond);

}  // namespace
