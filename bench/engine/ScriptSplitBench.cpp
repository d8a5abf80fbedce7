// The console's script splitter on large scripts: a 4 MB PL/SQL block of 41k
// lines, the same lines as 41k statements, and the block at a quarter and half
// the size, so that the time per byte shows it linear in the script's size.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "platform/engine/Engine.h"

namespace {

// `lines` lines of about 98 characters with literals, quoted names and
// comments; one block ("BEGIN ... END;" then "/") or one statement per line.
QStringList script(int lines, bool block) {
  QStringList out;
  out.reserve(lines + 3);
  if (block) out << QStringLiteral("BEGIN");
  for (int i = 0; i < lines; ++i)
    out << QStringLiteral("  INSERT INTO KESTO.CARGA (\"ID\", OBS) VALUES (%1, q'[it's %1;]', 'a -- b;%1') /* c; */;")
               .arg(i, 6, 10, QChar(u'0'));
  if (block) out << QStringLiteral("END;") << QStringLiteral("/");
  return out;
}

void split(benchmark::State& state, bool block) {
  const QStringList lines = script(int(state.range(0)), block);
  qint64 bytes = 0;
  for (const auto& l : lines) bytes += l.size() + 1;
  size_t statements = 0;
  for (auto _ : state) {
    engine::ScriptSplitter splitter;
    statements = 0;
    for (const auto& l : lines) statements += splitter.AddLine(l).size();
    statements += splitter.Finish().size();
    benchmark::DoNotOptimize(statements);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["statements"] = double(statements);
  state.counters["MB"] = double(bytes) / 1e6;
  state.SetComplexityN(state.range(0));
}

void BM_SplitOneBlock(benchmark::State& state) { split(state, true); }
BENCHMARK(BM_SplitOneBlock)->Arg(10250)->Arg(20500)->Arg(41000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SplitStatements(benchmark::State& state) { split(state, false); }
BENCHMARK(BM_SplitStatements)->Arg(41000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
