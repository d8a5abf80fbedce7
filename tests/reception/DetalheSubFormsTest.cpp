// The received-items and materials lists and the destination change: columns
// by the reception parameters, totals and averages, who may delete and when,
// the export refusal, a selection that stops at a hook-rack box with the
// boxes before it committed, the pallet rule with its reopening question, and
// a destination code that names no destination.

#include "datamodule/DataModule.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_Erro.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item_Altera.h"
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

// Numbers handed to AbreLista as its type argument. Reception 130 is stored with TIPO_RECEPCAO 'X'
// and 131 with 'C', so a test that opens one of them passes the matching number.
const int kItensTipoE = 0, kItensTipoX = 2, kItensTipoC = 3;

// Shared ground for the tests below: CarregaDados adds the receptions, Caixa puts boxes on them,
// and Itens opens the list if needed and shows the items form on one reception. The fixture holds
// that form in itens, so only one made by Itens is kept at a time.
class SubFormsTest : public ReceptionTest {
 protected:
  // The base data must come first: the UPDATE at the end only touches employee rows that already
  // exist, and this method inserts none itself.
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    // Open receptions of company 1: a transfer (101, from the plant), an
    // export (130) and a purchase (131); a second destination; the user may
    // reverse receptions.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, ATIVO)"
                        " VALUES (2, 7, 'REPROCESSO', 1)"));
    // 130 carries a local export order (7010) and no incoming note number, while 131 carries note
    // 3003 and no order. Both leave DATA_ENCERRAMENTO out, which keeps them open.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                        " TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM, SEQUENCIAL_PEDIDO_EXPORT_LOCAL)"
                        " VALUES (130, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'X', 'L', 'R', 1, 0, 'M', 7010)"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                        " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM)"
                        " VALUES (131, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'L', 3003, 'N', 1, 0, 'M')"));
    // There is no WHERE, so the right goes to every employee row. A test about a missing right has
    // to take it away again before it opens the list.
    Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = 1"));
  }

  // A box of product 101 with destination 1.
  void Caixa(int id, int recepcao, double peso, int pecas, const char* extra = "", const char* valores = "") const {
    // The arguments fill the markers in rising order, so their sequence must follow the numbering.
    // extra and valores are matching fragments that each start with a comma, such as ", ID_PALLET"
    // and ", 61"; one without the other breaks the INSERT. The box number is the id padded to
    // eight digits plus "001": 5001 gives "00005001001". Distinct ids therefore give distinct box
    // numbers.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                        " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, ID_DESTINO_RECEPCAO_PRODUTO%1)"
                        " VALUES (%2, %3, 101, '%4', %5, %6, 1%7)")
             .arg(QLatin1String(extra))
             .arg(id)
             .arg(recepcao)
             .arg(QStringLiteral("%1").arg(id, 8, 10, QLatin1Char('0')) + QStringLiteral("001"))
             .arg(pecas)
             .arg(peso)
             .arg(QLatin1String(valores)));
  }
  // Counts by reception alone, whatever the destination, so it also includes boxes the items form
  // leaves out of its list.
  int Caixas(int recepcao) const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                     .arg(recepcao))
        .AsInteger();
  }
  // Boxes of the reception as another session sees them: what was committed.
  int CaixasConfirmadas(int recepcao) const {
    // A new connection for each call, so a deletion still waiting for its commit counts as not
    // done. COUNT(*) returns one row even for a reception without boxes, which makes rows[0][0]
    // valid in that case too.
    auto outra = erp.Connect();
    engine::Result r = outra->Execute(
        QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao));
    return r.rows[0][0].AsInteger();
  }

  // The list form on the reception, and the items form shown on it (not
  // modally); the form is freed at the end of the test.
  TF_Recepcao_Produto_Detalhe_Item* Itens(int recepcao, int tipo) {
    // An open list is reused, and tipo is then ignored. A test that needs another type, or wants
    // changed parameters read again, frees the list first; lista is then null and a new one opens
    // here.
    if (!lista) AbreLista(tipo);
    VaiPara(recepcao);
    // The list is passed as the form's owner. With two lists open this has to be the one whose
    // header counts, which is lista and not the list opened last.
    itens.reset(new FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item>(
        TForm::Create<TF_Recepcao_Produto_Detalhe_Item>(lista.data())));
    TF_Recepcao_Produto_Detalhe_Item* f = itens->get();
    // The first number is the reception and 101 is the product's SEQUENCIAL_PRODUTO, the same
    // value Caixa writes. It only happens to equal reception 101. "10101" is the product code that
    // appears in the caption. The reception is set before Show, so the form appears with its rows
    // chosen.
    f->Abre(recepcao, 101, QStringLiteral("10101"), QStringLiteral("PICANHA BOVINA RESFRIADA"));
    f->Show();
    return f;
  }
  // Gives the texts as displayed, in the query's row order, so one comparison checks sorting and
  // formatting together: a weight of 19.25 comes back as "19,250".
  static QStringList Coluna(TF_Recepcao_Produto_Detalhe_Item& f, const char* campo) {
    QStringList out;
    TQuery& q = *f.Q_Item_Recepcao;
    for (int r = 0; r < q.RecordCount(); ++r) out << q.DisplayTextAt(r, q.FieldByName(QString::fromLatin1(campo))->Index());
    return out;
  }
  // Titles are collected from left to right, so comparing the result checks the order of the
  // columns as well as which ones show.
  static QStringList ColunasVisiveis(TF_Recepcao_Produto_Detalhe_Item& f) {
    QStringList out;
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i)
      if (f.DBGrid1->Columns(i)->Visible) out << f.DBGrid1->Columns(i)->TitleText();
    return out;
  }

  // The items form was created with the list as its owner, so it is released before the base class
  // takes the rest down.
  void TearDown() override {
    itens.reset();
    ReceptionTest::TearDown();
  }
  // Held by the fixture so that the pointer Itens returns outlives the call. It stays usable until
  // the next Itens call or a reset; do not keep it across loop rounds.
  std::unique_ptr<FormularioTemporario<TF_Recepcao_Produto_Detalhe_Item>> itens;
};

