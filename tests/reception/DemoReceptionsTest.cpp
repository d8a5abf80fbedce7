// The reception list on the demo database the host program builds: every type
// it offers has headers, in every state and colour; a new transfer saves with
// the weighing made as the database was built, an open one opens in the
// detail form, the closed purchase prints and turns green, an open header
// without items is deleted, and the sister plant's shipping list shows its
// history, is justified, closed and reopened, the purchase whose entry
// invoice differs previews its divergence report, and the demo products take
// the branches of the typed-product entry.

#include <QDir>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/print/ReportOutput.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

class DemoReceptionsTest : public receptiontest::ReceptionTest {
 protected:
  void CarregaDados() override {
    auto admin = erp.Admin();
    QDir demo(QStringLiteral(":/erpdb/demo"));
    for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
      admin->ExecuteScript(testsupport::ReadTextFile(demo.filePath(name)));
    // The demo operator, as the host program adds it.
    admin->Execute(
        QStringLiteral("INSERT INTO KESTO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, IMPRIME_RECEPCAO_PRODUTO) "
                       "VALUES (1, 'Operador de demonstração', 'QUORVANE', 1)"));
    admin->Close();
  }

  // The font colour of every listed row, in the list's order.
  QList<TColor> Cores() const {
    QList<TColor> cores;
    for (int row = 0; row < lista->DBGrid1->RowCount(); ++row) cores << lista->DBGrid1->CellStyle(row, 1).FontColor;
    return cores;
  }
};

TEST_F(DemoReceptionsTest, EveryOfferedTypeHasHeadersInEveryState) {
  TF_Recepcao_Produto* f = AbreLista();
  f->cbRecepcaoEncerrada->SetChecked(true);
  f->cbProcessoFinalizado->SetChecked(true);
  const struct {
    int tipo;
    int linhas;
  } tipos[] = {{0, 5}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 1}};
  for (const auto& t : tipos) {
    SCOPED_TRACE(t.tipo);
    f->rgTipoRecepcao->SetItemIndex(t.tipo);
    EXPECT_EQ(f->MainTable->RecordCount(), t.linhas);
  }
  // The transfers: the open one of the box-reading demo, then finished,
  // printed, closed, open; the current row is not looked at (it is drawn as
  // the selection).
  f->rgTipoRecepcao->SetItemIndex(0);
  f->MainTable->Last();
  EXPECT_EQ(Cores().mid(0, 4), (QList<TColor>{clBlue, clGreen, clGreen, clBlack}));
  f->MainTable->First();
  EXPECT_EQ(Cores().mid(1), (QList<TColor>{clGreen, clGreen, clBlack, clBlue}));
  SalvaFigura(f, QStringLiteral("lista_recepcoes_demo"));
  f->cbEmpresa->SelectByUser(1);
  f->AtualizaGrid(nullptr);
  EXPECT_EQ(f->MainTable->RecordCount(), 2) << "company 2's transfers: one by a shipping list, one by a transfer order";
}

TEST_F(DemoReceptionsTest, NewOpenedPrintedAndDeletedReceptions) {
  TF_Recepcao_Produto* f = AbreLista();
  // A transfer on a shipping list: the detail form offers the shipping list
  // outside stock-control version 2 only.
  f->VERSAO_CONTROLE_ESTOQUE = 1;
  // A new transfer, with the truck weighing made when the database was built.
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe&) {
    Campo("Código Entidade")->SetAsInteger(1005);
    Campo("NUMERO_ROMANEIO")->SetAsString(QStringLiteral("5101"));
    Campo("Código Almoxarifado")->SetAsInteger(1);
    Campo("ID_PESAGEM")->SetAsInteger(1);
    ui::UserClick(f->F_Recepcao_Produto_Detalhe->B_Grava);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Novo));
  const int novo = f->MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsInteger();
  EXPECT_EQ(Valor(QStringLiteral("SELECT PLACA_VEICULO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(novo))
                .AsString(),
            QStringLiteral("QRV1A23"));

  // An open one opens for editing in the detail form.
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(f->MainTable->State(), TDataSetState::dsEdit);
    d.SetModalResult(mrCancel);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Altera));

  // The closed purchase prints, and the list shows it printed.
  f->cbRecepcaoEncerrada->SetChecked(true);
  f->rgTipoRecepcao->SetItemIndex(3);
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("Número Nota Entrada"), 3322));
  const int compra = Campo("ID_RECEPCAO_PRODUTO")->AsInteger();
  std::shared_ptr<const TReportDocument> doc = Previa(f->B_Imprime);
  ASSERT_TRUE(doc);
  const QString page = doc->PageText(0);
  EXPECT_TRUE(page.contains(QStringLiteral("Produto : 90001 - SEBO BOVINO INDUSTRIAL"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Placa Veículo : RTO4C56"))) << page.toStdString();
  EXPECT_TRUE(RenderReportPage(doc->Pages[0], 110)
                  .save(testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_recepcao_demo_p1.png")));
  EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO")->AsInteger(), compra);
  // Its row, looked at with the open purchase current (the current row is
  // drawn as the selection).
  int linha = -1;
  for (f->MainTable->First(); !f->MainTable->Eof(); f->MainTable->Next())
    if (Campo("ID_RECEPCAO_PRODUTO")->AsInteger() == compra) linha = f->MainTable->RecNo() - 1;
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("Número Nota Entrada"), 3324));
  EXPECT_EQ(f->DBGrid1->CellStyle(linha, 1).FontColor, clGreen);

  // The storage return, open and without items, is deleted.
  f->rgTipoRecepcao->SetItemIndex(5);
  const int armazenagem = Campo("ID_RECEPCAO_PRODUTO")->AsInteger();
  script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir registro?"));
  ASSERT_TRUE(ui::UserClick(f->B_Exclui));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(armazenagem))
          .AsInteger(),
      0);
  EXPECT_TRUE(f->MainTable->IsEmpty());
}

