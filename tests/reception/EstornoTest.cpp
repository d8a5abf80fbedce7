// The reversal form on the reception plant: the box and hook-rack lookups
// with their refusals, the confirmation in one transaction (a rack all or
// nothing, the pallet rule, the export order lot, the tag, the counter, the
// user's right), the reader at a pseudo-terminal cut by the barcode layout,
// the RFID poll behind the detail form's antenna at a TCP peer, bad packets,
// and the detail form's "&Estornar".

#include <QFile>
#include <QTest>
#include <deque>

#include "datamodule/DataModule.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_ImpressaoEtiquetasMensagem.h"
#include "platform/rtl/IniFiles.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;
using testsupport::WaitUntil;
using E = TF_Recepcao_Produto_Estornar;

using testsupport::U;

class EstornoTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    qputenv("ClientName", "RECEPCAO01");
    Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = 1"));
  }
  void TearDown() override {
    form.reset();
    ReceptionTest::TearDown();
  }

  // A received box of product 101 (its lot made by the box-row hook).
  void Caixa(int id, int recepcao, const QString& numero, int gancheira = 0, const char* pallet = "NULL") const {
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                        "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, TARA_TOTAL, ID_GANCHEIRA, ID_PALLET) "
                        "VALUES (%1, %2, 101, '%3', 2, 20.5, 0.75, %4, %5)")
             .arg(id)
             .arg(recepcao)
             .arg(numero)
             .arg(gancheira == 0 ? QStringLiteral("NULL") : QString::number(gancheira))
             .arg(QLatin1String(pallet)));
  }
  void Gancheira(int id) const {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.GANCHEIRA (ID_GANCHEIRA, SEQUENCIAL_PRODUTO, DATA_CRIACAO) "
                        "VALUES (%1, 101, TO_DATE('14/03/2024', 'DD/MM/YYYY'))")
             .arg(id));
  }
  int Caixas(int recepcao = 101) const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                     .arg(recepcao))
        .AsInteger();
  }
  // The list on reception 101 and the reversal form shown on it (not modally).
  E& Forma(int recepcao = 101) {
    if (!lista) AbreLista();
    VaiPara(recepcao);
    form.reset(new FormularioTemporario<E>(TForm::Create<E>(nullptr, lista.data())));
    (*form)->Show();
    return *form->get();
  }
  // The refusal expected next in the message form: its text, font 14, OK only.
  void Recusa(const QString& texto) {
    script->ExpectForm<TF_ImpressaoEtiquetasMensagem>([texto](TF_ImpressaoEtiquetasMensagem& m) {
      EXPECT_EQ(m.Panel1->Caption(), texto);
      EXPECT_EQ(m.Panel1->Font().Size(), 14);
      EXPECT_TRUE(m.SpeedButton2->isHidden());
      EXPECT_TRUE(m.SpeedButton3->isHidden());
      m.SpeedButton1->Click();
    });
  }
  void Consulta(E& f, const QString& texto) {
    f.edtNumeroCaixa->SetText(texto);
    ui::UserClick(f.btnExecutar);
  }
  void Confirma(E& f) { ASSERT_TRUE(ui::UserClick(f.btnOk)); }

  std::unique_ptr<FormularioTemporario<E>> form;
};

