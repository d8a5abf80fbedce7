// Grids over large in-memory datasets: opening the view, a footer sum,
// grouping, and the key pipeline of a form.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/data/ClientDataSet.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {
// In-memory rows shared by the grid benchmarks. The source is declared after the dataset, so it is
// destroyed first and does not outlive the data it points to.
struct Rows {
  TClientDataSet ds;
  TDataSource src;
  explicit Rows(int n) {
    ds.FieldDefs.Add(QStringLiteral("CAIXA"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("PRODUTO"), TFieldType::ftInteger);
    ds.FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftFloat);
    ds.CreateDataSet();
    ds.DisableControls();
    // CAIXA is unique, PRODUTO cycles through 100 values and PESO runs from 10 to 16: row 205 gets
    // 205, 5 and 12.0. Rows of one product are therefore never adjacent.
    for (int i = 0; i < n; ++i) ds.AppendRecord({i, i % 100, 10.0 + i % 7});
    ds.First();
    ds.EnableControls();
    src.SetDataSet(&ds);
  }
};

void BM_GridOpen(benchmark::State& state) {
  Rows rows(int(state.range(0)));
  for (auto _ : state) {
    // Built inside the loop, so each iteration times a new grid from construction to destruction;
    // only the rows are made beforehand.
    TDBGrid grid(nullptr, QStringLiteral("DBGrid1"));
    grid.AddColumn(QStringLiteral("CAIXA"));
    grid.AddColumn(QStringLiteral("PESO"))->DisplayFormat = QStringLiteral(",0.000");
    grid.AddSummary(QStringLiteral("PESO"), TSummaryKind::skSum, QStringLiteral(",0.000"));
    grid.SetDataSource(&rows.src);
    benchmark::DoNotOptimize(grid.SummaryValue(0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GridGroupAndWalk(benchmark::State& state) {
  Rows rows(int(state.range(0)));
  TDBGrid grid(nullptr, QStringLiteral("cxGrid1"));
  grid.AddColumn(QStringLiteral("CAIXA"));
  grid.SetDataSource(&rows.src);
  for (auto _ : state) {
    // With 10000 rows this gives 100 groups of 100 rows each.
    grid.SetGroupByField(QStringLiteral("PRODUTO"));
    grid.FullExpand();
    long long sum = 0;
    grid.ForEachDataRow([&](int row) { sum += grid.RowValue(row, QStringLiteral("CAIXA")).AsInteger(); });
    benchmark::DoNotOptimize(sum);
    // Ungroups again, inside the timing, so that the next iteration has to group from the start.
    grid.SetGroupByField(QString());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridGroupAndWalk)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_KeyThroughForm(benchmark::State& state) {
  ui::UiScript script;
  TForm* form = TForm::Create<TForm>(nullptr);
  form->KeyPreview = true;
  auto* edit = new TEdit(form, QStringLiteral("edCodigo"));
  form->Show();
  edit->SetFocus();
  for (auto _ : state) {
    // Without this the text would grow by 13 characters each iteration.
    edit->Clear();
    ui::TypeText(form, QStringLiteral("7891234567895"));
  }
  // One item is one typed character, 13 per iteration.
  state.SetItemsProcessed(state.iterations() * 13);
  form->Free();
}
BENCHMARK(BM_KeyThroughForm)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed; a value already
  // set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
