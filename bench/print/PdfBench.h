#pragma once
// Producing pages and writing them to a PDF file, as pages per second.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <functional>

#include "platform/print/ReportOutput.h"

namespace bench {

inline void MeasurePagesToPdf(benchmark::State& state, const std::function<TReportDocument()>& produce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("relatorio.pdf");
  long long pages = 0;
  for (auto _ : state) {
    const TReportDocument doc = produce();
    SaveReportPdf(doc, path, true);
    pages += doc.PageCount();
  }
  state.counters["pages"] = double(pages) / double(state.iterations());
  state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}

}  // namespace bench
