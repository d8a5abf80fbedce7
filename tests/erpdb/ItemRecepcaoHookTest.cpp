// The received-box trigger, on both storages (the engine's hook on the
// embedded file, the server's own trigger there): a box row becomes an
// inbound lot with the row's values and takes the header company's untaken
// expected box of its number; deleting the row undoes both; a "Sem Código de
// Barras" product gets no lot; a failing trigger leaves the statement's row
// unwritten, and inside a transaction takes only its statement with it.

#include <gtest/gtest.h>

#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"

namespace {

using testsupport::ErpStorage;

class ItemRecepcaoHook : public ::testing::TestWithParam<ErpStorage> {
 protected:
  void SetUp() override {
    if (GetParam() == ErpStorage::Server) QV_REQUIRE_PG_SERVER();
    erp = std::make_unique<testsupport::ErpTestDatabase>(GetParam());
    erp->RunScript(QStringLiteral(
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SEM_CODIGO_BARRAS) VALUES (101, '101', 0);\n"
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SEM_CODIGO_BARRAS) VALUES (102, '102', 1);\n"
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO) VALUES (103, '103');\n"
        "INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, TIPO_RECEPCAO) VALUES (10, 1, 'E');\n"
        // The same number expected by company 2, taken already by company 1's
        // other box, and untaken at company 1 (twice: only the first is taken).
        "INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA)"
        " VALUES (1, 2, '00001234');\n"
        "INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA,"
        " ID_ITEM_RECEPCAO_PRODUTO) VALUES (2, 1, '00001234', 999);\n"
        "INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA)"
        " VALUES (3, 1, '00001234');\n"
        "INSERT INTO KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_DESTINO, NUMERO_CAIXA)"
        " VALUES (4, 1, '00001234');\n"));
  }
  void InsereCaixa(int id, int produto) const {
    erp->session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                       " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, DATA_PRODUCAO, TARA_TOTAL, TARA_EMBALAGEM,"
                       " TARA_CAIXA, ID_IDIOMA, SIF, ID_PALLET, NOME_TERMINAL, ID_GANCHEIRA, DATA_VALIDADE)"
                       " VALUES (%1, 10, %2, '00001234', 3, 12.346, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 1.5, 0.5, 1,"
                       " 2, 1234, 77, 'BALANCA01', 5, TO_DATE('05/04/2024', 'DD/MM/YYYY'))")
            .arg(id)
            .arg(produto));
  }
  std::vector<Variant> Linha(const QString& sql) const {
    engine::Result r = erp->session->Execute(sql);
    return r.rows.empty() ? std::vector<Variant>() : r.rows[0];
  }
  int Conta(const QString& sql) const { return erp->session->Execute(sql).rows[0][0].AsInteger(); }
  QString Tomadas() const {
    QString s;
    for (const auto& row : erp->session->Execute(QStringLiteral(
                                  "SELECT NVL(ID_ITEM_RECEPCAO_PRODUTO, 0) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                  " ORDER BY ID_CONSISTENCIA_ITEM_RECEPCAO"))
                                  .rows)
      s += row[0].AsString() + u' ';
    return s.trimmed();
  }
  std::unique_ptr<testsupport::ErpTestDatabase> erp;
};

TEST_P(ItemRecepcaoHook, BoxRowMakesItsLotAndTakesItsExpectedBoxDeleteUndoesBoth) {
  InsereCaixa(50, 101);
  const std::vector<Variant> lote = Linha(QStringLiteral(
      "SELECT NUMERO_CAIXA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY'), TARA_TOTAL,"
      " TARA_EMBALAGEM, TARA_CAIXA, ID_IDIOMA, CODIGO_SIF, ID_PALLET, NOME_TERMINAL, ID_GANCHEIRA, ID_RECEPCAO_ORIGEM,"
      " CANCELADO, EXPEDIDO, TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY')"
      " FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 50"));
  ASSERT_EQ(lote.size(), 17u);
  QStringList valores;
  for (const Variant& v : lote) valores << v.AsString().replace(u',', u'.');  // the session's decimal comma
  EXPECT_EQ(valores.join(u'|'),
            QStringLiteral("00001234|101|3|12.346|05/03/2024|1.5|0.5|1|2|1234|77|BALANCA01|5|10|0|0|05/04/2024"));
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 50 0"));

  erp->session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = 50"));
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 0 0"));
}

TEST_P(ItemRecepcaoHook, ProductWithoutBarcodeGetsNoLotButTakesItsExpectedBox) {
  InsereCaixa(51, 102);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 51 0"));
}

TEST_P(ItemRecepcaoHook, InjectedFailureLeavesNoRowLotOrMark) {
  // The box fails with the trigger made to fail with `failure`, raised as `raised`.
  auto insertFailing = [this](int id, int produto, const QString& failure, const QString& raised) {
    const QString hook = QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO");
    erp->db->SetRoutineFailure(hook, failure);
    try {
      InsereCaixa(id, produto);
      ADD_FAILURE() << "the trigger was made to fail";
    } catch (const engine::OracleError& e) {
      EXPECT_EQ(e.Message(), raised);
    }
    erp->db->SetRoutineFailure(hook, QString());
  };
  insertFailing(52, 101, QStringLiteral("ORA-20001: Lote indisponível"), QStringLiteral("ORA-20001: Lote indisponível"));
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")), 0);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 0 0"));
  // And the next one goes through.
  InsereCaixa(53, 101);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 53")), 1);

  // Inside a transaction the failing statement goes alone: the box before it
  // keeps its lot and mark, and the transaction goes on and commits.
  erp->session->StartTransaction();
  InsereCaixa(54, 103);
  insertFailing(55, 102, QStringLiteral("Lote em uso"), QStringLiteral("ORA-20000: Lote em uso"));
  EXPECT_TRUE(erp->session->InTransaction());
  erp->session->Commit();
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")), 2);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO IN (53, 54)")), 2);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 2);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 53 54"));
}

INSTANTIATE_TEST_SUITE_P(Storage, ItemRecepcaoHook, ::testing::Values(ErpStorage::File, ErpStorage::Server),
                         [](const ::testing::TestParamInfo<ErpStorage>& info) {
                           return std::string(info.param == ErpStorage::Server ? "Server" : "File");
                         });

}  // namespace
