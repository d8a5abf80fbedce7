#include "reception/EstornoCaixaRecepcao.h"

#include <stdexcept>

#include "platform/data/DBTables.h"

#include "platform/rtl/SysUtils.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"

namespace recepcao_produto {

namespace {

// The columns of the rule; P is the box's pallet.
const QStringList kSqlColunasRegraPallet = {
    QStringLiteral("       P.SITUACAO, P.ID_PALLET,"),
    QStringLiteral("       NVL((SELECT MAX(O.ID_PALLET) FROM KESTO_PCP.PALLET O"),
    QStringLiteral("             WHERE O.ID_PALLET <> P.ID_PALLET"),
    QStringLiteral("               AND O.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
    QStringLiteral("               AND O.ORIGEM = 'R' AND O.SITUACAO = 'I'"),
    QStringLiteral("               AND NVL(O.ID_LOTE_DEVOLUCAO, 0) = NVL(P.ID_LOTE_DEVOLUCAO, 0)"),
    QStringLiteral("               AND NVL(O.ID_RECEPCAO_PRODUTO, 0) = NVL(P.ID_RECEPCAO_PRODUTO, 0)), 0)"),
    QStringLiteral("         EXISTE_PALLET_POSTERIOR"),
};

// The rule of the current row of a query over kSqlColunasRegraPallet; a row
// without a pallet (outer-joined) is Livre.
RegraPalletEstorno RegraDaLinha(TDataSet& q) {
  RegraPalletEstorno regra;
  if (q.FieldByName(QStringLiteral("ID_PALLET"))->IsNull()) return regra;
  const QString situacao = q.FieldByName(QStringLiteral("SITUACAO"))->AsString();
  if (situacao == QLatin1String("I")) return regra;
  TField* posterior = q.FieldByName(QStringLiteral("EXISTE_PALLET_POSTERIOR"));
  regra.idPallet = q.FieldByName(QStringLiteral("ID_PALLET"))->AsVariant();
  regra.posterior = posterior->AsString();
  regra.caso = situacao == QLatin1String("C") && posterior->AsFloat() == 0 ? RegraPalletEstorno::Reabrir
                                                                              : RegraPalletEstorno::Recusa;
  return regra;
}

}  // namespace

RegraPalletEstorno LeRegraPalletEstorno(double idItemRecepcaoProduto) {
  static const QStringList sql = QStringList{QStringLiteral("SELECT /*PRG #316*/")}
                                 << kSqlColunasRegraPallet << QStringLiteral("  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I")
                                 << QStringLiteral("  JOIN KESTO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET")
                                 << QStringLiteral(" WHERE I.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO");
  TQuery q;
  AbreConsulta(q, sql, {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), idItemRecepcaoProduto}});
  if (q.IsEmpty()) return {};
  return RegraDaLinha(q);
}

void RegrasPalletGancheira::Le(const Variant& idGancheira) {
  static const QStringList sql =
      QStringList{QStringLiteral("SELECT /*PRG #316*/ I.ID_ITEM_RECEPCAO_PRODUTO,")}
      << kSqlColunasRegraPallet << QStringLiteral("  FROM KESTO_PCP.LOTE_ENTRADA L")
      << QStringLiteral("  JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO")
      << QStringLiteral("  LEFT JOIN KESTO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET")
      << QStringLiteral(" WHERE L.ID_GANCHEIRA = :ID_GANCHEIRA");
  TQuery q;
  AbreConsulta(q, sql, {{QStringLiteral("ID_GANCHEIRA"), idGancheira}});
  regras_.clear();
  for (q.First(); !q.Eof(); q.Next())
    regras_.insert(qint64(q.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat()), RegraDaLinha(q));
  lidas_ = true;
}

RegraPalletEstorno RegrasPalletGancheira::Regra(double idItemRecepcaoProduto) const {
  if (lidas_) {
    const auto it = regras_.constFind(qint64(idItemRecepcaoProduto));
    if (it != regras_.constEnd()) return it.value();
  }
  return LeRegraPalletEstorno(idItemRecepcaoProduto);
}

void RegrasPalletGancheira::Esquece() {
  regras_.clear();
  lidas_ = false;
}

bool PerguntaReabrirPallet(const Variant& idPallet) {
  return Confirma(QStringLiteral("Atenção! Esta operação irá reabrir o Pallet (") + idPallet.AsString() +
                  QStringLiteral("). Deseja reabrir ?"));
}

bool VerificaPalletEstorno(double idItemRecepcaoProduto, const std::function<bool(const Variant&)>& reabrir) {
  return VerificaPalletEstorno(LeRegraPalletEstorno(idItemRecepcaoProduto), reabrir);
}