// Each case starts from all options off, switches on its own, and compares the visible titles with
// the nine fixed ones plus its extras. The last two cases both switch the inspection number on;
// only the purchase 131 gets the column.
TEST_F(SubFormsTest, OptionalColumnsFollowTheReceptionParameters) {
  const QStringList sempre = {"Seq.", "Número Caixa", "Peso", "Qtd Cx", "Qtd Pcs", "Almoxarifado", "Data Produção", "Destino", "Pallet"};
  const struct {
    const char* parametros;
    int recepcao, tipo;
    QStringList extras;
  } casos[] = {
      {"UTILIZA_DATA_VALIDADE_RECEPCAO = 0", 101, kItensTipoE, {}},
      {"UTILIZA_DATA_VALIDADE_RECEPCAO = 1, UTILIZA_NUMERO_LOTE_RECEPCAO = 1", 101, kItensTipoE, {"Data Validade", "Número Lote"}},
      // The inspection number is asked only in purchases.
      {"SOLICITA_SIF_COMPRA_PRODUTOS = 1", 101, kItensTipoE, {}},
      {"SOLICITA_SIF_COMPRA_PRODUTOS = 1, UTILIZA_LEITURA_ETQ_FORNECEDOR = 1", 131, kItensTipoC, {"S.I.F", "Etiqueta Fornecedor"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.parametros);
    // All four options are cleared before the case's own are set. Otherwise the validity date and
    // lot number of the second case would still be on in the third, which expects no extra column.
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_DATA_VALIDADE_RECEPCAO = 0, UTILIZA_NUMERO_LOTE_RECEPCAO = 0,"
                        " SOLICITA_SIF_COMPRA_PRODUTOS = 0, UTILIZA_LEITURA_ETQ_FORNECEDOR = 0"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ") + QLatin1String(c.parametros));
    // Without this Itens would keep the open list, and with it the type and parameters of the
    // previous case.
    if (lista) lista->Free();
    itens.reset();
    TF_Recepcao_Produto_Detalhe_Item* f = Itens(c.recepcao, c.tipo);
    QStringList esperadas;
    // This array fixes the expected order and the filter only drops titles. The extras thus land
    // in the middle rather than at the end: in the second case "Data Validade" and "Número Lote"
    // stand between "Data Produção" and "Destino", eleven titles in all.
    for (const char* t : {"Seq.", "Número Caixa", "Peso", "Qtd Cx", "Qtd Pcs", "Almoxarifado", "Data Produção", "Data Validade",
                             "Número Lote", "Destino", "S.I.F", "Etiqueta Fornecedor", "Pallet"})
      if (sempre.contains(QString::fromUtf8(t)) || c.extras.contains(QString::fromUtf8(t))) esperadas << QString::fromUtf8(t);
    EXPECT_EQ(ColunasVisiveis(*f), esperadas);
  }
}

TEST_F(SubFormsTest, OpenPalletsComeFirstNewestFirstWithTotalsAndAveragesOfZeroPieces) {
  // SITUACAO 'I' marks the pallet as open. Only box 5002 is put on it, so it must come before 5003
  // although its id is lower; the two boxes without a pallet follow from the higher id to the
  // lower.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO) VALUES (61, 'I', 101, 'R', 101)"));
  Caixa(5001, 101, 20.5, 0);
  Caixa(5002, 101, 19.25, 0, ", ID_PALLET", ", 61");
  Caixa(5003, 101, 21, 0);
  // Without a destination a box is not listed.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                      " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (5004, 101, 101, '00005004001', 1, 30)"));
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
  EXPECT_EQ(Coluna(*f, "ID_ITEM_RECEPCAO_PRODUTO"), (QStringList{"5002", "5003", "5001"}));
  // The numbering follows the displayed order, not the order of insertion: 5002 was inserted
  // second and is number 1.
  EXPECT_EQ(Coluna(*f, "SEQUENCIA"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Coluna(*f, "PESO").first(), QStringLiteral("19,250"));
  TQuery& q = *f->Q_Item_Recepcao;
  // 20.5 + 19.25 + 21 = 60.75 over three boxes, or 20.25 a box. Had the unlisted box 5004 been
  // counted, the total would be 90.75. The boxes hold zero pieces, and the average per piece has
  // to show as zero instead of failing on the division.
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_TOTAL"))->DisplayText(), QStringLiteral("60,750"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE_CAIXA_TOTAL"))->DisplayText(), QStringLiteral("3"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_MEDIO_CAIXA"))->DisplayText(), QStringLiteral("20,250"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_MEDIO_PECA"))->DisplayText(), QStringLiteral("0,000"));
  EXPECT_EQ(f->lblDescricao->Caption(), QStringLiteral("10101 - PICANHA BOVINA RESFRIADA"));
  SalvaFigura(f, QStringLiteral("produtos_recepcionados"));
}

