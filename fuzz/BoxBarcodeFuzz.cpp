// Fuzzing the internal box barcode: any text through the layout check and the
// field cutter over any layout rows, and any box values through the builder,
// whose barcodes must pass the check of the standard layout and cut back into
// the values they were built from.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "reception/CodigoBarrasCaixa.h"

namespace {

using namespace codigo_barras_caixa;

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* const kColunas[] = {"NUMERO_CAIXA", "CODIGO_FABRICA", "EAN13", "PESO_LIQUIDO", "NUMERO_DECIMAIS", "DATA_PRODUCAO"};

Layout Padrao(bool comEmpresa) {
  if (!comEmpresa)
    return {{QStringLiteral("NUMERO_CAIXA"), 1, 8}, {QStringLiteral("EAN13"), 9, 13},
            {QStringLiteral("PESO_LIQUIDO"), 22, 7}, {QStringLiteral("NUMERO_DECIMAIS"), 29, 1},
            {QStringLiteral("DATA_PRODUCAO"), 30, 6}};
  return {{QStringLiteral("NUMERO_CAIXA"), 1, 11}, {QStringLiteral("EAN13"), 12, 13},
          {QStringLiteral("PESO_LIQUIDO"), 25, 7}, {QStringLiteral("NUMERO_DECIMAIS"), 32, 1},
          {QStringLiteral("DATA_PRODUCAO"), 33, 6}};
}

void CheckAndCut(const uint8_t* data, size_t size) {
  // Layout rows from the first bytes: (field, position, width) triples.
  size_t n = size > 0 ? data[0] % 8 : 0;
  size_t at = 1;
  Layout layout;
  for (size_t i = 0; i < n && at + 3 <= size; ++i, at += 3)
    layout.push_back({QString::fromLatin1(kColunas[data[at] % std::size(kColunas)]), int(int8_t(data[at + 1])), int(int8_t(data[at + 2]))});
  at = std::min(at, size);
  const QString empresa = (size > at && data[at] & 1) ? QStringLiteral("007") : QString();
  if (size > at) ++at;
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + at), qsizetype(size - at));

  const Verificacao v = VerificaLayout(texto, [&](int) { return layout; }, empresa);
  const QString aparado = texto.trimmed();
  switch (v.resultado) {
    case ResultadoVerificacao::NaoVerificado:
      Check(v.texto == aparado && !VerificacaoAplicavel(texto));
      break;
    case ResultadoVerificacao::Aprovado:
      Check(VerificacaoAplicavel(texto) && v.texto == aparado.left(aparado.size() - 1));
      Check(v.tamanho == 37 || v.tamanho == 40);
      break;
    case ResultadoVerificacao::Recusado:
      Check(VerificacaoAplicavel(texto) && !v.motivo.isEmpty());
      Check(v.mensagem.startsWith(QStringLiteral("Parâmetro de Código de Barras de ")) && v.mensagem.endsWith(v.motivo));
      break;
  }
  for (const auto& [coluna, campo] : CortaCampos(texto, layout, empresa)) {
    Check(campo.valor.size() <= std::max(0, campo.largura));
    Check(campo.valor.isEmpty() || texto.contains(campo.valor));
  }
}

void RoundTrip(const uint8_t* data, size_t size) {
  if (size < 16) return;
  uint64_t numero;
  std::memcpy(&numero, data, 8);
  double peso;
  std::memcpy(&peso, data + 8, 8);
  const bool comEmpresa = data[0] & 1;
  const QString empresa = comEmpresa ? QStringLiteral("007") : QString();
  const QDate data0(2000 + data[1] % 100, 1 + data[2] % 12, 1 + data[3] % 28);
  const QString ean = QString::fromLatin1(reinterpret_cast<const char*>(data + 16), qsizetype(std::min<size_t>(size - 16, 15)));
  CaixaInterna caixa{QString::number(numero % 100000000000ULL), ean, peso, data0};
  for (const OpcoesMontagem& o : {OpcoesMontagem(), OpcoesMontagem{false, false}, FormaRetornoEstoque()}) {
    const Montagem m = MontaCodigoBarras(caixa, empresa, o);
    Check(m.Ok() != m.codigo.isEmpty());
    if (!m.Ok()) continue;
    Check(std::isfinite(peso) && peso > 0 && peso < kPesoMaximo);
    if (o.eanComoLido) continue;  // its length follows the EAN
    const int largura = comEmpresa ? 41 : 38;
    Check(m.codigo.size() == (o.marcaFinal ? largura : largura - 1));
    const QString lido = o.marcaFinal ? m.codigo : m.codigo + u'A';
    const Verificacao v = VerificaLayout(lido, [&](int) { return Padrao(comEmpresa); }, empresa);
    Check(v.resultado == ResultadoVerificacao::Aprovado);
    auto campos = CortaCampos(v.texto, Padrao(comEmpresa), empresa);
    Check(campos[QStringLiteral("NUMERO_CAIXA")].valor.toULongLong() == numero % 100000000000ULL);
    Check(campos[QStringLiteral("EAN13")].valor.toULongLong() == ean.trimmed().toULongLong());
    Check(campos[QStringLiteral("PESO_LIQUIDO")].valor.toLongLong() == std::llround(peso * 1000));
    Check(campos[QStringLiteral("DATA_PRODUCAO")].valor == data0.toString(QStringLiteral("yyMMdd")));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckAndCut(data, size);
  RoundTrip(data, size);
  return 0;
}
