// Decoding the largest catalogue picture the import accepts, 2000 by 2000 pixels, from coded
// bytes that keep the arithmetic decoder busy to the last row (seeded noise, then the closing
// marker); the import allows 200 ms for it.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdint>

#include "core/printer/label/jbig_image.h"

namespace {

QByteArray largestPicture() {
    QByteArray entity(20, '\0');
    entity[2] = 1;
    entity[6] = 0x07;  // 2000 wide
    entity[7] = static_cast<char>(0xd0);
    entity[10] = 0x07;  // 2000 high
    entity[11] = static_cast<char>(0xd0);
    entity[14] = 0x07;
    entity[15] = static_cast<char>(0xd0);
    std::uint32_t seed = 2000;
    for (int i = 0; i < 400'000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const char byte = static_cast<char>(seed >> 24);
        entity.append(byte == '\xff' ? '\x7f' : byte);
    }
    entity.append("\xff\x02", 2);
    return entity;
}

void BM_JbigDecodeLargest(benchmark::State& state) {
    const QByteArray entity = largestPicture();
    for (auto _ : state) {
        auto image = morvane::JbigImage::decode(entity);
        if (!image) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_JbigDecodeLargest)->Unit(benchmark::kMillisecond);

}  // namespace