TEST_F(EstornoTest, LookupsRefuseWhatMayNotBeTakenOut) {
  Caixa(9001, 101, QStringLiteral("00090001001"));
  Caixa(9002, 101, QStringLiteral("00090002001"));
  Caixa(9003, 101, QStringLiteral("00090003001"));
  Caixa(9004, 105, QStringLiteral("00090004001"));
  Gancheira(7);
  Caixa(9005, 101, QStringLiteral("00090005001"), 7);
  Gancheira(8);
  Caixa(9006, 101, QStringLiteral("00090006001"), 8);
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE NUMERO_CAIXA = '00090002001'"));
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE NUMERO_CAIXA IN ('00090003001', '00090006001')"));
  // A box in no reception.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO) "
                      "VALUES (8800, '00088000001', 101)"));
  const QString naoLocalizada = U("Operação não permitida! Caixa não localizada!");
  const QString gancheira = U("Operação não permitida! Gancheira não localizada!");
  const struct {
    const char* texto;
    QString recusa;
  } casos[] = {
      {"99999999", naoLocalizada},
      {"ABC00001", naoLocalizada},
      {"g123", naoLocalizada},
      {"00090002001", U("Operação não permitida! A caixa informada está Cancelada!")},
      {"00090003001", U("Operação não permitida! A caixa informada já foi Expedida!")},
      {"00090004001", U("Operação não permitida! A caixa informada pertence a recepção \"105\"!")},
      {"00088000001", U("Operação não permitida! A caixa informada pertence a recepção \"\"!")},
      {"00090005001", U("Esta Etiqueta Pertence a Gancheira 7,\r, É Necessário fazer o Estorno da Etiqueta Gancheira.")},
      {"G123", gancheira},
      {"GABC", gancheira},
      {"G8", gancheira},  // every box of the rack shipped
  };
  E& f = Forma();
  EXPECT_EQ(f.txtRecepcao->Caption(), QStringLiteral("101"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    Consulta(f, QStringLiteral("00090001001"));
    ASSERT_TRUE(f.btnOk->Enabled());
    Recusa(c.recusa);
    Consulta(f, QString::fromLatin1(c.texto));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(f.btnOk->Enabled());
    EXPECT_EQ(f.edtNumeroCaixa->Text(), QString());
  }
  EXPECT_EQ(Caixas(), 5) << "a lookup writes nothing";
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// The newest lot entry of a box number decides; a rack's details are the sums
// of its boxes still to be taken out.
TEST_F(EstornoTest, TheNewestLotDecidesAndARackShowsItsSums) {
  Caixa(9001, 101, QStringLiteral("00090001001"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, CANCELADO) "
                      "VALUES (0, '00090001001', 101, 1)"));
  Gancheira(123);
  Caixa(9002, 101, QStringLiteral("00090002001"), 123);
  Caixa(9003, 101, QStringLiteral("00090003001"), 123);
  E& f = Forma();
  Consulta(f, QStringLiteral(" 00090001001 "));
  EXPECT_TRUE(f.btnOk->Enabled()) << "the old cancelled lot does not count";
  EXPECT_TRUE(f.consultou);
  EXPECT_EQ(f.txtProduto->Caption(), QStringLiteral("10101 - PICANHA BOVINA RESFRIADA"));
  EXPECT_EQ(f.txtPesoBruto->Caption(), QStringLiteral("21,250"));

  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA <> 0 AND NUMERO_CAIXA = '00090001001'"));
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 0 WHERE ID_LOTE_ENTRADA = 0"));
  Recusa(U("Operação não permitida! A caixa informada está Cancelada!"));
  Consulta(f, QStringLiteral("00090001001"));
  EXPECT_FALSE(f.btnOk->Enabled());

  Consulta(f, QStringLiteral("G123"));
  EXPECT_TRUE(f.btnOk->Enabled());
  EXPECT_TRUE(f.lendo_gancheira);
  EXPECT_EQ(f.txtQuantidade->Caption(), QStringLiteral("4"));
  EXPECT_EQ(f.txtPesoLiquido->Caption(), QStringLiteral("41,000"));
  EXPECT_EQ(f.txtDataProducao->Caption(), QStringLiteral("14/03/2024"));
  // One of its boxes looked up on its own replaces the rack.
  Recusa(U("Esta Etiqueta Pertence a Gancheira 123,\r, É Necessário fazer o Estorno da Etiqueta Gancheira."));
  Consulta(f, QStringLiteral("00090002001"));
  EXPECT_FALSE(f.btnOk->Enabled());
  EXPECT_FALSE(f.lendo_gancheira);
}