TEST_F(SubFormsTest, DeletingNeedsAnOpenReceptionAndTheRightToReverse) {
  Caixa(5001, 101, 20, 1);
  // A null right counts as no right, just like 0. The last case keeps the right and closes the
  // reception, so there the closing date alone has to block the deletion.
  const struct {
    const char* direito;
    bool encerrada, exclui;
  } casos[] = {{"1", false, true}, {"NULL", false, false}, {"0", false, false}, {"1", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.direito) + (c.encerrada ? " closed" : " open"));
    Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = ") + QLatin1String(c.direito));
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = %1 WHERE ID_RECEPCAO_PRODUTO = 101")
             .arg(c.encerrada ? QStringLiteral("SYSDATE") : QStringLiteral("NULL")));
    // The right and the closing date were changed directly in the database, so a fresh list is
    // opened to pick both up.
    if (lista) lista->Free();
    AbreLista(kItensTipoE);
    // The last case closes 101, so closed receptions are included and the grid refreshed before
    // Itens moves to it. The open cases take the same path.
    lista->cbRecepcaoEncerrada->SetChecked(true);
    lista->AtualizaGrid(nullptr);
    TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
    // The button and the menu entry are separate ways to the same deletion and must be enabled or
    // disabled together.
    EXPECT_EQ(f->B_Exclui->Enabled(), c.exclui);
    EXPECT_EQ(f->Excluir1->Enabled, c.exclui);
  }
}

