// The detail form's export and storage receptions: the export button's four
// states, receiving and undoing an order at once, a failing procedure (the
// header saved before it), a header that cannot be saved (nothing runs); the
// storage warehouse of a storage return's entity and the "Arquivo" entry it
// allows; the expected box of a storage return; and "&Detalhes", which opens
// the received-items list of the grid's product.

#include "framework/U_Erro.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

const int kExportTipoX = 2, kExportTipoA = 5;
const QString kFazerExportacao = QStringLiteral("KESTO_VEN.PKG_RECEPCAO_PRODUTO.FAZER_RECEPCAO_EXPORTACAO");
const QString kGerarConsistencia = QStringLiteral("KESTO_VEN.PKG_RECEPCAO_PRODUTO.GERAR_CONSISTENCIA_ARMAZENAGEM");

class ExportTest : public ReceptionTest {
 protected:
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    // The local export order 7010 shipped two boxes (order lots with their
    // inbound lots); reception 130 receives it, 131 is another reception of
    // the same order. Reception 140 is a storage return from entity 1002.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)"
                        " VALUES (70101, 7010, 101, 0, 0)"));
    for (int i = 1; i <= 2; ++i) {
      const QString caixa = QStringLiteral("0007010") + QString::number(i) + QStringLiteral("001");
      Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA, QUANTIDADE, PESO)"
                          " VALUES (%1, 70101, '%2', 1, %3)")
               .arg(701010 + i)
               .arg(caixa)
               .arg(20 + i + 0.5));
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, PESO, QUANTIDADE,"
                          " ID_ITEM_PEDIDO_LOTE, EXPEDIDO) VALUES (%1, '%2', 101, %3, 1, %4, 1)")
               .arg(70100 + i)
               .arg(caixa)
               .arg(20 + i + 0.5)
               .arg(701010 + i));
    }
    for (const char* r : {"130, 'X', 'L', NULL, 7010, 'R'", "131, 'X', 'L', NULL, 7010, 'R'", "140, 'A', 'L', 777, NULL, 'N'"})
      Exec(QStringLiteral("INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA,"
                          " SEQUENCIAL_PEDIDO_EXPORT_LOCAL, TIPO_DOCUMENTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
                          " CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, IMPRESSO, ORIGEM)"
                          " VALUES (%1, 1, 1002, '2', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 1, 1, 0, 'M')")
               .arg(QLatin1String(r)));
    // The entity's storage warehouse, which exchanges no files.
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, ID_ENTIDADE, FORMA_INTEGRACAO) VALUES (1, 1002, 'M')"));
  }
  void TearDown() override {
    erp.db->SetRoutineFailure(kFazerExportacao, QString());
    erp.db->SetRoutineFailure(kGerarConsistencia, QString());
    if (detalhe) detalhe->Hide();
    ReceptionTest::TearDown();
  }

  // The detail form shown (not modally) on the header, the list on its type.
  TF_Recepcao_Produto_Detalhe* Detalhe(int recepcao, int tipo) {
    AbreLista(tipo);
    VaiPara(recepcao);
    detalhe = lista->F_Recepcao_Produto_Detalhe;
    detalhe->MainTable = lista->MainTable;
    detalhe->Show();
    return detalhe;
  }
  // The products grid of the header, as the form reads it.
  void AbreProdutos() const {
    TQuery& q = *detalhe->Q_Item_Recepcao_Produto;
    q.Close();
    q.ParamByName(QStringLiteral("id_recepcao_produto")).SetAsFloat(Campo("ID_RECEPCAO_PRODUTO")->AsFloat());
    q.Open();
  }
  void Caixa(int id, int recepcao, const char* numero) const {
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                        " NUMERO_CAIXA, QUANTIDADE, PESO, ID_DESTINO_RECEPCAO_PRODUTO) VALUES (%1, %2, 101, '%3', 1, 20, 1)")
             .arg(id)
             .arg(recepcao)
             .arg(QLatin1String(numero)));
  }
  int Caixas(int recepcao) const {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(recepcao))
        .AsInteger();
  }
  // The export reception 130 ready to receive, its remarks being edited.
  void ExportacaoEditada() {
    Detalhe(130, kExportTipoX);
    detalhe->pnlTopoProdutos->SetVisible(true);
    detalhe->btnRecepcionaExp->SetCaption(QStringLiteral("Recepcionar Produtos"));
    Cabecalho().Edit();
    Campo("OBSERVACAO")->SetAsString(QStringLiteral("Carga do pedido 7010"));
  }
  // Clicks the export button expecting the exception dialog; its text.
  QString ErroDoClique() {
    QString erro;
    script->ExpectForm(QStringLiteral("TF_Erro"), [&](TForm& f) {
      erro = dynamic_cast<TF_Erro&>(f).Memo1->Text();
      f.SetModalResult(mrOk);
    });
    EXPECT_TRUE(ui::UserClick(detalhe->btnRecepcionaExp));
    EXPECT_EQ(script->PendingExpectations(), 0);
    return erro;
  }
  QPointer<TF_Recepcao_Produto_Detalhe> detalhe;
};

