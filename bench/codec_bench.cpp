// Decoding and encoding a route-file-sized Shift-JIS text: every file goes through this once.
#include "base/cp932.h"

#include <benchmark/benchmark.h>

namespace {

// Records differ only in their number, so runs are repeatable. The names are written as byte
// escapes to stay Shift-JIS whatever the source file's encoding; some second bytes, such as 5f,
// fall in the ASCII range and must be read with their lead byte.
QByteArray routeLikeText(int records) {
    QByteArray text;
    for (int i = 1; i <= records; ++i) {
        // PO<n>,P<n>,<神戸港>,x,y,lon,lat,English, with full-width and half-width names.
        text += "PO" + QByteArray::number(i) + ",P" + QByteArray::number(i) +
                ",\x90\x5f\x8c\xcb\x8d\x60,4200,3150,135.19,34.68,\xba\xb3\xcd\xdf Kobe,\r";
    }
    return text;
}

void BM_DecodeCp932(benchmark::State& state) {
    const QByteArray bytes = routeLikeText(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(navello::decodeCp932(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeCp932)->Arg(1000)->Arg(100000);

void BM_EncodeCp932(benchmark::State& state) {
    const QString text = navello::decodeCp932(routeLikeText(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(navello::encodeCp932(text));
    }
    // Counts two bytes for each UTF-16 unit of the input, whereas the decoding rate counts
    // Shift-JIS bytes.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_EncodeCp932)->Arg(1000)->Arg(100000);

}  // namespace