// Two lists open in one host (the modeless entry point called twice): the
// boxes form opened from the first list follows the first list's header,
// open, not the closed one the list opened last shows.
TEST_F(SubFormsTest, TheBoxesFormOfTheFirstOfTwoListsFollowsItsHeader) {
  Caixa(5001, 101, 20, 1);
  Exec(QStringLiteral("UPDATE KESTO_RH.FUNCIONARIO SET PERMITE_ESTORNAR_RECEPCAO = 1"));
  AbreLista(kItensTipoE);
  receptiontest::SegundaLista segunda;
  ASSERT_TRUE(segunda.form);
  ASSERT_NE(segunda.form.data(), lista.data());
  segunda.form->cbRecepcaoEncerrada->SetChecked(true);
  segunda.form->AtualizaGrid(nullptr);
  // These checks make sure the second list really stands on a closed header. If it stood on an
  // open one, the button would be enabled whichever list the form followed, and the test would
  // prove nothing.
  ASSERT_TRUE(segunda.form->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 102));
  ASSERT_FALSE(segunda.form->MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull());
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
  EXPECT_TRUE(f->B_Exclui->Enabled()) << "the first list's header is open";
}

// The reception is open and the user holds the right, so the refusal comes from the export type
// alone. No delete question is scripted: the refusal is given in its place.
TEST_F(SubFormsTest, AnExportReceptionRefusesEveryDeletion) {
  Caixa(5001, 130, 20, 1);
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(130, kItensTipoX);
  script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), mrOk)
      .Text(QStringLiteral("Não é possível excluir itens avulsos de Exportação!\rSe precisar exclua a recepção e lance novamente."));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(130), 1);
}

TEST_F(SubFormsTest, OneBoxIsDeletedAndCommittedWithItsRfidTagFreed) {
  Caixa(5001, 101, 20, 1);
  Caixa(5002, 101, 21, 1);
  // The tag sits on the lot the box row made.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) SELECT 1, 'E200AA', ID_LOTE_ENTRADA"
                      " FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = 5002"));
  // The INSERT takes its row from a SELECT and adds nothing when the box has no lot. This check
  // proves the tag is tied to a lot, so that finding it empty later means the deletion cleared it.
  ASSERT_FALSE(Valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.TAG_RFID WHERE ID_TAG_RFID = 1")).IsClear());
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
  // The first round answers No and must leave both boxes; only the second, answered Yes, may
  // delete.
  script->ExpectMessage(mrNo).Text(QStringLiteral("Deseja excluir o registro?"));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  EXPECT_EQ(Caixas(101), 2);
  script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir o registro?"));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));  // the newest, 5002
  EXPECT_EQ(CaixasConfirmadas(101), 1);
  // The tag row itself stays; only its link to the lot is cleared, leaving the tag free for
  // another lot.
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.TAG_RFID WHERE ID_TAG_RFID = 1")).IsClear());
  EXPECT_EQ(Coluna(*f, "ID_ITEM_RECEPCAO_PRODUTO"), QStringList{"5001"});
}

