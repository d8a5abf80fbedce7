#include "reception/caixa/LeituraCaixa.h"

#include <algorithm>
#include <cmath>

#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "reception/GravacaoRecepcaoComum.h"

namespace leitura_caixa {

namespace cb = codigo_barras_caixa;

bool TemControle(const QString& texto) {
  for (QChar c : texto)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

TRecusa RecusaControle(int tamanho) {
  return {QString::fromUtf8("Código de Barras inválido!\rO código lido contém caracteres de controle."), tamanho};
}

TRecusa RecusaSemLayoutLeitor(int tamanhoTexto) {
  return {QString::fromUtf8("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de "
                            "Barras lido com ") +
              QString::number(tamanhoTexto) + QString::fromUtf8(" posições."),
          14};
}

const cb::Layout& TLayoutsDaLeitura::De(int tamanho) {
  auto it = lidos_.find(tamanho);
  if (it != lidos_.end()) return it->second;
  TQuery q;
  if (!encerramento_ && !idRecepcao_.IsClear()) {
    // The header's row with the layout's rows beside it (one row with no
    // layout when the length has none).
    recepcao_produto::AbreConsulta(
        q,
        recepcao_sql::kLayoutDoCabecalho.Linhas(),
        {{QStringLiteral("CAMPO_CHAVE"), Variant(double(tamanho))}, {QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao_}});
    if (!q.IsEmpty()) {
      encerramento_ = q.FieldByName(QStringLiteral("DATA_ENCERRAMENTO"))->Value();
      cb::Layout layout;
      for (q.First(); !q.Eof(); q.Next())
        if (!q.FieldByName(QStringLiteral("ITEM"))->IsNull())
          layout.push_back({q.FieldByName(QStringLiteral("COLUNA_RELACIONADA"))->AsString(),
                            int(q.FieldByName(QStringLiteral("POSICAO"))->AsInteger()),
                            int(q.FieldByName(QStringLiteral("QTD_DIGITOS"))->AsInteger())});
      return lidos_.emplace(tamanho, std::move(layout)).first->second;
    }
  }
  recepcao_produto::AbreParametroCodigoBarras(q, tamanho, QString());
  return lidos_.emplace(tamanho, recepcao_produto::LayoutDaConsulta(q)).first->second;
}

bool CampoDaBarra(const QString& texto, const cb::Layout& layout, const char* coluna, TCampoBarra& campo) {
  const cb::LinhaLayout* linha = cb::Linha(layout, QString::fromLatin1(coluna));
  if (!linha) return false;
  campo.posicao = linha->posicao;
  campo.largura = linha->qtdDigitos;
  campo.valor = campo.posicao > 0 && campo.largura > 0 ? texto.mid(campo.posicao - 1, campo.largura) : QString();
  return true;
}

TRecusa NumeroDaCaixa(const QString& texto, const cb::Layout& layout, const QString& codigoEmpresa, TNumeroCaixa& numero) {
  const int L = int(texto.size());
  cb::Campo campo;
  if (!cb::CortaNumeroCaixa(texto, layout, codigoEmpresa, campo))
    return {QString::fromUtf8("Problemas ao pegar o número da caixa do Código de barras de ") + QString::number(L) +
                QString::fromUtf8(" posições!"),
            22};
  numero.numero = campo.valor;
  numero.largura = campo.largura;
  if (!campo.Completo())
    return {QString::fromUtf8("Número da caixa (") + campo.valor + QString::fromUtf8(") inválido!") + QStringLiteral("\r") +
                QString::fromUtf8("Código de Barras de ") + QString::number(L) + QString::fromUtf8(" posições exige caixa com ") +
                QString::number(campo.largura) + QString::fromUtf8(" dígitos."),
            20};
  return {};
}

namespace {

// A tare's field: read only with a position and a width.
TTaraBarra TaraDaBarra(const QString& texto, const cb::Layout& layout, const char* coluna, double divisor) {
  TTaraBarra t;
  TCampoBarra c;
  if (!CampoDaBarra(texto, layout, coluna, c) || c.posicao <= 0 || c.largura <= 0) return t;
  double v = 0;
  if (!TryStrToFloat(c.valor, v)) {
    t.estado = TTaraBarra::Invalida;
    return t;
  }
  t.estado = TTaraBarra::Lida;
  t.valor = v / divisor;
  return t;
}

}  // namespace

TBarraCaixa LeBarraCaixa(const QString& texto, const cb::Layout& layout, int decimais) {
  const double divisor = std::pow(10.0, decimais);
  TBarraCaixa b;
  TCampoBarra c;
  if (CampoDaBarra(texto, layout, cb::kEan13, c)) {
    b.temEan = true;
    b.ean = Trim(c.valor);
  }
  double v = 0;
  if (CampoDaBarra(texto, layout, cb::kPesoLiquido, c) && !c.valor.isEmpty() && TryStrToFloat(c.valor, v))
    b.peso = v / divisor;
  if (CampoDaBarra(texto, layout, "QUANTIDADE", c) && c.posicao > 0 && c.largura > 0 && TryStrToFloat(c.valor, v))
    b.pecas = v;
  b.taraEmbalagem = TaraDaBarra(texto, layout, "TARA_EMBALAGEM", divisor);
  b.taraCaixa = TaraDaBarra(texto, layout, "TARA_CAIXA", divisor);
  b.taraTotal = TaraDaBarra(texto, layout, "TARA_TOTAL", divisor);
  if (CampoDaBarra(texto, layout, "DATA_PRODUCAO", c) && c.posicao > 0) {
    // "YYMMDD" from the field's first character; a pair that is no number
    // counts as 1.
    b.temDataProducao = true;
    auto grupo = [&](int deslocamento) {
      int n = 0;
      return TryStrToInt(texto.mid(c.posicao - 1 + deslocamento, 2), n) ? n : 1;
    };
    TDateTime data = 0;
    if (TryEncodeDate(2000 + grupo(0), grupo(2), grupo(4), data))
      b.dataProducao = data;
    else
      b.dataInvalida = true;
  }
  return b;
}

}  // namespace leitura_caixa