// OK takes the box out in one go: the row and its lot, its tag's binding,
// one off the detail form's counter (never below 0); the user needs the
// right to reverse receptions.
TEST_F(EstornoTest, ConfirmingTakesTheBoxOutFreesItsTagAndCountsDown) {
  Caixa(9001, 101, QStringLiteral("00090001001"));
  Caixa(9002, 101, QStringLiteral("00090002001"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) "
                      "SELECT 1, '#E200AA#', ID_LOTE_ENTRADA FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00090001001'"));
  E& f = Forma();
  TF_Recepcao_Produto_Detalhe& d = *lista->F_Recepcao_Produto_Detalhe;

  for (const char* direito : {"0", "NULL"}) {
    SCOPED_TRACE(direito);
    Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = ") + QLatin1String(direito));
    Consulta(f, QStringLiteral("00090001001"));
    Recusa(U("Usuário sem permissão para esta Operação! "));
    Confirma(f);
    EXPECT_EQ(Caixas(), 2);
  }
  Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = 1"));

  d.contador_caixas = 1;
  Consulta(f, QStringLiteral("00090001001"));
  Confirma(f);
  EXPECT_EQ(Caixas(), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00090001001'")).AsInteger(), 0);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.TAG_RFID WHERE ID_TAG_RFID = 1")).IsNull());
  EXPECT_EQ(d.contador_caixas, 0);
  EXPECT_EQ(d.txtContador->Caption(), QStringLiteral("000000"));
  EXPECT_FALSE(f.btnOk->Enabled());
  EXPECT_EQ(f.edtNumeroCaixa->Text(), QString());

  Consulta(f, QStringLiteral("00090002001"));
  Confirma(f);
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(d.contador_caixas, 0);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// A rack goes whole or not at all: a cancelled box rolls back the boxes
// taken out before it; a clean rack is stamped as dismantled.
TEST_F(EstornoTest, ARackIsTakenOutWholeOrNotAtAll) {
  Gancheira(50);
  for (int i = 1; i <= 3; ++i) Caixa(9000 + i, 101, QStringLiteral("0009000") + QString::number(i) + QStringLiteral("001"), 50);
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE NUMERO_CAIXA = '00090002001'"));
  E& f = Forma();
  Consulta(f, QStringLiteral("G50"));
  ASSERT_TRUE(f.btnOk->Enabled());
  Recusa(U("Operação não permitida! A caixa informada está Cancelada!"));
  Confirma(f);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(), 3) << "the first box came back";
  EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_DESMONTAGEM FROM KESTO_PCP.GANCHEIRA WHERE ID_GANCHEIRA = 50")).IsNull());

  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET CANCELADO = 0"));
  lista->F_Recepcao_Produto_Detalhe->contador_caixas = 5;
  Consulta(f, QStringLiteral("G50"));
  Confirma(f);
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_DESMONTAGEM || ' ' || TO_CHAR(DATA_DESMONTAGEM, 'DD/MM/YYYY HH24:MI') "
                                 "FROM KESTO_PCP.GANCHEIRA WHERE ID_GANCHEIRA = 50"))
                .AsString(),
            QStringLiteral("QUORVANE 15/03/2024 00:00"));
  EXPECT_EQ(lista->F_Recepcao_Produto_Detalhe->contador_caixas, 5) << "a rack leaves the counter";
}

