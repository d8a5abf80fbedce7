#include "integration/WebhooksApiRecebimentoProdutos.h"

#include <cmath>

#include "integration/WebhooksApiConn.h"
#include "platform/data/DBTables.h"
#include "platform/net/DataSetJson.h"
#include "platform/rtl/SysUtils.h"

namespace {

const QString kApi = QStringLiteral("QuorvaneWebhooks");
const QString kRecurso = QStringLiteral("RecebimentoProdutos");

nlohmann::ordered_json Numero(double v) {
  if (std::trunc(v) == v && std::fabs(v) < 9e15) return static_cast<std::int64_t>(v);
  return v;
}

}  // namespace

QString TRecebimentoProdutos::Post_RecebimentoProdutos(const QString& AId_Recebimento_Fisico, const QString& ADevolucao,
                                                       const QString& AOperacao, const QString& AJsonRetorno) {
  TConexao conexao;
  if (!conexao.RecursoHabilitado(kApi, kRecurso)) return QStringLiteral("OK");
  try {
    const QString operacao = TConexao::RetornaOperacao(AOperacao);
    const QString servico = conexao.RetornaNomeServico(kApi, kRecurso);
    const double id = StrToFloatDef(AId_Recebimento_Fisico.trimmed(), 0);

    TQuery recepcao;
    recepcao.DatabaseName = conexao.DatabaseName();
    recepcao.SQL.SetText(QStringLiteral(
        "SELECT R.ID_RECEPCAO_PRODUTO ID_RECEPCAO,\n"
        "       R.CODIGO_EMPRESA,\n"
        "       R.ID_RECEPCAO_PRODUTO ID_RECEBIMENTO,\n"
        "       R.TIPO_RECEPCAO,\n"
        "       R.TIPO_DOCUMENTO,\n"
        "       NVL(TO_CHAR(R.NUMERO_NOTA_ENTRADA), R.NUMERO_ROMANEIO) DOCUMENTO,\n"
        "       R.SERIE,\n"
        "       E.CPF_CNPJ CNPJ,\n"
        "       R.DATA_RECEPCAO DATA\n"
        "  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.ENTIDADE E\n"
        " WHERE E.ID_ENTIDADE(+) = R.ID_ENTIDADE\n"
        "   AND R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO\n"
        "   AND (:DEVOLUCAO = 'N' OR R.TIPO_RECEPCAO IN ('D', 'N'))"));
    recepcao.ParamByName(QStringLiteral("ID_RECEPCAO")).SetAsFloat(id);
    recepcao.ParamByName(QStringLiteral("DEVOLUCAO")).SetAsString(ADevolucao);
    recepcao.Open();
    if (recepcao.IsEmpty()) throw Exception(QStringLiteral("Recepção não localizada, verifique."));

    TQuery itens;
    itens.DatabaseName = conexao.DatabaseName();
    itens.SQL.SetText(QStringLiteral(
        "SELECT P.CODIGO_PRODUTO, SUM(I.QUANTIDADE) QUANTIDADE, SUM(I.PESO) PESO\n"
        "  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_VEN.PRODUTO P\n"
        " WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "   AND I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO\n"
        " GROUP BY P.CODIGO_PRODUTO\n"
        " ORDER BY P.CODIGO_PRODUTO"));
    itens.ParamByName(QStringLiteral("ID_RECEPCAO")).SetAsFloat(id);
    itens.Open();
    if (itens.IsEmpty())
      throw Exception(QStringLiteral("Não foi localizado item referente a recepção: ") + AId_Recebimento_Fisico);

    nlohmann::ordered_json documento;
    documento["documento"] = kRecurso.toStdString();
    documento["operacao"] = operacao.toStdString();
    documento["id_integracao"] = Numero(id);
    nlohmann::ordered_json dados = DataSetToJsonObject(recepcao);
    dados.erase("id_recepcao");
    dados["itens"] = DataSetToJsonArray(itens);
    documento["dados"] = std::move(dados);

    int statusCode = 0;
    return conexao.RequestJson(kApi, QStringLiteral("I"), servico, AId_Recebimento_Fisico, documento, statusCode,
                               AOperacao, AJsonRetorno);
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}
