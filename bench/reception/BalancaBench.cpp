// The fixed scale models' frame reader over 1,000 frames recorded the way a
// TOLEDO scale sends them (start, status, weight in grams, line end), a box
// going on and off the scale; against the plainest reading of the same
// frames: find the start, cut the weight as a substring and strtod it.
//
//   reception_balanca_bench --benchmark_filter=Balanca

#include <benchmark/benchmark.h>

#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "reception/LeituraBalancaFixa.h"

namespace {

std::vector<std::string> QuadrosGravados() {
  std::vector<std::string> quadros;
  quadros.reserve(1000);
  unsigned semente = 12345;
  for (int i = 0; i < 1000; ++i) {
    semente = semente * 1103515245u + 12345u;
    // A cycle of 20 frames: empty, rising, stable around 20 kg, falling.
    const int fase = i % 20;
    const int gramas = fase < 2 ? 0 : fase < 5 ? fase * 4000 : fase < 17 ? 20000 + int(semente >> 16) % 50 : 3000;
    const char status = fase >= 5 && fase < 17 ? 'P' : 'M';
    char texto[32];
    std::snprintf(texto, sizeof texto, "\x02 %c %06d\r\n", status, gramas);
    quadros.emplace_back(texto);
  }
  return quadros;
}

void BM_BalancaLeituraFixa(benchmark::State& state) {
  std::vector<QString> quadros;
  for (const std::string& q : QuadrosGravados()) quadros.push_back(QString::fromLatin1(q.data(), qsizetype(q.size())));
  leitura_balanca_fixa::Configuracao c;
  c.caracterInicio = 2;
  c.caracterFim = 13;
  c.numeroDecimais = 3;
  const QString modelo = QStringLiteral("TOLEDO");
  for (auto _ : state) {
    double soma = 0;
    for (const QString& q : quadros) soma += leitura_balanca_fixa::Ler(modelo, q, c).peso;
    benchmark::DoNotOptimize(soma);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(quadros.size()));
}
BENCHMARK(BM_BalancaLeituraFixa);

void BM_BalancaSubstringStrtod(benchmark::State& state) {
  const std::vector<std::string> quadros = QuadrosGravados();
  for (auto _ : state) {
    double soma = 0;
    for (const std::string& q : quadros) {
      const std::size_t p = q.find('\x02');
      if (p == std::string::npos) continue;
      const std::string peso = q.substr(p + 4, 6);
      soma += std::strtod(peso.c_str(), nullptr) / 1000;
    }
    benchmark::DoNotOptimize(soma);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(quadros.size()));
}
BENCHMARK(BM_BalancaSubstringStrtod);

}  // namespace