TEST_F(ExportTest, TheButtonFollowsTheOrdersBoxesAndTheGrid) {
  TF_Recepcao_Produto_Detalhe* d = Detalhe(130, kExportTipoX);
  d->pnlTopoProdutos->SetVisible(true);
  const QString desfazer = QStringLiteral("Desfazer Recepção"), recepcionar = QStringLiteral("Recepcionar Produtos");
  const QString dicaDesfazer =
      QStringLiteral("Desfaz a Expedição contra o pedido informado e a Recepção Física das etiquetas transferidas.");
  const QString dicaRecepcionar =
      QStringLiteral("Realiza a Recepção Física das etiquetas transferidas e a Expedição contra o pedido informado.");
  const struct {
    const char* caso;
    std::vector<std::pair<int, const char*>> caixas;  // box rows (reception, number)
    QString legenda;  // before
    QString esperada, dica;
    bool habilitado;  // after, the button enabled before
  } casos[] = {
      {"boxes still to come, none here", {}, QStringLiteral("antes"), QStringLiteral("antes"), QString(), true},
      {"boxes still to come, one here", {{130, "00070101001"}}, recepcionar, desfazer, dicaDesfazer, false},
      {"every box here", {{130, "00070101001"}, {130, "00070102001"}}, recepcionar, desfazer, dicaDesfazer, true},
      {"every box in another reception", {{131, "00070101001"}, {131, "00070102001"}}, desfazer, recepcionar, dicaRecepcionar,
       true},
  };
  int id = 9000;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Exec(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO IN (130, 131)"));
    for (const auto& [recepcao, numero] : c.caixas) Caixa(++id, recepcao, numero);
    AbreProdutos();
    d->btnRecepcionaExp->SetCaption(c.legenda);
    d->btnRecepcionaExp->SetHint(QString());
    d->btnRecepcionaExp->SetEnabled(true);
    d->AtualizarBotaoRecepcaoExportacao();
    EXPECT_EQ(d->btnRecepcionaExp->Caption(), c.esperada);
    EXPECT_EQ(d->btnRecepcionaExp->Hint(), c.dica);
    EXPECT_EQ(d->btnRecepcionaExp->Enabled(), c.habilitado);
  }
}

TEST_F(ExportTest, TheButtonReceivesTheWholeOrderAndUndoesIt) {
  TF_Recepcao_Produto_Detalhe* d = Detalhe(130, kExportTipoX);
  d->pnlTopoProdutos->SetVisible(true);
  d->btnRecepcionaExp->SetCaption(QStringLiteral("Recepcionar Produtos"));
  ASSERT_TRUE(ui::UserClick(d->btnRecepcionaExp));
  EXPECT_EQ(Caixas(130), 2);
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA L JOIN KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"
                                 " ON I.ID_ITEM_RECEPCAO_PRODUTO = L.ID_ITEM_RECEPCAO_PRODUTO WHERE I.ID_RECEPCAO_PRODUTO = 130"))
                .AsInteger(),
            2)
      << "each box's lot is linked to its box row";
  EXPECT_EQ(Valor(QStringLiteral("SELECT PESO FROM KESTO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 70101")).AsDouble(), 44.0);
  // Committed: another session sees the boxes.
  EXPECT_EQ(erp.Connect()
                ->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 130"))
                .rows[0][0]
                .AsInteger(),
            2);
  AbreProdutos();
  d->AtualizarBotaoRecepcaoExportacao();
  EXPECT_EQ(d->btnRecepcionaExp->Caption(), QStringLiteral("Desfazer Recepção"));
  EXPECT_TRUE(d->btnRecepcionaExp->Enabled());
  SalvaFigura(d->pnlTopoProdutos, QStringLiteral("detalhe_exportacao_desfazer"));
  ASSERT_TRUE(ui::UserClick(d->btnRecepcionaExp));
  EXPECT_EQ(Caixas(130), 0);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 70101")).IsClear());
}