// A box on a closed pallet: Yes reopens it and the box goes; No, or a later
// open pallet of the same product and reception, keeps the box with the
// refusal naming the later pallet (0 when there is none). The question comes
// before the transaction opens and the refusal after it has ended; a rack on
// one closed pallet asks once.
TEST_F(EstornoTest, AClosedPalletIsReopenedOnlyWhenAgreedAndNoLaterOneIsOpen) {
  // The rack's pallet belongs to no reception: pallet 61, once reopened, is
  // no later pallet of it.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO) "
                      "VALUES (61, 'C', 101, 'R', 101)"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM) VALUES (63, 'C', 101, 'R')"));
  Caixa(9001, 101, QStringLiteral("00090001001"), 0, "61");
  Gancheira(52);
  Caixa(9002, 101, QStringLiteral("00090002001"), 52, "63");
  Caixa(9003, 101, QStringLiteral("00090003001"), 52, "63");
  E& f = Forma();
  auto pergunta = [](int pallet) {
    return U("Atenção! Esta operação irá reabrir o Pallet (%1). Deseja reabrir ?").arg(pallet);
  };
  auto recusa = [](const char* pallet) {
    return U("Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (") + QLatin1String(pallet) +
           U(") iniciado. Encerre ou Estorne o mesmo para prosseguir!");
  };
  QStringList mostradas;
  int naTransacao = 0;
  std::deque<int> respostas;
  script->OnMessage([&](const ui::ShownItem& item) {
    mostradas << item.text;
    naTransacao += BaseDados()->InTransaction();
    if (respostas.empty()) return int(mrOk);
    const int r = respostas.front();
    respostas.pop_front();
    return r;
  });
  auto estorna = [&](const QString& etiqueta, std::deque<int> r) {
    mostradas.clear();
    respostas = std::move(r);
    Consulta(f, etiqueta);
    Confirma(f);
    return mostradas;
  };

  EXPECT_EQ(estorna(QStringLiteral("00090001001"), {mrNo}), QStringList({pergunta(61), recusa("0")}));
  EXPECT_EQ(Caixas(), 3);

  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO) "
                      "VALUES (62, 'I', 101, 'R', 101)"));
  EXPECT_EQ(estorna(QStringLiteral("00090001001"), {}), QStringList({recusa("62")}));
  EXPECT_EQ(Caixas(), 3);

  Exec(QStringLiteral("DELETE FROM KESTO_PCP.PALLET WHERE ID_PALLET = 62"));
  EXPECT_EQ(estorna(QStringLiteral("00090001001"), {mrYes}), QStringList({pergunta(61)}));
  EXPECT_EQ(Caixas(), 2);
  EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 61")).AsString(), QStringLiteral("I"));

  // No for the rack's pallet keeps both boxes, each refused; Yes takes both.
  EXPECT_EQ(estorna(QStringLiteral("G52"), {mrNo}), QStringList({pergunta(63), recusa("0"), recusa("0")}));
  EXPECT_EQ(Caixas(), 2);
  EXPECT_EQ(estorna(QStringLiteral("G52"), {mrYes}), QStringList({pergunta(63)}));
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 63")).AsString(), QStringLiteral("I"));

  // A rack over two closed pallets of one reception, both agreed to before:
  // reopening the first during the confirmation makes it the later open
  // pallet of the second, so the second's box stays.
  Exec(QStringLiteral("DELETE FROM KESTO_PCP.PALLET WHERE ID_PALLET IN (61, 63)"));
  for (int pallet : {64, 65})
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO) "
                        "VALUES (%1, 'C', 101, 'R', 101)")
             .arg(pallet));
  Gancheira(53);
  Caixa(9004, 101, QStringLiteral("00090004001"), 53);
  Caixa(9005, 101, QStringLiteral("00090005001"), 53, "64");
  Caixa(9006, 101, QStringLiteral("00090006001"), 53, "65");
  EXPECT_EQ(estorna(QStringLiteral("G53"), {mrYes, mrYes}), QStringList({pergunta(64), pergunta(65), recusa("64")}));
  EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_CAIXA FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"))
                .AsString(),
            QStringLiteral("00090006001"));
  EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 65")).AsString(), QStringLiteral("C"));
  EXPECT_EQ(naTransacao, 0) << "a question or refusal shown with the transaction open";
}

// The order item's refresh failing takes back that box's whole removal (its
// order lot, tag and row stay) and its error shows once the transaction has
// ended; the other boxes of a rack still go, as a removal error skips only
// its box.
TEST_F(EstornoTest, AFailingOrderItemRefreshKeepsThatBoxWhole) {
  const QString rotina = QStringLiteral("KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO");
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                      " TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)"
                      " VALUES (130, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'X', 'L', 'R', 1, 0, 'M')"));
  Caixa(9001, 130, QStringLiteral("00070051001"));
  Gancheira(52);
  Caixa(9002, 130, QStringLiteral("00090002001"), 52);
  Caixa(9003, 130, QStringLiteral("00070061001"), 52);
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700511 WHERE ID_ITEM_RECEPCAO_PRODUTO = 9001"));
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700611 WHERE ID_ITEM_RECEPCAO_PRODUTO = 9003"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) "
                      "SELECT 1, '#E200AA#', ID_LOTE_ENTRADA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 9001"));
  AbreLista(2);
  E& f = Forma(130);
  TF_Recepcao_Produto_Detalhe& d = *lista->F_Recepcao_Produto_Detalhe;
  d.contador_caixas = 3;
  erp.db->SetRoutineFailure(rotina, QStringLiteral("ORA-20005: Pedido bloqueado"));
  QStringList erros;
  script->OnMessage([&](const ui::ShownItem& item) {
    EXPECT_FALSE(BaseDados()->InTransaction()) << "shown inside the transaction";
    erros << item.text;
    return int(mrOk);
  });
  const QString erro = U("Erro ao tentar estornar a caixa informada!\r\nErro: \"");
  auto ficou = [&](int item, int pedidoLote) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = %1")
                        .arg(item))
                  .AsInteger(),
              1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = %1").arg(item))
                  .AsInteger(),
              1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = %1").arg(pedidoLote))
                  .AsInteger(),
              1);
  };

  Consulta(f, QStringLiteral("00070051001"));
  ASSERT_TRUE(f.btnOk->Enabled());
  Confirma(f);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].startsWith(erro + QStringLiteral("ORA-20005: Pedido bloqueado"))) << erros[0].toStdString();
  ficou(9001, 700511);
  EXPECT_FALSE(Valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.TAG_RFID WHERE ID_TAG_RFID = 1")).IsNull());
  EXPECT_EQ(d.contador_caixas, 3);

  erros.clear();
  Consulta(f, QStringLiteral("G52"));
  ASSERT_TRUE(f.btnOk->Enabled());
  Confirma(f);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].startsWith(erro)) << erros[0].toStdString();
  ficou(9003, 700611);
  EXPECT_EQ(Caixas(130), 2) << "the rack's other box went";

  erp.db->SetRoutineFailure(rotina, QString());
  erros.clear();
  Consulta(f, QStringLiteral("00070051001"));
  Confirma(f);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
  EXPECT_EQ(Caixas(130), 1);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 700511")).AsInteger(), 0);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// A box's removal is one unit with its pallet's reopening: a removal that
