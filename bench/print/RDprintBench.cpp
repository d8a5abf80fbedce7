// The text report: placing 60-character texts beside appending the same
// records to a vector, and 100 pages of 60 texts each to raw ESC/P bytes and
// to PDF beside a banded report of the same texts.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/print/PdfBench.h"
#include "platform/print/RDprint.h"
#include "platform/print/Report.h"
#include "tests/print/DataSets.h"

namespace {

constexpr int kTextsPerPage = 60;
constexpr int kPages = 100;
// Calls between two reopenings, so that memory stays bounded in both loops
// (the component keeps its first page's room, the vector its capacity).
constexpr int kCallsPerReport = 60000;

QString textOf(int i) {
  return QStringLiteral("%1 COXAO MOLE BOVINO CONGELADO CX 18KG LOTE 4471-%2")
      .arg(i % 1000, 3, 10, QChar('0'))
      .arg(i % 97, 2, 10, QChar('0'))
      .leftJustified(60, QChar('.'));
}

std::vector<QString> texts() {
  std::vector<QString> t;
  for (int i = 0; i < kTextsPerPage; ++i) t.push_back(textOf(i));
  return t;
}

// The records ImpF receives, kept the plainest way.
struct Record {
  int line, column;
  TColor colour;
  int fontSet;
  QString text;
};

void BM_RDprintImpF(benchmark::State& state) {
  const auto t = texts();
  TRDprint rd;
  rd.TamanhoQteLinhas = 0;  // the page grows with what is placed
  rd.TamanhoQteColunas = 136;
  rd.Abrir();
  int n = 0;
  for (auto _ : state) {
    if (++n == kCallsPerReport) {
      n = 0;
      rd.Abrir();
    }
    benchmark::DoNotOptimize(rd.ImpF(1 + n % 999, 8, clNone, rdTamanho12cpp, t[size_t(n % kTextsPerPage)]));
  }
  state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RDprintImpF);

void BM_VectorAppendSameRecords(benchmark::State& state) {
  const auto t = texts();
  std::vector<Record> records;
  int n = 0;
  for (auto _ : state) {
    if (++n == kCallsPerReport) {
      n = 0;
      records.clear();
    }
    records.push_back({1 + n % 999, 8, clNone, rdTamanho12cpp, t[size_t(n % kTextsPerPage)]});
    benchmark::DoNotOptimize(records.back());
  }
  state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VectorAppendSameRecords);

// 100 pages of 60 texts on a 44-line, 136-column form (two texts a line).
void printPages(TRDprint& rd, const std::vector<QString>& t) {
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 136;
  rd.FonteTamanhoPadrao = S17cpp;
  rd.Abrir();
  for (int p = 0; p < kPages; ++p) {
    if (p > 0) rd.NovaPagina();
    for (int i = 0; i < kTextsPerPage; ++i) rd.ImpF(5 + i / 2, 6 + (i % 2) * 66, clNone, rdTamanho12cpp, t[size_t(i)]);
  }
  rd.Fechar();
}

void BM_RDprintPagesToEscP(benchmark::State& state) {
  const auto t = texts();
  TRDprint rd;
  long long pages = 0;
  for (auto _ : state) {
    printPages(rd, t);
    benchmark::DoNotOptimize(rd.ToEscP());
    pages += rd.PageCount();
  }
  state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RDprintPagesToEscP)->Unit(benchmark::kMillisecond);

void BM_RDprintPagesToPdf(benchmark::State& state) {
  const auto t = texts();
  TRDprint rd;
  bench::MeasurePagesToPdf(state, [&] {
    printPages(rd, t);
    return rd.ToReportDocument();
  });
}
BENCHMARK(BM_RDprintPagesToPdf)->Unit(benchmark::kMillisecond);

// The same texts as a banded report: one detail band a page tall holding the
// 60 texts, over 100 rows.
void BM_BandedReportSameTextsToPdf(benchmark::State& state) {
  const auto t = texts();
  std::vector<std::vector<Variant>> rows(kPages, std::vector<Variant>{Variant(1)});
  auto data = fixture::MakeDataSet({{"N", TFieldType::ftInteger, {}}}, rows);
  TReport report;
  const double cellW = 25.4 / 17, cellH = 25.4 / 6;
  report.Page.PaperSize = QSizeF(136 * cellW, 44 * cellH);
  report.Page.Margins = {0, 0, 0, 0};
  auto& band = report.Detail(44 * cellH - 0.01);
  for (int i = 0; i < kTextsPerPage; ++i)
    band.AddLabel(QRectF((5 + (i % 2) * 66) * cellW, (4 + i / 2) * cellH, 60 * cellW, cellH), t[size_t(i)])
        .SetFont(QFont("DejaVu Sans Mono", 7));
  report.SetDataSet(data.get());
  bench::MeasurePagesToPdf(state, [&report] { return report.Prepare(); });
}
BENCHMARK(BM_BandedReportSameTextsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