// The hook-rack box sits in the middle of the three, with one box on each side in the list. That
// shows both halves of the rule: the box before it is gone for good, and the one after it is never
// reached.
TEST_F(SubFormsTest, ASelectionStopsAtAHookRackBoxWithTheBoxesBeforeItCommitted) {
  Caixa(5001, 101, 20, 1);
  Caixa(5002, 101, 21, 1, ", ID_GANCHEIRA", ", 77");
  Caixa(5003, 101, 22, 1);
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
  ASSERT_TRUE(ui::UserClick(f->b_seleciona));
  EXPECT_EQ(f->DBGrid1->SelectedRows().Count(), 3);
  // One question covers the whole selection, and the hook-rack message comes later, during the
  // walk. By then 5003 has been deleted, so the stop leaves two of the three boxes.
  script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir todos os registros selecionados?"));
  script->ExpectForm(QStringLiteral("TF_Mensagem_Expedicao"), mrOk)
      .Text(QStringLiteral("Esta Etiqueta pertence a Gancheira 77\r É Necessário Fazer o Estorno da Etiqueta Gancheira."));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  EXPECT_EQ(script->PendingExpectations(), 0);
  // Newest first: 5003 went, the hook-rack box stopped the walk before 5001.
  EXPECT_EQ(CaixasConfirmadas(101), 2);
  EXPECT_EQ(Coluna(*f, "ID_ITEM_RECEPCAO_PRODUTO"), (QStringList{"5002", "5001"}));
  // The selection is emptied even though the walk stopped early and two of the selected boxes are
  // still there.
  EXPECT_EQ(f->DBGrid1->SelectedRows().Count(), 0);
}

TEST_F(SubFormsTest, ABoxOnAClosedPalletGoesOnlyWhenThePalletMayReopen) {
  // A closed pallet reopens only after a Yes. When a later pallet is already open the question is
  // not asked at all, and the box stays.
  const struct {
    const char* caso;
    bool posterior;
    int resposta;  // to the reopening question; mrNone: not asked
    bool sai;
  } casos[] = {
      {"yes", false, mrYes, true},
      {"no", false, mrNo, false},
      {"a later open pallet", true, mrNone, false},
  };
  // Raised before each use, so the first box is 5002. Every case needs its own id because the
  // boxes of refused deletions stay in the table.
  int id = 5001;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Removes the pallets of the previous case, so that 61 can be inserted again as closed and
    // pallet 64 exists only in the case that asks for it.
    Exec(QStringLiteral("DELETE FROM KESTO_PCP.PALLET"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO)"
                        " VALUES (61, 'C', 101, 'R', 101)"));
    if (c.posterior)
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO)"
                          " VALUES (64, 'I', 101, 'R', 101)"));
    Caixa(++id, 101, 20, 1, ", ID_PALLET", ", 61");
    TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
    // Boxes kept by earlier cases may be in the list too, so the cursor is put on this case's box
    // before the deletion.
    ASSERT_TRUE(f->Q_Item_Recepcao->Locate(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), id));
    script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir o registro?"));
    if (c.resposta != mrNone)
      script->ExpectMessage(c.resposta).Text(QStringLiteral("Atenção! Esta operação irá reabrir o Pallet (61). Deseja reabrir ?"));
    // Both refusals share this text. It names pallet 64 when that one is open, and 0 when the user
    // answered No to the reopening.
    if (!c.sai)
      script->ExpectMessage(mrOk)
          .Text(QStringLiteral("Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (%1) iniciado. "
                               "Encerre ou Estorne o mesmo para prosseguir!")
                    .arg(c.posterior ? 64 : 0))
          .Icon(ui::MsgIcon::Error);
    ASSERT_TRUE(ui::UserClick(f->B_Exclui));
    EXPECT_EQ(script->PendingExpectations(), 0);
    const bool ficou = Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = %1")
                                 .arg(id))
                           .AsInteger() == 1;
    EXPECT_EQ(ficou, !c.sai);
    // The pallet changes together with the box: open ('I') once the box has left, still closed
    // ('C') when the deletion was refused.
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 61")).AsString(),
              c.sai ? QStringLiteral("I") : QStringLiteral("C"));
  }
}

