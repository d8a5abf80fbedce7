// FormatFloat against a plain QString::number of the same values.

#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

std::vector<double> values() {
  std::vector<double> v;
  for (int i = 0; i < 1000; ++i) v.push_back((i * 7919 % 100000) / 7.0 - 5000);
  return v;
}

void BM_FormatFloat(benchmark::State& state) {
  const auto v = values();
  const QString mask = QStringLiteral("#,##0.000");
  for (auto _ : state)
    for (double d : v) benchmark::DoNotOptimize(FormatFloat(mask, d));
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_FormatFloat);

void BM_QStringNumber(benchmark::State& state) {
  const auto v = values();
  for (auto _ : state)
    for (double d : v) benchmark::DoNotOptimize(QString::number(d, 'f', 3));
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_QStringNumber);

}  // namespace

BENCHMARK_MAIN();