TEST_F(ExportTest, AFailingProcedureReachesTheExceptionDialogWithTheHeaderSaved) {
  ExportacaoEditada();
  erp.db->SetRoutineFailure(kFazerExportacao, QStringLiteral("ORA-20005: Pedido bloqueado para expedição"));
  const QString erro = ErroDoClique();
  EXPECT_TRUE(erro.contains(QStringLiteral("Pedido bloqueado para expedição"))) << erro.toStdString();
  EXPECT_EQ(Caixas(130), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACAO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 130")).AsString(),
            QStringLiteral("Carga do pedido 7010"));
  EXPECT_EQ(Cabecalho().State(), TDataSetState::dsEdit) << "the header goes back into edit";
}

TEST_F(ExportTest, AHeaderThatCannotBeSavedRunsNothing) {
  ExportacaoEditada();
  // Closed at another station since it was read: the save is refused.
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE WHERE ID_RECEPCAO_PRODUTO = 130"));
  script->ExpectMessage(mrOk).Text(
      testsupport::U("Registro alterado por outra estação. Os dados foram lidos novamente; confira e grave outra vez."));
  EXPECT_TRUE(ui::UserClick(detalhe->btnRecepcionaExp));
  EXPECT_EQ(Caixas(130), 0) << "the procedure did not run";
  EXPECT_TRUE(Valor(QStringLiteral("SELECT OBSERVACAO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 130")).IsClear());
}

TEST_F(ExportTest, WarehouseAndDestinationAreCheckedFirst) {
  TF_Recepcao_Produto_Detalhe* d = Detalhe(130, kExportTipoX);
  d->pnlTopoProdutos->SetVisible(true);
  d->btnRecepcionaExp->SetCaption(QStringLiteral("Recepcionar Produtos"));
  Cabecalho().Edit();
  Campo("Código Almoxarifado")->SetAsInteger(11);  // company 2's
  script->ExpectMessage(mrOk).Text(QStringLiteral("Almoxarifado não encontrado ou inativo!")).Title(QStringLiteral(".:: Advertência ::.")).Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(d->btnRecepcionaExp));
  Campo("Código Almoxarifado")->SetAsInteger(1);
  // The station addresses no cold room, and destination 1 has none: a
  // station that does must name a destination with one.
  d->permite_enderecar_camara = 1;
  script->ExpectMessage(mrOk).Text(QStringLiteral("\"Destino recepção\" não encontrado!")).Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(d->btnRecepcionaExp));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Caixas(130), 0);
}