// "&Exclui" takes a box out as one unit with its pallet's reopening: when
// the removal fails at its last step (the box-row hook), the pallet is as it
// was (closed again after the agreed reopening, or still open), and the box,
// its lot and its tag stay, as another station sees them.
TEST_F(SubFormsTest, ABoxThatFailsToGoLeavesItsPalletLotAndTagAsTheyWere) {
  const struct {
    const char* caso;
    int pallet;
    const char* situacao;
    bool pergunta;  // the reopening question, answered Yes
  } casos[] = {
      {"a closed pallet, reopening agreed", 61, "C", true},
      {"an open pallet", 62, "I", false},
  };
  // One second session serves both cases. It reads only committed data, so a reopening committed
  // apart from the removal would show up here.
  auto outra = erp.Connect();
  auto valor = [&](const QString& sql) { return outra->Execute(sql).rows[0][0]; };
  QStringList mostradas;
  // Answers Yes to every message and records its text instead of scripting each one. The whole
  // list can then be compared, which also catches a question that should not have come.
  script->OnMessage([&](const ui::ShownItem& item) {
    mostradas << item.text;
    return int(mrYes);
  });
  int id = 5100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PALLET (ID_PALLET, SITUACAO, SEQUENCIAL_PRODUTO, ORIGEM, ID_RECEPCAO_PRODUTO)"
                        " VALUES (%1, '%2', 101, 'R', 101)")
             .arg(c.pallet)
             .arg(QLatin1String(c.situacao)));
    // qPrintable points into a temporary string that lives until the end of this statement, long
    // enough for the call. Do not store that pointer for later use.
    Caixa(++id, 101, 20, 1, ", ID_PALLET", qPrintable(QStringLiteral(", %1").arg(c.pallet)));
    // A single argument fills all three markers: box 5101 gets tag 5101 with the code 'E25101'.
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.TAG_RFID (ID_TAG_RFID, RFID, ID_LOTE_ENTRADA) SELECT %1, 'E2%1', ID_LOTE_ENTRADA"
                        " FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = %1")
             .arg(id));
    TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
    ASSERT_TRUE(f->Q_Item_Recepcao->Locate(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), id));
    mostradas.clear();
    // Set after the box has been inserted and cleared right after the click, so that only the
    // removal meets the failure and the inserts of the next case run normally.
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO"), QStringLiteral("ORA-20011: Falha injetada"));
    // The failure reaches the application's exception dialog with its text.
    QString erro;
    script->ExpectForm(QStringLiteral("TF_Erro"), [&](TForm& e) {
      erro = dynamic_cast<TF_Erro&>(e).Memo1->Text();
      e.SetModalResult(mrOk);
    });
    ui::UserClick(f->B_Exclui);
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_VEN.TRG_ITEM_RECEPCAO_PRODUTO"), QString());
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(erro.contains(QStringLiteral("Falha injetada"))) << erro.toStdString();
    QStringList esperadas{QStringLiteral("Deseja excluir o registro?")};
    if (c.pergunta)
      esperadas << QStringLiteral("Atenção! Esta operação irá reabrir o Pallet (%1). Deseja reabrir ?").arg(c.pallet);
    EXPECT_EQ(mostradas, esperadas);
    // The failed removal must not leave a transaction open, or later work would join the half-done
    // one.
    EXPECT_FALSE(BaseDados()->InTransaction());
    // This is where the first case matters most: the reopening was agreed before the removal
    // failed, so a pallet left at 'I' would mean only half of the work was undone.
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = %1").arg(c.pallet)).AsString(),
              QLatin1String(c.situacao));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = %1").arg(id))
                  .AsInteger(),
              1);
    // The join counts the tag only while its lot exists and the two are still linked, so one
    // number covers the lot, the tag and the link between them.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.TAG_RFID T JOIN KESTO_PCP.LOTE_ENTRADA L"
                                   " ON L.ID_LOTE_ENTRADA = T.ID_LOTE_ENTRADA WHERE L.ID_ITEM_RECEPCAO_PRODUTO = %1")
                        .arg(id))
                  .AsInteger(),
              1);
  }
}

