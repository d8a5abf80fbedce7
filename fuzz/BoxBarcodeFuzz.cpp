// Fuzzing the internal box barcode: any text through the layout check and the
// field cutter over any layout rows (positions and widths as a database row
// may hold them, up to the limits of an int), any sequence value through the
// further box number, and any box values through the builder, whose barcodes
// must pass the check of the standard layout and cut back into the values they
// were built from.
//
// The first byte chooses the part: the check and the cutter, the further box
// number, or the builder with raw values (most of them refused) or with values
// shaped to pass (digits, a weight in grams, a valid date).

#include <QDate>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "fuzz/FuzzBytes.h"
#include "reception/CodigoBarrasCaixa.h"

namespace {

using namespace codigo_barras_caixa;

void Check(bool ok) {
  if (!ok) std::abort();
}

const char* const kColunas[] = {"NUMERO_CAIXA", "CODIGO_FABRICA", "EAN13", "PESO_LIQUIDO", "NUMERO_DECIMAIS",
                                "DATA_PRODUCAO", "QUANTIDADE", "TARA_TOTAL", "numero_caixa"};

using fuzz_bytes::Bytes;

Layout Padrao(bool comEmpresa) {
  if (!comEmpresa)
    return {{QStringLiteral("NUMERO_CAIXA"), 1, 8}, {QStringLiteral("EAN13"), 9, 13},
            {QStringLiteral("PESO_LIQUIDO"), 22, 7}, {QStringLiteral("NUMERO_DECIMAIS"), 29, 1},
            {QStringLiteral("DATA_PRODUCAO"), 30, 6}};
  return {{QStringLiteral("NUMERO_CAIXA"), 1, 11}, {QStringLiteral("EAN13"), 12, 13},
          {QStringLiteral("PESO_LIQUIDO"), 25, 7}, {QStringLiteral("NUMERO_DECIMAIS"), 32, 1},
          {QStringLiteral("DATA_PRODUCAO"), 33, 6}};
}

QString Empresa(uint8_t b) {
  switch (b % 4) {
    case 0: return QString();
    case 1: return QStringLiteral("007");
    case 2: return QStringLiteral("002");
    default: return QStringLiteral("12");  // no company code of this system, still digits
  }
}

void CheckAndCut(Bytes& in) {
  const size_t n = in.U8() % 8;
  Layout layout;
  for (size_t i = 0; i < n; ++i) {
    const QString coluna = QString::fromLatin1(kColunas[in.U8() % std::size(kColunas)]);
    const int posicao = in.Numero();
    const int largura = in.Numero();
    layout.push_back({coluna, posicao, largura});
  }
  const QString empresa = Empresa(in.U8());
  const QString texto = in.Resto();

  const Verificacao v = VerificaLayout(texto, [&](int) { return layout; }, empresa);
  const QString aparado = texto.trimmed();
  switch (v.resultado) {
    case ResultadoVerificacao::NaoVerificado:
      Check(v.texto == aparado && !VerificacaoAplicavel(texto));
      break;
    case ResultadoVerificacao::Aprovado: {
      Check(VerificacaoAplicavel(texto) && v.texto == aparado.left(aparado.size() - 1));
      Check(v.tamanho == 37 || v.tamanho == 40);
      // What passed holds the fixed fields where the check put them.
      const bool longo = v.tamanho == 40;
      const LinhaLayout* ean = Linha(layout, QString::fromLatin1(kEan13));
      Check(ean && ean->posicao == (longo ? 12 : 9) && ean->qtdDigitos == 13);
      if (!longo) {
        const LinhaLayout* caixa = Linha(layout, QString::fromLatin1(kNumeroCaixa));
        Check(caixa && caixa->posicao == 1 && caixa->qtdDigitos == 8);
      }
      break;
    }
    case ResultadoVerificacao::Recusado:
      Check(VerificacaoAplicavel(texto) && !v.motivo.isEmpty());
      Check(v.mensagem.startsWith(QStringLiteral("Parâmetro de Código de Barras de ")) && v.mensagem.endsWith(v.motivo));
      break;
  }
  const auto campos = CortaCampos(texto, layout, empresa);
  for (const auto& [coluna, campo] : campos) {
    Check(Linha(layout, coluna) != nullptr);
    Check(campo.valor.size() <= std::max(0, campo.largura));
    Check(campo.valor.isEmpty() || texto.contains(campo.valor));
    Check(campo.Completo() == (campo.valor.size() == campo.largura));
  }
  // The numeric check refuses a field that is there, with a message, and
  // passes decimals the weight's reading takes as they are.
  for (const int interno : {0, 37}) {
    const CampoRecusado r = VerificaCamposNumericos(campos, interno);
    Check(!r.Recusado() || (campos.count(r.coluna) && !r.mensagem.isEmpty() && r.tamanho > 0));
    if (!r.Recusado()) {
      const auto d = campos.find(QString::fromLatin1(kNumeroDecimais));
      if (d != campos.end() && d->second.posicao != 0) Check(DecimaisDoPeso(campos, -1) == d->second.valor.toInt());
    }
  }
  Campo caixa;
  const bool temCaixa = CortaNumeroCaixa(texto, layout, empresa, caixa);
  Check(temCaixa == (Linha(layout, QString::fromLatin1(kNumeroCaixa)) != nullptr));
  if (temCaixa) {
    const Campo& cortado = campos.at(QString::fromLatin1(kNumeroCaixa));
    Check(caixa.valor == cortado.valor && caixa.largura == cortado.largura && caixa.posicao == cortado.posicao);
  }
}

void FurtherNumber(Bytes& in) {
  const qint64 sequencia = qint64(in.U64());
  const QString empresa = Empresa(in.U8());
  const int largura = in.Numero();
  const QString numero = NovoNumeroCaixa(sequencia, empresa, largura);
  if (numero.isEmpty()) return;
  Check(sequencia > 0 && largura <= kLarguraMaximaNumeroCaixa && numero.size() == largura && numero.endsWith(empresa));
  for (QChar c : numero) Check(c >= u'0' && c <= u'9');
  Check(numero.left(numero.size() - empresa.size()).toLongLong() == sequencia);
}

void RoundTrip(Bytes& in, bool moldado) {
  const QString empresa = Empresa(in.U8());
  const bool comEmpresa = !empresa.isEmpty();
  CaixaInterna caixa;
  if (moldado) {
    caixa.numeroCaixa = in.Digitos(1 + in.U8() % LarguraNumeroCaixa(empresa));
    caixa.ean = in.Digitos(1 + in.U8() % 13);
    caixa.pesoLiquido = double(1 + uint32_t(in.I32()) % 9999999) / 1000.0;
    caixa.dataRecepcao = QDate(2000 + in.U8() % 100, 1 + in.U8() % 12, 1 + in.U8() % 28);
  } else {
    caixa.numeroCaixa = in.Texto(in.U8() % 14);
    caixa.ean = in.Texto(in.U8() % 16);
    caixa.pesoLiquido = in.F64();
    caixa.dataRecepcao = QDate(in.I32() % 10000, in.U8() % 14, in.U8() % 33);
  }
  for (const OpcoesMontagem& o : {OpcoesMontagem(), OpcoesMontagem{false, false}, FormaRetornoEstoque()}) {
    const Montagem m = MontaCodigoBarras(caixa, empresa, o);
    Check(m.Ok() != m.codigo.isEmpty());
    if (!m.Ok()) continue;
    const double peso = caixa.pesoLiquido;
    Check(std::isfinite(peso) && peso > 0 && peso < kPesoMaximo && caixa.dataRecepcao.isValid());
    const int largura = LarguraNumeroCaixa(empresa);
    const QString ean = caixa.ean.trimmed();
    const QString data = caixa.dataRecepcao.toString(QStringLiteral("yyMMdd"));
    if (o.eanComoLido) {
      // The stock return's form: the EAN as read, no end mark.
      Check(m.codigo == caixa.numeroCaixa.trimmed().rightJustified(largura, u'0') + ean +
                            QString::number(std::llround(peso * 1000)).rightJustified(7, u'0') + u'3' + data +
                            QStringLiteral("01"));
      continue;
    }
    Check(m.codigo.size() == (o.marcaFinal ? largura + 30 : largura + 29));
    const QString lido = o.marcaFinal ? m.codigo : m.codigo + u'A';
    const Verificacao v = VerificaLayout(lido, [&](int) { return Padrao(comEmpresa); }, empresa);
    Check(v.resultado == ResultadoVerificacao::Aprovado && v.texto == lido.left(lido.size() - 1));
    auto campos = CortaCampos(v.texto, Padrao(comEmpresa), empresa);
    for (const auto& [coluna, campo] : campos) Check(campo.Completo());
    Check(campos[QStringLiteral("NUMERO_CAIXA")].valor.toULongLong() == caixa.numeroCaixa.trimmed().toULongLong());
    Check(campos[QStringLiteral("EAN13")].valor == ean.rightJustified(13, u'0'));
    Check(campos[QStringLiteral("PESO_LIQUIDO")].valor.toLongLong() == std::llround(peso * 1000));
    Check(campos[QStringLiteral("NUMERO_DECIMAIS")].valor == QStringLiteral("3"));
    Check(campos[QStringLiteral("DATA_PRODUCAO")].valor == data);
    Check(v.texto.endsWith(QStringLiteral("01")));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  switch (in.U8() % 4) {
    case 0: CheckAndCut(in); break;
    case 1: FurtherNumber(in); break;
    case 2: RoundTrip(in, false); break;
    default: RoundTrip(in, true); break;
  }
  return 0;
}
