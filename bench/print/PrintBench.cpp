// A 1,000-row report grouped by invoice and reception, laid out and written
// to PDF: pages per second.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/print/PdfBench.h"
#include "tests/print/ReportFixture.h"

namespace {

// Rows and report are built once before the timed loop, so only Prepare is measured; rows must
// stay alive because the report gets a raw pointer.
void BM_GroupedReportLayout(benchmark::State& state) {
  auto rows = fixture::DivergenceRows(int(state.range(0)), 50, 10);
  TReport report;
  fixture::BuildDivergenceReport(report, rows.get());
  long long pages = 0;
  for (auto _ : state) pages += report.Prepare().PageCount();
  // The rate divides the pages of all iterations by the elapsed time: 10 iterations of 20 pages in
  // 0.5 s give 400.
  state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GroupedReportLayout)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GroupedReportToPdf(benchmark::State& state) {
  auto rows = fixture::DivergenceRows(int(state.range(0)), 50, 10);
  TReport report;
  fixture::BuildDivergenceReport(report, rows.get());
  // Each iteration lays the report out again, so this time includes Prepare as well as the PDF
  // writing.
  bench::MeasurePagesToPdf(state, [&report] { return report.Prepare(); });
}
BENCHMARK(BM_GroupedReportToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed; a non-empty value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