TEST_F(SubFormsTest, TheDestinationChangeRefusesAnUnknownCodeAndSavesAKnownOne) {
  Caixa(5001, 101, 20, 1);
  TF_Recepcao_Produto_Detalhe_Item* f = Itens(101, kItensTipoE);
  const auto destino = [this] {
    // Reads the stored destination id, which is not the code the user types: code 7 belongs to id
    // 2. That is why the final check expects 2 after 7 was chosen.
    return Valor(QStringLiteral("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = 5001"));
  };
  // The steps inside run while the change form is open, after the click on B_Altera further down.
  // The expectations for its own dialogs are therefore added in here, each just before the action
  // that brings the dialog up.
  script->ExpectForm<TF_Recepcao_Produto_Detalhe_Item_Altera>([&](TF_Recepcao_Produto_Detalhe_Item_Altera& a) {
    EXPECT_EQ(a.lblDescricaoProduto->Caption(), QStringLiteral("10101 - PICANHA BOVINA RESFRIADA"));
    EXPECT_EQ(a.txtNumeroCaixa->Caption(), QStringLiteral("00005001001"));
    EXPECT_EQ(a.DBEdit5->Text(), QStringLiteral("1"));
    a.DBEdit5->SetFocus();
    // The field is emptied first, so that the typed text is exactly "99" and not added to the "1"
    // already there.
    a.DBEdit5->SetText(QString());
    ui::TypeText(&a, QStringLiteral("99"));
    script->ExpectMessage(mrOk).Text(QStringLiteral("Destino Inválido !")).Icon(ui::MsgIcon::Error);
    ui::UserClick(a.B_Grava);
    EXPECT_EQ(destino().AsInteger(), 1) << "the row stays as it was";
    // F3 searches the active destinations; the chosen code is written and described.
    script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
      ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), 7));
      ui::UserClick(d.B_OK);
    });
    a.DBEdit5->SetFocus();
    ui::PressKey(&a, Qt::Key_F3);
    EXPECT_EQ(a.txtDescricaoDestino->Caption(), QStringLiteral("REPROCESSO"));
    SalvaFigura(&a, QStringLiteral("detalhe_produtos_recepcionados"));
    ui::UserClick(a.B_Grava);
    // Ends the change form, so that the click on B_Altera can return and the checks after it can
    // run.
    a.SetModalResult(mrOk);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Altera));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(destino().AsInteger(), 2);
}

TEST_F(SubFormsTest, AMaterialLineIsDeletedAndCommitted) {
  // Reopens the reception; the enabled delete button checked below depends on it.
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL WHERE ID_RECEPCAO_PRODUTO = 110"));
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO,"
                      " QUANTIDADE) VALUES (2, 110, '90010', 7.25, 10)"));
  AbreLista(kItensTipoC);
  VaiPara(110);
  // A different form type, so it cannot go into itens. As a local variable it is released when the
  // test body ends, before TearDown deals with the list that owns it.
  FormularioTemporario<TF_Recepcao_Produto_Detalhe_Material_Item> f(
      TForm::Create<TF_Recepcao_Produto_Detalhe_Material_Item>(lista.data()));
  f->Abre(110, QStringLiteral("90010"), QStringLiteral("CAIXA DE PAPELÃO"));
  f->Show();
  EXPECT_TRUE(f->B_Exclui->Enabled());
  TQuery& q = *f->Q_Item_Recepcao;
  EXPECT_EQ(q.RecordCount(), 2);
  // The inserted line weighs 7.25, so the line already there accounts for 12.75. The average is
  // taken per line: 20 over 2 lines is 10.
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_TOTAL"))->DisplayText(), QStringLiteral("20,000"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_MEDIO"))->DisplayText(), QStringLiteral("10,000"));
  SalvaFigura(f.get(), QStringLiteral("materiais_recepcionados"));
  script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir registro?"));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  auto outra = erp.Connect();
  EXPECT_EQ(outra->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ID_RECEPCAO_PRODUTO = 110"))
                .rows[0][0]
                .AsInteger(),
            1);
}

}  // namespace