// fails at its last step leaves the box's pallet, lot and tag as they were,
// as another station sees them; a rack's other boxes go, and the rack, which
// still holds the failed box, is not stamped dismantled until it holds none.
// The box-row hook fails on every box, so the rack's third box is made to fail
// alone through its order item's refresh (the only box in an order lot).
TEST_F(EstornoTest, ABoxThatFailsToGoLeavesItsPalletRackLotAndTagAsTheyWere) {
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                      " TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)"
                      " VALUES (130, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'X', 'L', 'R', 1, 0, 'M')"));
  for (int pallet : {70, 71})
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO) "
                        "VALUES (%1, 'C', 101, 'R', 130)")
             .arg(pallet));
  Caixa(9001, 130, QStringLiteral("00090001001"), 0, "70");
  Gancheira(54);
  for (int i = 1; i <= 4; ++i)
    Caixa(9010 + i, 130, QStringLiteral("0009001%1001").arg(i), 54, i == 3 ? "71" : "NULL");
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700611 WHERE ID_ITEM_RECEPCAO_PRODUTO = 9013"));
  for (int item : {9001, 9013})
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) SELECT %1, 'E2%1', ID_LOTE_ENTRADA "
                        "FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = %1")
             .arg(item));
  AbreLista(2);
  E& f = Forma(130);
  QStringList mostradas;
  script->OnMessage([&](const ui::ShownItem& item) {
    mostradas << item.text;
    return int(mrYes);
  });
  auto outra = erp.Connect();
  auto valor = [&](const QString& sql) { return outra->Execute(sql).rows[0][0]; };
  auto pergunta = [](int pallet) { return U("Atenção! Esta operação irá reabrir o Pallet (%1). Deseja reabrir ?").arg(pallet); };
  const QString erro = U("Erro ao tentar estornar a caixa informada!\r\nErro: \"");
  const struct {
    const char* caso;
    const char* etiqueta;
    const char* rotina;  // the failure switch
    int falha;           // the box that fails
    int pallet;          // its closed pallet, reopening agreed to
    QStringList ficam;   // the reception's boxes afterwards
    bool gancheira;      // a rack: not dismantled
  } casos[] = {
      {"a box on a closed pallet, its row hook failing", "00090001001", "KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO", 9001, 70,
       {"9001", "9011", "9012", "9013", "9014"}, false},
      {"a rack of 4 whose third box fails", "G54", "KESTO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO", 9013, 71,
       {"9001", "9013"}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    mostradas.clear();
    erp.db->SetRoutineFailure(QLatin1String(c.rotina), QStringLiteral("ORA-20011: Falha injetada"));
    Consulta(f, QLatin1String(c.etiqueta));
    ASSERT_TRUE(f.btnOk->Enabled());
    Confirma(f);
    erp.db->SetRoutineFailure(QLatin1String(c.rotina), QString());
    ASSERT_EQ(mostradas.size(), 2) << mostradas.join(u'\n').toStdString();
    EXPECT_EQ(mostradas[0], pergunta(c.pallet));
    EXPECT_TRUE(mostradas[1].startsWith(erro + QStringLiteral("ORA-20011: Falha injetada"))) << mostradas[1].toStdString();
    QStringList ficam;
    for (const auto& r : outra->Execute(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO "
                                                              "WHERE ID_RECEPCAO_PRODUTO = 130 ORDER BY 1"))
                                    .rows)
      ficam << r[0].AsString();
    EXPECT_EQ(ficam, c.ficam);
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1").arg(c.pallet)).AsString(),
              QStringLiteral("C"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = %1").arg(c.falha))
                  .AsInteger(),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID T JOIN KESTO_PCP.LOTE_ENTRADA L "
                                   "ON L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA WHERE L.ID_ITEM_RECEPCAO_PRODUTO = %1")
                        .arg(c.falha))
                  .AsInteger(),
              1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT DATA_DESMONTAGEM FROM KESTO_PCP.GANCHEIRA WHERE ID_GANCHEIRA = 54")).IsNull());
  }
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 700611")).AsInteger(), 1);

  // Without the failure (and out of its order lot) the rack's last box goes
  // with its pallet reopened, and the rack, empty now, is dismantled.
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = NULL WHERE ID_ITEM_RECEPCAO_PRODUTO = 9013"));
  mostradas.clear();
  Consulta(f, QStringLiteral("G54"));
  ASSERT_TRUE(f.btnOk->Enabled());
  Confirma(f);
  EXPECT_EQ(mostradas, QStringList{pergunta(71)});
  EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_GANCHEIRA = 54")).AsInteger(), 0);
  EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 71")).AsString(), QStringLiteral("I"));
  EXPECT_EQ(valor(QStringLiteral("SELECT USUARIO_DESMONTAGEM FROM KESTO_PCP.GANCHEIRA WHERE ID_GANCHEIRA = 54")).AsString(),
            QStringLiteral("QUORVANE"));
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// In an export reception the box's order lot goes too and its order item is
// summed again.
TEST_F(EstornoTest, AnExportReceptionAlsoDeletesTheOrderLot) {
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                      " TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)"
                      " VALUES (130, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'X', 'L', 'R', 1, 0, 'M')"));
  Caixa(9001, 130, QStringLiteral("00070051001"));
  Exec(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET ID_ITEM_PEDIDO_LOTE = 700511 WHERE NUMERO_CAIXA = '00070051001'"));
  AbreLista(2);
  E& f = Forma(130);
  Consulta(f, QStringLiteral("00070051001"));
  ASSERT_TRUE(f.btnOk->Enabled());
  Confirma(f);
  EXPECT_EQ(Caixas(130), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 700511")).AsInteger(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 700611")).AsInteger(), 1);
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// The serial reader behind a pseudo-terminal, its settings in .\PORT.INI: a
// packet's box number is cut by the layout of its length (the company
// digits added when label numbers print the company); a cut past the end
// does nothing; unknown lengths, NUL and overlong packets are refused with
// nothing written; "Configurar" stores what the next opening loads.
TEST_F(EstornoTest, TheReaderCutsTheBoxNumberByTheLayoutOfItsLength) {
  testsupport::PtyDevice leitor(QStringLiteral("COM4"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR) "
                      "VALUES (1, 1, 'RECEPCAO01', 'S')"));
  {
    TIniFile ini(QStringLiteral("PORT.INI"));
    ini.WriteString(QStringLiteral("ComPortLeitor"), QStringLiteral("Port"), QStringLiteral("COM4"));
  }
  const struct {
    int id, comprimento;
    const char* coluna;
    int posicao, digitos;
  } linhas[] = {
      {1, 37, "NUMERO_CAIXA", 1, 8},   {2, 37, "EAN13", 9, 13},      {3, 40, "NUMERO_CAIXA", 1, 8},
      {4, 40, "CODIGO_FABRICA", 9, 3}, {5, 12, "NUMERO_CAIXA", 5, 11},
  };
  for (const auto& l : linhas) {
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_CODIGO_BARRAS (ID_PARAMETRO_CODIGO_BARRAS, CAMPO_CHAVE) "
                        "SELECT %1, %1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KESTO_PCP.PARAMETRO_CODIGO_BARRAS "
                        "WHERE ID_PARAMETRO_CODIGO_BARRAS = %1)")
             .arg(l.comprimento));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS (ID_ITEM_PARAMETRO_CODIGO_BARRAS, "
                        "ID_PARAMETRO_CODIGO_BARRAS, COLUNA_RELACIONADA, POSICAO, QTD_DIGITOS) VALUES (%1, %2, '%3', %4, %5)")
             .arg(l.id)
             .arg(l.comprimento)
             .arg(QLatin1String(l.coluna))
             .arg(l.posicao)
             .arg(l.digitos));
  }
  Exec(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, IMPRIME_EMPRESA) VALUES (1, 1)"));
  Caixa(9001, 101, QStringLiteral("00001234007"));
  Caixa(9002, 101, QStringLiteral("00005678"));

  E& f = Forma();
  ASSERT_TRUE(f.ComPortLeitor->Connected());
  EXPECT_FALSE(f.edtNumeroCaixa->Enabled());
  EXPECT_TRUE(f.btnConfigurar->Visible());
  auto le = [&](const QByteArray& pacote) {
    leitor.Write(pacote);
    ASSERT_TRUE(WaitUntil([&] { return script->PendingExpectations() == 0; }));
  };
  // 40 characters: 8 digits and the company's 3.
  const QByteArray de40 = "0000123400778912345678950012346324030501";
  ASSERT_EQ(de40.size(), 40);
  leitor.Write(de40 + "\r\n");
  ASSERT_TRUE(WaitUntil([&] { return f.btnOk->Enabled(); }));
  EXPECT_EQ(f.edtNumeroCaixa->Text(), QStringLiteral("00001234007"));
  Confirma(f);
  EXPECT_EQ(Caixas(), 1);

  // 37 characters with the company printed: 8 + the missing company field.
  Exec(QStringLiteral("UPDATE KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA SET IMPRIME_EMPRESA = 0"));
  leitor.Write("0000567878912345678950012346324030501\r\n");
  ASSERT_TRUE(WaitUntil([&] { return f.btnOk->Enabled(); }));
  EXPECT_EQ(f.edtNumeroCaixa->Text(), QStringLiteral("00005678"));
  ASSERT_TRUE(ui::UserClick(f.btnCancel));

  // 12 characters whose 11-digit field runs past the end: nothing at all.
  leitor.Write("XXXX00005678\r\n");
  ASSERT_TRUE(WaitUntil([&] { return f.ComDataPacket2->PendingPackets() == 0 && f.dadosEntrada.isEmpty(); }));
  QTest::qWait(100);
  EXPECT_FALSE(f.btnOk->Enabled());
  EXPECT_EQ(f.edtNumeroCaixa->Text(), QString());

  for (const QByteArray& ruim : {QByteArray("12345\r\n"), QByteArray("\0\0\0\0\r\n", 6), QByteArray(1000, '7') + "\r\n"}) {
    SCOPED_TRACE(ruim.size());
    script->ExpectMessage(mrOk).Text(U("Códio de Barras não parametrizado!")).Icon(ui::MsgIcon::Information);
    le(ruim);
    EXPECT_FALSE(f.btnOk->Enabled());
  }
  EXPECT_EQ(Caixas(), 1);

  // "Configurar": the settings stored go with the next opening.
  f.ComPortLeitor->SetBaudRate(19200);
  script->ExpectForm(QStringLiteral("TComSetupDialog"), mrOk);
  ASSERT_TRUE(ui::UserClick(f.btnConfigurar));
  EXPECT_TRUE(f.ComPortLeitor->Connected());
  EXPECT_EQ(TIniFile(QStringLiteral("PORT.INI")).ReadString(QStringLiteral("ComPortLeitor"), QStringLiteral("BaudRate"), QString()),
            QStringLiteral("19200"));
  form.reset();
  E& outra = Forma();
  EXPECT_EQ(outra.ComPortLeitor->BaudRate(), 19200);
  EXPECT_TRUE(outra.ComPortLeitor->Connected());
  // "Manual" closes the reader and gives the edit.
  ASSERT_TRUE(ui::UserClick(outra.cbLeituraManual));
  EXPECT_FALSE(outra.ComPortLeitor->Connected());
  EXPECT_TRUE(outra.edtNumeroCaixa->Enabled());
  EXPECT_FALSE(outra.btnConfigurar->Visible());
  EXPECT_TRUE(script->Problems().isEmpty()) << script->Problems().join(u'\n').toStdString();
}

