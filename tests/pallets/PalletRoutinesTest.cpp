// The pallet package's stand-ins on the demo plant's cold room: allocation
// refuses what would overfill an address, release frees it, boxes go onto
// known pallets only.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/engine/Engine.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"

namespace {

class PalletRoutinesTest : public ::testing::Test {
 protected:
  PalletRoutinesTest() {
    auto admin = erp.Admin();
    QDir demo(QStringLiteral(":/erpdb/demo"));
    for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
      admin->ExecuteScript(testsupport::ReadTextFile(demo.filePath(name)));
    admin->Close();
    for (int id = 9001; id <= 9006; ++id)
      erp.RunScript(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, TIPO, ORIGEM) VALUES (%1, 'C', 'N', 'R');")
                        .arg(id));
  }
  void Alocar(int pallet, int endereco) {
    erp.session->Execute(QStringLiteral("BEGIN kesto_pcp.pkg_pallet.alocar_pallet(:p_id_pallet, :p_id_endereco, :p_id_camara); END;"),
                         {{QStringLiteral("p_id_pallet"), pallet}, {QStringLiteral("p_id_endereco"), endereco},
                          {QStringLiteral("p_id_camara"), 1}});
  }
  void Desalocar(int pallet) {
    erp.session->Execute(QStringLiteral("BEGIN kesto_pcp.pkg_pallet.desalocar_pallet(:p_id_pallet); END;"),
                         {{QStringLiteral("p_id_pallet"), pallet}});
  }
  Variant Valor(const QString& sql) {
    engine::Result r = erp.session->Execute(sql);
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }
  int Alocado(int endereco) {
    return Valor(QStringLiteral("SELECT ALOCADO FROM KESTO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_ENDERECO_ALMOXARIFADO = %1")
                     .arg(endereco))
        .AsInteger();
  }
  int Pallets(int endereco) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.PALLET WHERE ID_ENDERECO_ALMOXARIFADO = %1").arg(endereco))
        .AsInteger();
  }

  testsupport::ErpTestDatabase erp;
};

TEST_F(PalletRoutinesTest, AllocationFillsAddressesUpToTheirPlacesAndReleaseFreesThem) {
  // "U": one pallet, marked allocated; the same pallet again is accepted, another refused.
  Alocar(9001, 101);
  EXPECT_EQ(Alocado(101), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT ID_CAMARA FROM KESTO_PCP.PALLET WHERE ID_PALLET = 9001")).AsInteger(), 1);
  EXPECT_NO_THROW(Alocar(9001, 101));
  EXPECT_THROW(Alocar(9002, 101), engine::OracleError);
  EXPECT_EQ(Pallets(101), 1);

  // "C" with 4 places: the fifth is refused; "L" takes any number.
  for (int p = 9002; p <= 9005; ++p) Alocar(p, 102);
  EXPECT_THROW(Alocar(9006, 102), engine::OracleError);
  EXPECT_EQ(Pallets(102), 4);
  EXPECT_EQ(Alocado(102), 1) << "every kind of address is marked allocated";
  Desalocar(9005);
  Alocar(9006, 102);
  Alocar(9005, 103);
  EXPECT_EQ(Alocado(103), 1);
  Desalocar(9005);
  EXPECT_EQ(Alocado(103), 0) << "the last pallet out frees it";
  Alocar(9005, 103);

  // Moving the "U" pallet away releases its address.
  Alocar(9001, 103);
  EXPECT_EQ(Pallets(103), 2);
  Desalocar(9001);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 9001")).IsClear());
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_CAMARA FROM KESTO_PCP.PALLET WHERE ID_PALLET = 9001")).IsClear());
  EXPECT_EQ(Alocado(101), 0);
  Alocar(9002, 101);
  EXPECT_EQ(Alocado(101), 1);
}

TEST_F(PalletRoutinesTest, UnknownPalletsAndAddressesAreApplicationErrors) {
  EXPECT_THROW(Alocar(1234567, 101), engine::OracleError);
  EXPECT_THROW(Alocar(9001, 999), engine::OracleError);
  EXPECT_THROW(Desalocar(1234567), engine::OracleError);
  const Variant lote = Valor(QStringLiteral("SELECT MIN(ID_LOTE_ENTRADA) FROM KESTO_PCP.LOTE_ENTRADA"));
  auto adiciona = [&](int pallet) {
    erp.session->Execute(QStringLiteral("BEGIN kesto_pcp.pkg_pallet.adiciona_caixa_pallet(:p, :c, :l); END;"),
                         {{QStringLiteral("p"), pallet}, {QStringLiteral("c"), Variant::Null()}, {QStringLiteral("l"), lote}});
  };
  EXPECT_THROW(adiciona(1234567), engine::OracleError);
  adiciona(9003);
  EXPECT_EQ(Valor(QStringLiteral("SELECT ID_PALLET FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = %1").arg(lote.AsInt64()))
                .AsInteger(),
            9003);
}

TEST_F(PalletRoutinesTest, DemoPlantHoldsPalletParametersAColdRoomAndAGraphicsPackage) {
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_FIS.EMPRESA E WHERE NOT EXISTS "
                                 "(SELECT 1 FROM KESTO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                                 "AND P.LAYOUT_PALLET_HOMOGENEO = 3)"))
                .AsInteger(),
            0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(DISTINCT TIPO_ENDERECO) FROM KESTO_MAT.ENDERECO_ALMOXARIFADO WHERE ID_CAMARA = 1"))
                .AsInteger(),
            3);
  EXPECT_EQ(Valor(QStringLiteral("SELECT M.DESCRICAO FROM KESTO_MAT.ENDERECO_ALMOXARIFADO E, KESTO_MAT.HISTORICO_BLOQUEIO_ENDERECO H, "
                                 "KESTO_MAT.MOTIVO_BLOQUEIO_ENDERECO M WHERE E.SITUACAO = 'B' AND H.ID_ENDERECO_ALMOXARIFADO = "
                                 "E.ID_ENDERECO_ALMOXARIFADO AND H.TIPO = 'B' AND M.ID_MOTIVO_BLOQUEIO_ENDERECO = "
                                 "H.ID_MOTIVO_BLOQUEIO_ENDERECO"))
                .AsString(),
            u"MANUTENÇÃO DA ESTRUTURA");
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.LAYOUT_EXP_GRF G, KESTO_PCP.ARQUIVOS_GRF A "
                                 "WHERE A.ID_PACOTE_GRF = G.ID_PACOTE_GRF"))
                .AsInteger(),
            2);
}

}  // namespace
