// Fuzzing the supplier-label cutter: any barcode through any layout rows
// (field names, positions and widths up to the limits of an int, kinds,
// formats and fixed values as a database row may hold them) and any date
// pattern through the date reordering.
//
// What comes out must hold: a refused layout says which field; an accepted
// one gives finite values, a value not asked for is above 0, the quantity is
// never 0, and the product lookup only ever sees a finite number.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "fuzz/FuzzBytes.h"
#include "reception/EtiquetaFornecedor.h"

namespace {

using namespace etiqueta_fornecedor;

// A broken rule names its line before it ends the run.
void Verifica(bool ok, int linha) {
  if (ok) return;
  std::fprintf(stderr, "supplier_label_fuzz: rule at line %d broken\n", linha);
  std::abort();
}
#define Check(ok) Verifica((ok), __LINE__)

const char* const kCampos[] = {"CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE", "PESO_LIQUIDO",
                               "PESO_BRUTO",     "QUANTIDADE",    "TARA_TOTAL",    "codigo_produto"};
const char* const kTipos[] = {"C", "M", "D", "", "c", "X"};
const char* const kFormatos[] = {"", "3", "YYMMDD", "DDMMYY", "DDMMYYYY", "15", "16", "-1", "X", "99", "DMY"};

using fuzz_bytes::Bytes;

// A short text of any characters, or of digits.
QString TextoCurto(Bytes& b) {
  const uint8_t n = b.U8() % 12;
  const bool digitos = b.U8() & 1;
  QString s;
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t c = b.U8();
    s += digitos ? QChar(u'0' + c % 10) : QChar(c);
  }
  return s;
}

template <size_t N>
QString Escolhe(Bytes& b, const char* const (&lista)[N], bool livre = false) {
  const uint8_t i = b.U8();
  if (livre && i >= 0xF0) return TextoCurto(b);
  return QString::fromLatin1(lista[i % N]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes b(data, size);
  TLayout layout;
  const uint8_t linhas = b.U8() % 9;
  for (uint8_t i = 0; i < linhas; ++i) {
    TCampoLayout c;
    c.campo = Escolhe(b, kCampos);
    c.posicao = b.Numero();
    c.tamanho = b.Numero();
    c.tipo = Escolhe(b, kTipos);
    c.formato = Escolhe(b, kFormatos, true);
    c.casoNulo = TextoCurto(b);
    c.calculaCampo = b.U8() % 3;
    layout.push_back(c);
  }
  const uint8_t produto = b.U8();
  const QString barras = b.Resto();

  const TBuscaProduto busca = [&](double codigo) -> std::optional<TProduto> {
    Check(std::isfinite(codigo));
    if (produto & 1) return std::nullopt;
    return TProduto{QStringLiteral("10101"), 101, double(produto % 90), double(produto) / 7.0};
  };
  const TResultado r = Extrai(layout, barras, busca);
  if (!r.Ok()) {
    bool nomeado = false;
    for (const TCampoLayout& c : layout) nomeado = nomeado || r.erro.contains(c.campo.trimmed());
    Check(nomeado);
    return 0;
  }
  const TValores& v = r.valores;
  for (double x : {v.pesoLiquido, v.pesoBruto, v.quantidade, v.taraTotal, v.dataProducao, v.dataValidade})
    Check(std::isfinite(x) && x >= 0);
  Check(v.quantidade > 0);
  Check(v.faltaPesoLiquido || v.pesoLiquido > 0);
  Check(v.faltaPesoBruto || v.pesoBruto > 0);
  Check(v.faltaTara || v.taraTotal > 0);
  Check(v.faltaDataProducao || v.dataProducao > 0);
  Check(v.faltaDataValidade || v.dataValidade > 0);
  Check(v.faltaProduto || v.sequencialProduto == 101);

  // The date reordering keeps every character the pattern reaches.
  const QString formato = layout.empty() ? barras.left(8) : layout.front().formato;
  const QString reordenada = FormatarDataEtiqueta(barras, formato);
  Check(reordenada.size() == std::min(formato.size(), barras.size()) + 2);
  return 0;
}