// The detail form's antenna at a TCP peer: a tag bound to a box looks the
// box up; an unknown tag warns, forgets the tag and rearms the poll; a
// refusal rearms it too.
TEST_F(EstornoTest, AnRfidTagLooksItsBoxUp) {
  testsupport::TcpDevicePeer antena;
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.ANTENA_RFID (ID_ANTENA_RFID, CODIGO_ANTENA, IP, PORTA, TEMPO_LEITURA, "
                      "DELIMITADOR_RFID, TAMANHO_TAG, MODELO_LEITOR, TIPO_COMUNICACAO) "
                      "VALUES (1, 1, '127.0.0.1', %1, 100, '#', 200, 1, 'T')")
           .arg(antena.Port()));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                      "UTILIZA_RFID, ID_ANTENA_RFID) VALUES (1, 1, 'RECEPCAO01', 1, 1)"));
  Caixa(9001, 101, QStringLiteral("00090001001"));
  Caixa(9002, 105, QStringLiteral("00090002001"));
  for (const char* t : {"1, '#E200A1', '00090001001'", "2, '#E200B2', '00090002001'"}) {
    const QStringList v = QString::fromLatin1(t).split(QStringLiteral(", "));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) SELECT %1, %2, ID_LOTE_ENTRADA "
                        "FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = %3")
             .arg(v[0], v[1], v[2]));
  }
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  lista->VERSAO_CONTROLE_ESTOQUE = 2;
  ASSERT_TRUE(d.terminal_utiliza_rfid);
  ASSERT_TRUE(antena.WaitForConnection());
  E& f = Forma();
  ASSERT_TRUE(f.TimerRFID->Enabled());
  f.TimerRFID->SetInterval(20);

  script->ExpectMessage(mrOk).Text(U("Etiqueta não localizada! RFID")).Icon(ui::MsgIcon::Warning);
  antena.Send("#E200FF#\r\n");
  ASSERT_TRUE(WaitUntil([&] { return script->PendingExpectations() == 0; }));
  EXPECT_TRUE(f.TimerRFID->Enabled());
  EXPECT_EQ(d.UltimaTag.AsString(), QString());

  Recusa(U("Operação não permitida! A caixa informada pertence a recepção \"105\"!"));
  antena.Send("#E200B2#\r\n");
  ASSERT_TRUE(WaitUntil([&] { return script->PendingExpectations() == 0; }));
  ASSERT_TRUE(WaitUntil([&] { return f.TimerRFID->Enabled(); }));
  EXPECT_EQ(d.UltimaTag.AsString(), QString()) << "rearmed";

  antena.Send("#E200A1#\r\n");
  ASSERT_TRUE(WaitUntil([&] { return f.btnOk->Enabled(); }));
  EXPECT_EQ(f.edtNumeroCaixa->Text().trimmed(), QStringLiteral("00090001001"));
  EXPECT_FALSE(f.TimerRFID->Enabled()) << "off while the tag's box waits";
  Confirma(f);
  EXPECT_EQ(Caixas(), 0);
  EXPECT_TRUE(f.TimerRFID->Enabled());
}