bool VerificaPalletEstorno(const RegraPalletEstorno& regra, const std::function<bool(const Variant&)>& reabrir) {
  if (regra.caso == RegraPalletEstorno::Livre) return true;
  if (regra.caso == RegraPalletEstorno::Reabrir &&
      (reabrir ? reabrir(regra.idPallet) : PerguntaReabrirPallet(regra.idPallet))) {
    ExecutaComando(
        {
            QStringLiteral("BEGIN"),
            QStringLiteral("  UPDATE KESTO_PCP.PALLET SET SITUACAO = 'I' WHERE ID_PALLET = :ID_PALLET;"),
            QStringLiteral("END;"),
        },
        {{QStringLiteral("ID_PALLET"), regra.idPallet}});
    return true;
  }
  // Inside a caller's transaction the refusal waits until it has ended.
  MessageDlgAdiada(QStringLiteral("Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (") +
                       regra.posterior + QStringLiteral(") iniciado. Encerre ou Estorne o mesmo para prosseguir!"),
                   TMsgDlgType::mtError);
  return false;
}

void EstornaComoUnidade(const std::function<void()>& remocao) {
  static const QStringList marca = {QStringLiteral("SAVEPOINT QV_ESTORNO_CAIXA")};
  static const QStringList volta = {QStringLiteral("ROLLBACK TO SAVEPOINT QV_ESTORNO_CAIXA")};
  ExecutaComando(marca, {});
  try {
    remocao();
  } catch (...) {
    try {
      ExecutaComando(volta, {});
    } catch (const std::exception& e) {
      throw std::runtime_error(e.what());
    }
    throw;
  }
}

QStringList SqlEstornaCaixa(bool gancheira) {
  QStringList sql = {
      QStringLiteral("DECLARE /*PRG #316*/"),
      QStringLiteral("  v_tipo_recepcao VARCHAR2(1);"),
      QStringLiteral("  v_id_item_pedido_lote NUMBER;"),
      QStringLiteral("  v_sequencial_item_pedido NUMBER;"),
      QStringLiteral("BEGIN"),
      QStringLiteral("  FOR r IN (SELECT /*PRG #316*/ R.TIPO_RECEPCAO, IPL.ID_ITEM_PEDIDO_LOTE, IPL.SEQUENCIAL_ITEM_PEDIDO"),
      QStringLiteral("              FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"),
      QStringLiteral("              JOIN KESTO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO"),
      QStringLiteral("              JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO"),
      QStringLiteral("              JOIN KESTO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE"),
      QStringLiteral("             WHERE I.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO) LOOP"),
      QStringLiteral("    v_tipo_recepcao := r.TIPO_RECEPCAO;"),
      QStringLiteral("    v_id_item_pedido_lote := r.ID_ITEM_PEDIDO_LOTE;"),
      QStringLiteral("    v_sequencial_item_pedido := r.SEQUENCIAL_ITEM_PEDIDO;"),
      QStringLiteral("    EXIT;"),
      QStringLiteral("  END LOOP;"),
      QStringLiteral("  IF v_tipo_recepcao = 'X' THEN"),
      QStringLiteral("    DELETE /*PRG #316*/ FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = v_id_item_pedido_lote;"),
      QStringLiteral("    KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(v_sequencial_item_pedido);"),
      QStringLiteral("  END IF;"),
  };
  // The first tag (by id) bound to a lot entry of the box is freed.
  sql << QStringLiteral("  UPDATE /*PRG #316*/ KESTO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL")
      << QStringLiteral("   WHERE ID_TAG_RFID = (SELECT MIN(T.ID_TAG_RFID) FROM KESTO_PCP.TAG_RFID T")
      << QStringLiteral("                         JOIN KESTO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA")
      << QStringLiteral("                        WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO);")
      << QStringLiteral("  DELETE /*PRG #316*/ FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")
      << QStringLiteral("   WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO;");
  // The rack is dismantled with its last box: one that stays keeps it up.
  if (gancheira)
    sql << QStringLiteral("  UPDATE /*PRG #316*/ KESTO_PCP.GANCHEIRA")
        << QStringLiteral("     SET USUARIO_DESMONTAGEM = TRIM(USER), DATA_DESMONTAGEM = TRUNC(SYSDATE)")
        << QStringLiteral("   WHERE ID_GANCHEIRA = :ID_GANCHEIRA")
        << QStringLiteral("     AND NOT EXISTS (SELECT 1 FROM KESTO_PCP.LOTE_ENTRADA L WHERE L.ID_GANCHEIRA = :ID_GANCHEIRA);");
  sql << QStringLiteral("END;");
  return sql;
}

}  // namespace recepcao_produto