// Company 2's transfer of shipping list 5002: a box missing and one nobody
// sent; closing it shows them, justified there it closes, and it reopens.
TEST_F(DemoReceptionsTest, TheSisterPlantsShippingListShowsItsHistoryClosesAndReopens) {
  TF_Recepcao_Produto* f = AbreLista();
  f->cbEmpresa->SelectByUser(1);
  f->cbRecepcaoEncerrada->SetChecked(true);
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("NUMERO_ROMANEIO"), QStringLiteral("5002")));
  const int id = Campo("ID_RECEPCAO_PRODUTO")->AsInteger();
  script->ExpectMessage(mrYes).Text(QStringLiteral("Confirma encerramento ?"));
  script->ExpectMessage(mrYes).Containing(QStringLiteral("Deseja encerrá-los agora ?"));
  script->ExpectForm<TF_Recepcao_Produto_Inconsistencias>([&](TF_Recepcao_Produto_Inconsistencias& h) {
    TQuery& q = *h.Q_HistoricoRecepcaoProduto;
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next())
      linhas << q.FieldByName(QStringLiteral("SITUACAO"))->AsString() + u' ' +
                    q.FieldByName(QStringLiteral("NUMERO_CAIXA_TRANSFERIDO"))->AsString() +
                    q.FieldByName(QStringLiteral("NUMERO_CAIXA_LIDO"))->AsString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("SOBROU 00010099001"), QStringLiteral("FALTOU 00010012001")}));
    h.cxGrid1DBBandedTableView1->FullExpand();
    SalvaFigura(&h, QStringLiteral("TF_Recepcao_Produto_Inconsistencias_demo"));
    receptiontest::JustificaTudoEFecha(
        h, *script, QStringLiteral("Caixa de fígado trocada no carregamento; a que faltou segue no próximo romaneio."));
  });
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  const QString encerrada =
      QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1 AND DATA_ENCERRAMENTO IS NOT NULL")
          .arg(id);
  EXPECT_EQ(Valor(encerrada).AsInteger(), 1);
  EXPECT_EQ(f->B_Encerra->Caption(), QStringLiteral("Desfaz En&cerrar"));

  script->ExpectMessage(mrYes).Text(QStringLiteral("Confirma desfazer encerramento ?"));
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(Valor(encerrada).AsInteger(), 0);
  EXPECT_EQ(f->B_Encerra->Caption(), QStringLiteral("En&cerrar"));
}

// The Vale Verde purchase of 15/03/2024 against its entry invoice 3322: more
// picanha invoiced than weighed, less tallow.
TEST_F(DemoReceptionsTest, TheValeVerdePurchasesDivergenceReport) {
  TF_Recepcao_Produto* f = AbreLista(3);
  f->cbRecepcaoEncerrada->SetChecked(true);
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("Número Nota Entrada"), 3322));
  std::shared_ptr<const TReportDocument> doc = Previa(f->B_RelDivergencias);
  ASSERT_TRUE(doc);
  const QString pagina = doc->PageText(0);
  for (const char* texto : {
           "Período: 15/03/2024 à 15/03/2024",
           "Nota Fiscal: 3322 Série: 1 Divergencias: SIM",
           "10101 - PICANHA BOVINA RESFRIADA 0,00% 4 41,5000 4 40,9500",
           "10102 - CONTRAFILÉ BOVINO RESFRIADO 0,00% 3 25,8000 3 25,8000",
           "90001 - SEBO BOVINO INDUSTRIAL 0,00% 1 500,0000 1 503,5000",
       })
    EXPECT_TRUE(pagina.contains(QString::fromUtf8(texto))) << texto << "\n" << pagina.toStdString();
  EXPECT_TRUE(RenderReportPage(doc->Pages[0], 110)
                  .save(testsupport::ArtifactDir() + QStringLiteral("/reception/relatorio_divergencias_demo_p1.png")));
}

}  // namespace

