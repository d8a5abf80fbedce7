// The storage return file's integrity pass over a file of 100,000 lines of
// 60 characters (CR LF ends, a box barcode at 3..22): the file read, decoded
// (UTF-8 checked, else Windows-1252), cut into lines, every line's length
// checked and each barcode cut, as the import does before it receives a box;
// against the plainest reading of the same file: a QFile::readLine loop.
//
//   reception_balanca_bench --benchmark_filter=Armazenagem

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "reception/LinhaArquivoArmazenagem.h"

namespace {

constexpr int kLinhasArquivo = 100000;

// The file, written once for every measurement.
const QString& ArquivoRetorno() {
  static QTemporaryDir pasta;
  static const QString caminho = [] {
    const QString c = pasta.filePath(QStringLiteral("retorno.txt"));
    QFile f(c);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    QByteArray linha;
    for (int i = 0; i < kLinhasArquivo; ++i) {
      linha = "01" + QByteArray::number(70000000000LL + i).rightJustified(20, ' ') + "15032024" +
              QByteArray("ACOUGUE CENTRAL").leftJustified(30, ' ') + "\r\n";
      f.write(linha);
    }
    return c;
  }();
  return caminho;
}

void BM_ArmazenagemConfereArquivo(benchmark::State& state) {
  using namespace arquivo_armazenagem;
  const Layout layout = {{QStringLiteral("TIPO"), 1, 2},
                         {QStringLiteral("CODIGO_BARRA"), 3, 20},
                         {QStringLiteral("DATA"), 23, 8},
                         {QStringLiteral("FILLER"), 31, 30}};
  const QString& caminho = ArquivoRetorno();
  // The gauge's step, as the form advances it.
  int passos = 0;
  Progresso progresso;
  progresso.verificada = [&passos](int linha) { passos = linha; };
  for (auto _ : state) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    const Conferencia c = ConfereArquivo(LeArquivo(f.readAll()), layout, progresso);
    if (c.resultado != Resultado::Aceito || c.codigos.size() != kLinhasArquivo) std::abort();
    benchmark::DoNotOptimize(c.codigos.constData());
  }
  benchmark::DoNotOptimize(passos);
  state.SetItemsProcessed(state.iterations() * kLinhasArquivo);
}
BENCHMARK(BM_ArmazenagemConfereArquivo)->Unit(benchmark::kMillisecond);

void BM_ArmazenagemReadLine(benchmark::State& state) {
  const QString& caminho = ArquivoRetorno();
  for (auto _ : state) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    qsizetype total = 0;
    int linhas = 0;
    while (!f.atEnd()) {
      const QByteArray linha = f.readLine();
      total += linha.size();
      ++linhas;
    }
    if (linhas != kLinhasArquivo) std::abort();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kLinhasArquivo);
}
BENCHMARK(BM_ArmazenagemReadLine)->Unit(benchmark::kMillisecond);

}  // namespace
