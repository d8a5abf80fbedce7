// The reception detail form's internal box-label barcode: its layout rows and
// the check of a read barcode against them.

#include "framework/U_MensagemPadrao.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

using namespace recepcao_produto;

namespace {

// The field rows of one barcode length; the name filter is added when a
// field is asked for. Rows in their key order, so the first row of a field is
// always the same one.
QStringList SqlParametroCodigoBarras(bool porColuna) {
  QStringList sql = {
      QStringLiteral("SELECT I.ID_ITEM_PARAMETRO_CODIGO_BARRAS, I.ID_PARAMETRO_CODIGO_BARRAS,"),
      QStringLiteral("       I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS"),
      QStringLiteral("  FROM KESTO_PCP.PARAMETRO_CODIGO_BARRAS P"),
      QStringLiteral("  JOIN KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"),
      QStringLiteral("    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS"),
      QStringLiteral(" WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE"),
  };
  if (porColuna) sql << QStringLiteral("   AND I.COLUNA_RELACIONADA = :COLUNA_RELACIONADA");
  sql << QStringLiteral(" ORDER BY I.ID_ITEM_PARAMETRO_CODIGO_BARRAS");
  return sql;
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::LocalizaParametros(double campo_chave, const QString& coluna_relacionada) {
  Q_ParametoCodigoBarras->Close();
  const bool porColuna = !coluna_relacionada.isEmpty();
  TValoresConsulta valores = {{QStringLiteral("CAMPO_CHAVE"), Variant(campo_chave)}};
  if (porColuna) valores.emplace_back(QStringLiteral("COLUNA_RELACIONADA"), Variant(coluna_relacionada));
  AbreConsulta(*Q_ParametoCodigoBarras, SqlParametroCodigoBarras(porColuna), valores);
}

codigo_barras_caixa::Layout TF_Recepcao_Produto_Detalhe::LinhasCodigoBarras(double campo_chave) {
  LocalizaParametros(campo_chave, QString());
  codigo_barras_caixa::Layout layout;
  TQuery& q = *Q_ParametoCodigoBarras;
  for (q.First(); !q.Eof(); q.Next())
    layout.push_back({q.FieldByName(QStringLiteral("COLUNA_RELACIONADA"))->AsString(),
                      int(q.FieldByName(QStringLiteral("POSICAO"))->AsInteger()),
                      int(q.FieldByName(QStringLiteral("QTD_DIGITOS"))->AsInteger())});
  q.First();
  return layout;
}

bool TF_Recepcao_Produto_Detalhe::VerificaCodigoBarrasInterno() {
  using namespace codigo_barras_caixa;
  const Verificacao v =
      VerificaLayout(DadosEntrada, [this](int tamanho) { return LinhasCodigoBarras(tamanho); }, CodigoEmpresaEtiqueta());
  if (v.resultado == ResultadoVerificacao::Recusado) {
    MostrarMensagemPadrao(v.mensagem, kTamanhoFonteVerificacao, false);
    DadosEntrada.clear();
    return false;
  }
  DadosEntrada = v.texto;
  return true;
}
