// The received-box trigger: a box row becomes an inbound lot with the row's
// values and takes the header company's untaken expected box of its number;
// deleting the row undoes both; a "Sem Código de Barras" product gets no lot;
// a failing trigger leaves the statement's row unwritten.

#include <gtest/gtest.h>

#include "support/ErpTestDatabase.h"

namespace {

class ItemRecepcaoHook : public ::testing::Test {
 protected:
  void SetUp() override {
    erp.RunScript(QStringLiteral(
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SEM_CODIGO_BARRAS) VALUES (101, '101', 0);\n"
        "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, SEM_CODIGO_BARRAS) VALUES (102, '102', 1);\n"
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
    erp.session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                       " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, DATA_PRODUCAO, TARA_TOTAL, TARA_EMBALAGEM,"
                       " TARA_CAIXA, ID_IDIOMA, SIF, ID_PALLET, NOME_TERMINAL, ID_GANCHEIRA, DATA_VALIDADE)"
                       " VALUES (%1, 10, %2, '00001234', 3, 12.346, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 1.5, 0.5, 1,"
                       " 2, 1234, 77, 'BALANCA01', 5, TO_DATE('05/04/2024', 'DD/MM/YYYY'))")
            .arg(id)
            .arg(produto));
  }
  std::vector<Variant> Linha(const QString& sql) const {
    engine::Result r = erp.session->Execute(sql);
    return r.rows.empty() ? std::vector<Variant>() : r.rows[0];
  }
  int Conta(const QString& sql) const { return erp.session->Execute(sql).rows[0][0].AsInteger(); }
  QString Tomadas() const {
    QString s;
    for (const auto& row : erp.session->Execute(QStringLiteral(
                                  "SELECT NVL(ID_ITEM_RECEPCAO_PRODUTO, 0) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                                  " ORDER BY ID_CONSISTENCIA_ITEM_RECEPCAO"))
                                  .rows)
      s += row[0].AsString() + u' ';
    return s.trimmed();
  }
  testsupport::ErpTestDatabase erp;
};

TEST_F(ItemRecepcaoHook, BoxRowMakesItsLotAndTakesItsExpectedBoxDeleteUndoesBoth) {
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

  erp.session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = 50"));
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 0 0"));
}

TEST_F(ItemRecepcaoHook, ProductWithoutBarcodeGetsNoLotButTakesItsExpectedBox) {
  InsereCaixa(51, 102);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 51 0"));
}

TEST_F(ItemRecepcaoHook, InjectedFailureLeavesNoRowLotOrMark) {
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO"),
                            QStringLiteral("ORA-20001: Lote indisponível"));
  EXPECT_ANY_THROW(InsereCaixa(52, 101));
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO"), QString());
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO")), 0);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA")), 0);
  EXPECT_EQ(Tomadas(), QStringLiteral("0 999 0 0"));
  // And the next one goes through.
  InsereCaixa(53, 101);
  EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 53")), 1);
}

}  // namespace