TEST_F(ExportTest, AStorageReturnNeedsTheEntitysWarehouseAndOffersFilesOnlyWhenItExchangesThem) {
  const QString vincular = QStringLiteral("ATENÇÃO! É necessário vincular a Entidade a um Armazém. Por favor verifique.");
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.ARMAZEM_EXPORTACAO"));
  // The show looks for it twice (the type's layout, then the entity's data),
  // without stopping.
  script->ExpectMessage(mrOk).Text(vincular).Icon(ui::MsgIcon::Error);
  script->ExpectMessage(mrOk).Text(vincular).Icon(ui::MsgIcon::Error);
  TF_Recepcao_Produto_Detalhe* d = Detalhe(140, kExportTipoA);
  EXPECT_EQ(script->PendingExpectations(), 0);
  QRadioButton* arquivo = d->rgFormaEntrada->Buttons(4);
  // No warehouse: the error, and the operation stops there when asked to.
  script->ExpectMessage(mrOk).Text(vincular).Icon(ui::MsgIcon::Error);
  EXPECT_THROW(d->localizaArmazenagem(true), EAbort);
  EXPECT_FALSE(arquivo->isVisibleTo(d));
  EXPECT_FALSE(d->pnlImportacaoProdutosArmazenagem->Visible());
  script->ExpectMessage(mrOk).Text(vincular);
  EXPECT_NO_THROW(d->localizaArmazenagem(false));

  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, ID_ENTIDADE, FORMA_INTEGRACAO) VALUES (1, 1002, 'A')"));
  Cabecalho().Edit();
  d->localizaArmazenagem(true);
  EXPECT_TRUE(arquivo->isVisibleTo(d));
  EXPECT_FALSE(d->pnlImportacaoProdutosArmazenagem->Visible()) << "the entry form is the reader";
  d->rgFormaEntrada->SetValue(QStringLiteral("A"));
  d->localizaArmazenagem(true);
  EXPECT_TRUE(d->pnlImportacaoProdutosArmazenagem->Visible());
  SalvaFigura(d->pnlImportacaoProdutosArmazenagem, QStringLiteral("detalhe_importacao_armazenagem"));

  // A warehouse that does not exchange files: no "Arquivo", back to the reader.
  Exec(QStringLiteral("UPDATE KESTO_VEN.ARMAZEM_EXPORTACAO SET FORMA_INTEGRACAO = 'M'"));
  d->localizaArmazenagem(true);
  EXPECT_FALSE(arquivo->isVisibleTo(d));
  EXPECT_FALSE(d->pnlImportacaoProdutosArmazenagem->Visible());
  EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));

  // Only a storage return looks for a warehouse.
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.ARMAZEM_EXPORTACAO"));
  lista->rgTipoRecepcao->SetItemIndex(kExportTipoX);
  VaiPara(130);
  EXPECT_NO_THROW(d->localizaArmazenagem(true));
  EXPECT_EQ(script->PendingExpectations(), 0);
}

TEST_F(ExportTest, AStorageReturnsBoxGetsItsExpectedBoxAndAFailureIsIgnored) {
  TF_Recepcao_Produto_Detalhe* d = Detalhe(140, kExportTipoA);
  const auto esperadas = [this] {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = '00070101001'"
                                " AND NUMERO_DOCUMENTO = 777 AND SERIE = '2' AND CODIGO_EMPRESA_DESTINO = 1"))
        .AsInteger();
  };
  erp.db->SetRoutineFailure(kGerarConsistencia, QStringLiteral("ORA-20001: falha"));
  EXPECT_NO_THROW(d->GerarConsistenciaArmazenagem(QStringLiteral("00070101001"), 140));
  EXPECT_EQ(esperadas(), 0);
  erp.db->SetRoutineFailure(kGerarConsistencia, QString());
  d->GerarConsistenciaArmazenagem(QStringLiteral("00070101001"), 140);
  d->GerarConsistenciaArmazenagem(QStringLiteral("00070101001"), 140);
  EXPECT_EQ(esperadas(), 1) << "once per document";
  d->GerarConsistenciaArmazenagem(QStringLiteral("99999999001"), 140);  // never shipped
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE NUMERO_CAIXA = '99999999001'")).AsInteger(), 0);
}

TEST_F(ExportTest, DetailsOpensTheGridsProductAndTheTraceabilityDialogLivesWithTheForm) {
  Caixa(9001, 140, "00070101001");
  TF_Recepcao_Produto_Detalhe* d = Detalhe(140, kExportTipoA);
  ASSERT_TRUE(d->F_Recepcao_Produto_Sequencia);
  EXPECT_EQ(d->F_Recepcao_Produto_Sequencia->Owner(), d);
  AbreProdutos();
  for (bool encerrada : {false, true}) {
    SCOPED_TRACE(encerrada);
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = %1 WHERE ID_RECEPCAO_PRODUTO = 140")
             .arg(encerrada ? QStringLiteral("SYSDATE") : QStringLiteral("NULL")));
    script->ExpectForm<TF_Recepcao_Produto_Detalhe_Item>([&](TF_Recepcao_Produto_Detalhe_Item& f) {
      EXPECT_EQ(f.lblDescricao->Caption(), QStringLiteral("10101 - PICANHA BOVINA RESFRIADA"));
      EXPECT_EQ(f.Q_Item_Recepcao->RecordCount(), 1);
      EXPECT_EQ(f.B_Altera->Enabled(), !encerrada);
      f.SetModalResult(mrCancel);
    });
    ASSERT_TRUE(ui::UserClick(d->b_Detalhe));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(d->Q_Item_Recepcao_Produto->Active());
  }
}

}  // namespace