// "&Estornar" on the detail form: the form on the list's current header,
// the last tag forgotten before and after, the product grid read again.
TEST_F(EstornoTest, TheDetailFormsButtonOpensTheFormAndReadsItsGridAgain) {
  Caixa(9001, 101, QStringLiteral("00090001001"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  ASSERT_TRUE(d.Q_Item_Recepcao_Produto->Active());
  ASSERT_EQ(d.Q_Item_Recepcao_Produto->RecordCount(), 1);
  d.UltimaTag = Variant(QStringLiteral("#E200A1"));
  script->ExpectForm<E>([&](E& f) {
    EXPECT_EQ(d.UltimaTag.AsString(), QString());
    EXPECT_EQ(f.txtRecepcao->Caption(), QStringLiteral("101"));
    d.UltimaTag = Variant(QStringLiteral("#E200A2"));
    Consulta(f, QStringLiteral("00090001001"));
    SalvaFigura(&f, QStringLiteral("estorno"));
    Confirma(f);
    ui::UserClick(f.B_Sair);
  });
  ASSERT_TRUE(ui::UserClick(d.btnEstornar));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.UltimaTag.AsString(), QString());
  EXPECT_EQ(d.Q_Item_Recepcao_Produto->RecordCount(), 0);
  EXPECT_EQ(Caixas(), 0);
}

}  // namespace