// Every type the list offers opens its detail form on the demo database for a
// new header and for the newest one listed, and closes again; company 2's
// transfer-order header opens for viewing only.
TEST_F(DemoReceptionsTest, EveryTypeOpensItsDetailFormForNewAndListedHeaders) {
  TF_Recepcao_Produto* f = AbreLista();
  f->cbRecepcaoEncerrada->SetChecked(true);
  f->cbProcessoFinalizado->SetChecked(true);
  script->SetDefaultAnswer(mrNo);
  for (int tipo = 0; tipo < f->rgTipoRecepcao->Count(); ++tipo) {
    SCOPED_TRACE(tipo);
    f->rgTipoRecepcao->SetItemIndex(tipo);
    const QString forma = tipo == 1 ? QStringLiteral("TF_RecepcaoProdutoDetalheRetornoEstoque")
                                    : QStringLiteral("TF_Recepcao_Produto_Detalhe");
    script->ExpectForm(forma, [&](TForm& d) {
      if (tipo != 1) SalvaFigura(&d, QStringLiteral("detalhe_demo_tipo_%1").arg(f->TipoRecepcaoSelecionado()));
      d.SetModalResult(mrCancel);
    });
    ASSERT_TRUE(ui::UserClick(f->B_Novo));
    EXPECT_EQ(script->PendingExpectations(), 0);
    f->AtualizaGrid(nullptr);
    if (f->MainTable->IsEmpty()) continue;
    f->MainTable->First();
    const bool login = tipo == 1 || (Campo("Forma Entrada")->AsString() != QLatin1String("L") &&
                                     Campo("Forma Entrada")->AsString() != QLatin1String("B"));
    if (!Campo("Data Encerramento")->IsNull()) script->ExpectMessage(mrOk).Containing(QStringLiteral("Recepção Encerrada"));
    else if (login) continue;  // the login confirmation is the list's own test
    script->ExpectForm(forma, [&](TForm& d) { d.SetModalResult(mrCancel); });
    ASSERT_TRUE(ui::UserClick(f->B_Altera));
    EXPECT_EQ(script->PendingExpectations(), 0);
  }
  f->rgTipoRecepcao->SetItemIndex(0);
  f->cbEmpresa->SelectByUser(1);
  f->AtualizaGrid(nullptr);
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("ID_ORDEM_TRANSFERENCIA"), 77));
  script->ExpectMessage(mrOk).Containing(QStringLiteral("Ordem de Transferência"));
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_FALSE(d.B_Grava->Enabled());
    d.SetModalResult(mrCancel);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Altera));
  EXPECT_EQ(script->PendingExpectations(), 0);
}

namespace {

// On the demo's open transfer by shipping list 5301: a typed product names
// its group and family, the blocked oxtail and the RFID flank steak (no
// antenna here) are refused, and the box-number search lists the list's six
// expected boxes.
TEST_F(DemoReceptionsTest, TheDemoProductsTakeEachBranchOfTheProductEntry) {
  TF_Recepcao_Produto* f = AbreLista();
  ASSERT_TRUE(f->MainTable->Locate(QStringLiteral("NUMERO_ROMANEIO"), QStringLiteral("5301")));
  detalhe = f->F_Recepcao_Produto_Detalhe;
  detalhe->MainTable = f->MainTable;
  detalhe->Show();
  TF_Recepcao_Produto_Detalhe& d = *detalhe;
  d.edProduto->SetText(QStringLiteral("10250"));
  d.edProdutoExit(d.edProduto);
  EXPECT_EQ(d.lblProduto->Caption(), QStringLiteral("COSTELA BOVINA JANELA COM OSSO"));
  EXPECT_EQ(d.lblGrupo->Caption(), QStringLiteral("CORTES COM OSSO"));
  EXPECT_EQ(d.lblFamilia->Caption(), QStringLiteral("CARNES BOVINAS"));
  EXPECT_EQ(d.vQuantidadePecaGancheira, 8);

  d.edProduto->SetText(QStringLiteral("10330"));
  script->ExpectMessage(mrOk).Text(QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"));
  EXPECT_THROW(d.edProdutoExit(d.edProduto), EAbort);
  d.edProduto->SetText(QStringLiteral("10160"));
  script->ExpectMessage(mrOk).Containing(QStringLiteral("RFID"));
  d.edProdutoExit(d.edProduto);
  EXPECT_EQ(script->PendingExpectations(), 0);

  // The product edit, which has the focus, leaves it empty for the search.
  d.edProduto->SetText(QString());
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
    EXPECT_EQ(p.Query->RecordCount(), 6);
    p.SetModalResult(mrCancel);
  });
  d.btnNumeroCaixaClick(d.btnNumeroCaixa);
  EXPECT_EQ(script->PendingExpectations(), 0);
}

}  // namespace
