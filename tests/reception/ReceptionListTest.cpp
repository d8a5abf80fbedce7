// The reception list as staff use it: which headers it lists, the buttons and
// colours of a row, new headers and their defaults, which form opens a header
// and how (with the login confirmation on a real second connection), deletes,
// a save that another station overtook, and the entry point, modal and not.

#include <algorithm>
#include <QCoreApplication>
#include <QTest>

#include "framework/U_Login.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

// The identifiers the list shows, in its order.
std::vector<int> Listados(TDataSet& ds) {
  std::vector<int> ids;
  const TBookmark onde = ds.GetBookmark();
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsInteger());
  if (ds.BookmarkValid(onde)) ds.GotoBookmark(onde);
  return ids;
}

const QString kSomenteVisualizar = QStringLiteral("Recepção Encerrada !!!\r\nSerá possível somente visualizar os dados.");
const QString kSemPermissao = QStringLiteral("Usuário sem permissão para esta Operação! ");

TEST_F(ReceptionTest, ListsTheTickedStatesOfTheChosenCompanyAndTypeInThePeriod) {
  TF_Recepcao_Produto* f = AbreLista();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->cbEmpresa->Items(),
            (QStringList{QStringLiteral("(01) Frigorífico Teste Ltda"), QStringLiteral("(02) Frigorífico Teste Ltda - Filial")}))
      << "only the companies granted to the user, by name";
  EXPECT_EQ(f->cbEmpresa->ItemIndex(), 0) << "the session's company";
  EXPECT_EQ(f->rgTipoRecepcao->Values(), (QStringList{"E", "N", "X", "C", "R", "A"}));

  const TDateTime d12 = EncodeDate(2024, 3, 12), d13 = EncodeDate(2024, 3, 13), d14 = EncodeDate(2024, 3, 14),
                  d15 = EncodeDate(2024, 3, 15);
  const struct {
    const char* what;
    bool abertos, encerrada, finalizado;
    TDateTime de, ate;  // 0: no period
    std::vector<int> ids;
  } cases[] = {
      {"open only: a header closed today is not listed", true, false, false, 0, 0, {112, 108, 105, 101}},
      {"closed, process not finished", false, true, false, 0, 0, {103, 102}},
      {"process finished", false, false, true, 0, 0, {104}},
      {"open or closed", true, true, false, 0, 0, {112, 108, 105, 103, 102, 101}},
      {"every state", true, true, true, 0, 0, {112, 108, 105, 104, 103, 102, 101}},
      {"no state ticked", false, false, false, 0, 0, {}},
      {"one day, both ends inclusive", true, true, true, d13, d13, {105}},
      {"three days", true, true, true, d12, d14, {105, 104, 103}},
      {"today, open only", true, false, false, d15, d15, {112, 108, 101}},
      {"reversed dates", true, true, true, d15, d12, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f->cbAbertos->SetChecked(c.abertos);
    f->cbRecepcaoEncerrada->SetChecked(c.encerrada);
    f->cbProcessoFinalizado->SetChecked(c.finalizado);
    f->cbPeriodo->SetChecked(c.de != 0);
    EXPECT_EQ(f->edtDataInicial->Enabled(), c.de != 0);
    if (c.de != 0) {
      f->edtDataInicial->SetDate(c.de);
      f->edtDataFinal->SetDate(c.ate);
    }
    ASSERT_TRUE(ui::UserClick(f->B_Localiza));
    EXPECT_EQ(Listados(*f->MainTable), c.ids);
  }

  // Unticking the period clears it; another type and another company list theirs.
  f->cbPeriodo->SetChecked(false);
  EXPECT_TRUE(f->edtDataInicial->IsEmpty());
  EXPECT_FALSE(f->edtDataFinal->Enabled());
  f->rgTipoRecepcao->SetItemIndex(1);
  EXPECT_EQ(Listados(*f->MainTable), (std::vector<int>{113, 107}));
  f->cbEmpresa->SelectByUser(1);
  f->rgTipoRecepcao->SetItemIndex(0);
  EXPECT_EQ(Listados(*f->MainTable), (std::vector<int>{111}));
}

TEST_F(ReceptionTest, RowButtonsCaptionsAndColoursFollowTheHeadersState) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = 1 WHERE ID_RECEPCAO_PRODUTO = 102"));
  TF_Recepcao_Produto* f = AbreLista();
  f->cbRecepcaoEncerrada->SetChecked(true);
  f->cbProcessoFinalizado->SetChecked(true);
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = 0 WHERE ID_RECEPCAO_PRODUTO = 102"));
  ui::UserClick(f->B_Localiza);
  const struct {
    int id;
    const char* caption;
    const char* item;
    bool encerra, imprime;
    TColor cor;
  } cases[] = {
      {101, "En&cerrar", "Encerrar", true, false, clBlue},
      {102, "Desfaz En&cerrar", "Desfaz Encerrar", true, true, clBlack},
      {103, "Desfaz En&cerrar", "Desfaz Encerrar", true, true, clGreen},
      {104, "Desfaz En&cerrar", "Desfaz Encerrar", false, true, clGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    VaiPara(c.id);
    EXPECT_EQ(f->B_Encerra->Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(f->Encerrar1->Caption(), QString::fromUtf8(c.item));
    EXPECT_EQ(f->B_Encerra->Enabled(), c.encerra);
    EXPECT_EQ(f->Encerrar1->Enabled, c.encerra);
    EXPECT_EQ(f->B_Imprime->Enabled(), c.imprime);
    EXPECT_EQ(f->Imprime1->Enabled, c.imprime);
    EXPECT_TRUE(f->B_RelDivergencias->Enabled());
    // Another row than the current one shows its state's colour; the
    // current row of the focused grid is white.
    const int row = f->MainTable->RecNo() - 1;
    f->MainTable->First();
    if (row != 0) {
      EXPECT_EQ(f->DBGrid1->CellStyle(row, 0).FontColor, c.cor);
    }
    VaiPara(c.id);
  }
  f->DBGrid1->SetFocus();
  VaiPara(104);
  EXPECT_EQ(f->DBGrid1->CellStyle(f->MainTable->RecNo() - 1, 3).FontColor, clWhite);
  SalvaFigura(f, QStringLiteral("TF_Recepcao_Produto"));
}

TEST_F(ReceptionTest, InCountry5860InvoiceNumbersShowTheCompanysMask) {
  for (const int pais : {1058, 5860}) {
    SCOPED_TRACE(pais);
    Exec(QStringLiteral("UPDATE KESTO.CONFIG_KESTO SET CODIGO_PAIS_EMPRESA = %1").arg(pais));
    TF_Recepcao_Produto* f = AbreLista(3);
    f->cbRecepcaoEncerrada->SetChecked(true);
    VaiPara(110);
    const QString esperado = pais == 5860 ? QStringLiteral("000003003") : QStringLiteral("3003");
    EXPECT_EQ(Campo("Número Nota Entrada")->DisplayText(), esperado);
    EXPECT_EQ(Campo("Número Nota Entrada")->EditMask, pais == 5860 ? QStringLiteral("000000000") : QString());
    f->Free();
  }
}

TEST_F(ReceptionTest, WithoutThePrintRightThePrintButtonStaysOffEvenOnClosedHeaders) {
  for (const char* sql : {"UPDATE KESTO_RH.FUNCIONARIO SET IMPRIME_RECEPCAO_PRODUTO = 0", "DELETE FROM KESTO_RH.FUNCIONARIO"}) {
    SCOPED_TRACE(sql);
    Exec(QString::fromLatin1(sql));
    TF_Recepcao_Produto* f = AbreLista();
    f->cbRecepcaoEncerrada->SetChecked(true);
    for (int id : {102, 103}) {
      VaiPara(id);
      EXPECT_FALSE(f->B_Imprime->Enabled());
      EXPECT_FALSE(f->Imprime1->Enabled);
    }
    f->Free();
  }
}

TEST_F(ReceptionTest, ANewHeaderTakesItsDefaultsAndSavesWhatTheFormsWrite) {
  TF_Recepcao_Produto* f = AbreLista();
  // A transfer on a shipping list: the detail form offers the shipping list
  // outside stock-control version 2 only.
  f->VERSAO_CONTROLE_ESTOQUE = 1;
  f->F_Recepcao_Produto_Detalhe->AdrockDBDateTimeEdit1->SetEnabled(false);
  f->F_Recepcao_Produto_Detalhe->btnEstornar->SetEnabled(false);
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_EQ(d.MainTable, f->MainTable);
    EXPECT_TRUE(d.AdrockDBDateTimeEdit1->Enabled());
    EXPECT_TRUE(d.btnEstornar->Enabled());
    EXPECT_TRUE(d.ativo);
    EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO")->AsInteger(), 1) << "from the reception sequence";
    EXPECT_EQ(Campo("Data Recepção")->AsDateTime(), EncodeDate(2024, 3, 15)) << "the server's day";
    EXPECT_EQ(Campo("Tipo Recepção")->AsString(), QStringLiteral("E"));
    EXPECT_EQ(Campo("Descrição Tipo Recepção")->AsString(), QStringLiteral("Transferência Produto"));
    EXPECT_EQ(Campo("Forma Entrada")->AsString(), QStringLiteral("L"));
    EXPECT_EQ(Campo("IMPRESSO")->AsInteger(), 0);
    EXPECT_EQ(Campo("ORIGEM")->AsString(), QStringLiteral("M"));
    EXPECT_EQ(Campo("Código Empresa")->AsInteger(), 1);
    EXPECT_EQ(Campo("USUARIO_INICIO")->AsString(), QStringLiteral("QUORVANE"));
    EXPECT_EQ(Campo("TIPO_DOCUMENTO")->AsString(), QStringLiteral("R"));
    // What the detail form's controls write.
    Campo("Código Entidade")->SetAsInteger(1005);
    Campo("NUMERO_ROMANEIO")->SetAsString(QStringLiteral("5001"));
    Campo("Número Pedido")->SetAsInteger(7010);
    Campo("Código Almoxarifado")->SetAsInteger(1);
    Campo("CODIGO_CATEGORIA")->SetAsInteger(5);
    Campo("OBSERVACAO")->SetAsString(QStringLiteral("Recebido na doca 2"));
    SalvaFigura(&d, QStringLiteral("TF_Recepcao_Produto_Detalhe"));
    ui::UserClick(d.B_Grava);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Novo));
  EXPECT_FALSE(f->Encerrou);
  engine::Result r = erp.session->Execute(QStringLiteral(
      "SELECT CODIGO_EMPRESA, ID_ENTIDADE, SEQUENCIAL_PEDIDO, TIPO_RECEPCAO, FORMA_ENTRADA, TIPO_DOCUMENTO, NUMERO_ROMANEIO, "
      "IMPRESSO, "
      "ORIGEM, USUARIO_INICIO, TO_CHAR(HORA_INICIO, 'DD/MM/YYYY HH24:MI'), TO_CHAR(DATA_RECEPCAO, 'DD/MM/YYYY HH24:MI'), "
      "ID_CATEGORIA_RECEPCAO_PRODUTO, OBSERVACAO, CODIGO_ALMOXARIFADO FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO "
      "= 1"));
  ASSERT_EQ(r.rows.size(), 1u);
  QStringList got;
  for (const Variant& v : r.rows[0]) got << v.AsString();
  EXPECT_EQ(got, (QStringList{"1", "1005", "7010", "E", "L", "R", "5001", "0", "M", "QUORVANE", "15/03/2024 10:00",
                              "15/03/2024 00:00", "50", "Recebido na doca 2", "1"}));
  // The list is read again when the detail form closes.
  const std::vector<int> listados = Listados(*f->MainTable);
  EXPECT_NE(std::find(listados.begin(), listados.end(), 1), listados.end());
}

// How "Altera" opens a header: closed ones for viewing only, open ones for
// editing, typed-weight and stock-return ones after the login confirmation.
TEST_F(ReceptionTest, OpeningAHeaderChoosesItsFormAndMode) {
  enum Login { SemLogin, Confirma, Recusa, Cancela };
  const struct {
    const char* what;
    int tipo;  // index in the type choice
    int id;
    Login login;
    bool retornoEstoque;  // the stock-return form, else the detail form
    bool consulta;        // view only
    bool abre;            // a form opens at all
  } cases[] = {
      {"closed: view only", 0, 102, SemLogin, false, true, true},
      {"open, reader", 0, 101, SemLogin, false, false, true},
      {"open, scale", 0, 105, SemLogin, false, false, true},
      {"open, typed weights, login confirmed", 0, 108, Confirma, false, false, true},
      {"open, typed weights, wrong password", 0, 108, Recusa, false, false, false},
      {"open, typed weights, login cancelled", 0, 108, Cancela, false, false, false},
      {"stock return, open, login confirmed", 1, 107, Confirma, true, false, true},
      {"stock return, open, login cancelled", 1, 107, Cancela, true, false, false},
      {"stock return, closed: view only", 1, 113, SemLogin, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TF_Recepcao_Produto* f = AbreLista(c.tipo);
    f->cbRecepcaoEncerrada->SetChecked(true);
    VaiPara(c.id);
    if (c.consulta)
      script->ExpectMessage(mrOk)
          .Text(kSomenteVisualizar)
          .Title(QStringLiteral(".:: Informação ::."))
          .Icon(ui::MsgIcon::Information);
    if (c.login != SemLogin)
      script->ExpectForm<TF_Login>([&](TF_Login& l) {
        EXPECT_FALSE(l.Edit1->Enabled()) << "only the connected user may confirm";
        l.FocusControl(l.Edit2);
        if (c.login == Confirma) {
          ui::TypeText(&l, erp.password);
          ui::UserClick(l.SpeedButton2);
        } else {
          if (c.login == Recusa) {
            ui::TypeText(&l, QStringLiteral("errada"));
            ui::UserClick(l.SpeedButton2);
          }
          ui::UserClick(l.SpeedButton1);
        }
      });
    if (c.login == Recusa) script->ExpectMessage(mrOk).Text(QStringLiteral("Senha e usuário não combinam !"));
    TF_DetailGrid5* esperado = c.retornoEstoque ? static_cast<TF_DetailGrid5*>(f->F_RecepcaoProdutoDetalheRetornoEstoque)
                                                : static_cast<TF_DetailGrid5*>(f->F_Recepcao_Produto_Detalhe);
    TPaineisRecepcao p;
    if (c.retornoEstoque) {
      auto* r = f->F_RecepcaoProdutoDetalheRetornoEstoque;
      p = {r->pnlCabecalho, r->pnlTopoCodBar, r->GroupBoxPesagem, nullptr, r->b_Detalhe, r->btnEstornar};
    } else {
      auto* d = f->F_Recepcao_Produto_Detalhe;
      p = {d->pnlCabecalho, d->pnlTopoCodBar, d->GroupBoxPesagem, nullptr, d->b_Detalhe, d->btnEstornar};
    }
    for (QWidget* w :
         {static_cast<QWidget*>(p.pnlCabecalho), static_cast<QWidget*>(p.GroupBoxPesagem), static_cast<QWidget*>(p.b_Detalhe)})
      TControl::Of(w)->SetEnabled(false);
    if (c.abre)
      script->ExpectForm(esperado->ClassName(), [&](TForm&) {
        EXPECT_EQ(esperado->B_Grava->Enabled(), !c.consulta);
        EXPECT_EQ(f->MainTable->State(), c.consulta ? TDataSetState::dsBrowse : TDataSetState::dsEdit);
        EXPECT_EQ(p.pnlCabecalho->Enabled(), !c.consulta);
        EXPECT_EQ(p.GroupBoxPesagem->Enabled(), !c.consulta);
        EXPECT_TRUE(p.b_Detalhe->Enabled());
        if (c.consulta) {
          EXPECT_FALSE(p.btnEstornar->Enabled());
        }
        if (c.consulta && c.retornoEstoque) {
          EXPECT_FALSE(p.pnlTopoCodBar->Enabled());
        }
        esperado->SetModalResult(mrCancel);
      });
    else
      script->ExpectMessage(mrOk).Text(kSemPermissao).Icon(ui::MsgIcon::Error);
    ASSERT_TRUE(ui::UserClick(f->B_Altera));
    EXPECT_EQ(f->Encerrou, c.consulta);
    EXPECT_EQ(f->MainTable->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(script->PendingExpectations(), 0);
    f->Free();
  }
}

TEST_F(ReceptionTest, WhetherAHeaderIsClosedIsReadFromTheDatabase) {
  TF_Recepcao_Produto* f = AbreLista();
  VaiPara(101);
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = SYSDATE WHERE ID_RECEPCAO_PRODUTO = 101"));
  script->ExpectMessage(mrOk).Text(kSomenteVisualizar);
  script->ExpectForm(QStringLiteral("TF_Recepcao_Produto_Detalhe"), mrCancel);
  RunControlDblClick(f->DBGrid1);
  EXPECT_TRUE(f->Encerrou);
}

TEST_F(ReceptionTest, DeletesOnlyOpenHeadersWithoutItems) {
  Exec(QStringLiteral(
      "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) "
      "VALUES (2, 101, '90010', 3)"));
  TF_Recepcao_Produto* f = AbreLista();
  f->cbRecepcaoEncerrada->SetChecked(true);
  auto existe = [&](int id) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1").arg(id))
               .AsInteger() == 1;
  };
  const struct {
    int id;
    const char* refusal;
  } cases[] = {
      {102, "Não é permitido excluir uma recepção já encerrada!"},
      {112, "Não é permitido excluir uma recepção com itens recepcionados!"},
      {101, "Não é permitido excluir uma recepção com itens recepcionados!"},
      {105, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    VaiPara(c.id);
    script->ExpectMessage(mrYes).Text(QStringLiteral("Deseja excluir registro?"));
    if (c.refusal) script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.refusal)).Icon(ui::MsgIcon::Error);
    ASSERT_TRUE(ui::UserClick(f->B_Exclui));
    EXPECT_EQ(existe(c.id), c.refusal != nullptr);
    EXPECT_FALSE(f->F_Recepcao_Produto_Detalhe->ativo);
  }
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 112")).AsInteger(),
      1);
  const std::vector<int> restantes = Listados(*f->MainTable);
  EXPECT_EQ(std::count(restantes.begin(), restantes.end(), 105), 0);
  EXPECT_EQ(std::count(restantes.begin(), restantes.end(), 102), 1) << "a refused delete puts the header back";
}

// A save made at one station after another station closed the header does not
// overwrite the closing stamp: it is refused with the message, and the header
// shows as stored, back in edit.
TEST_F(ReceptionTest, AStaleSaveFailsAndLeavesTheClosingStampAlone) {
  TF_Recepcao_Produto* f = AbreLista();
  VaiPara(101);
  std::shared_ptr<engine::Session> outra = erp.Connect();
  outra->Execute(
      QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = TO_DATE('15/03/2024 09:55:00', "
                     "'DD/MM/YYYY HH24:MI:SS'), USUARIO_ENCERRAMENTO = 'OUTRA' WHERE ID_RECEPCAO_PRODUTO = 101"));
  outra->Close();
  f->MainTable->Edit();
  Campo("OBSERVACAO")->SetAsString(QStringLiteral("alterado depois"));
  script->ExpectMessage(mrOk)
      .Text(testsupport::U("Registro alterado por outra estação. Os dados foram lidos novamente; confira e grave outra vez."))
      .Icon(ui::MsgIcon::Warning);
  try {
    Grava();
    ADD_FAILURE() << "a stale save reported success";
  } catch (const EAbort&) {
  }
  EXPECT_EQ(f->MainTable->State(), TDataSetState::dsEdit) << "the header goes back into edit";
  EXPECT_TRUE(Campo("OBSERVACAO")->IsNull()) << "on the stored row";
  EXPECT_EQ(Campo("USUARIO_ENCERRAMENTO")->AsString(), QStringLiteral("OUTRA"));
  EXPECT_EQ(
      Valor(QStringLiteral("SELECT TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI:SS') || ' ' || USUARIO_ENCERRAMENTO || ' ' || "
                           "NVL(OBSERVACAO, '-') FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 101"))
          .AsString(),
      QStringLiteral("15/03/2024 09:55:00 OUTRA -"));

  // Read afresh, the same change saves.
  f->MainTable->Cancel();
  f->MainTable->CancelUpdates();
  f->cbRecepcaoEncerrada->SetChecked(true);
  VaiPara(101);
  script->ExpectMessage(mrOk).Text(QStringLiteral("Não é permitido alterar uma recepção já encerrada!"));
  f->MainTable->Edit();
  Campo("OBSERVACAO")->SetAsString(QStringLiteral("alterado depois"));
  EXPECT_THROW(Grava(), EAbort) << "a closed header is refused by the validation";
}

TEST_F(ReceptionTest, AFailingCompanyGrantEndsTheEntryPointWithItsErrorAndLeavesNoList) {
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PERMISSAO_EMPRESA"), QStringLiteral("ORA-20001: Permissões indisponíveis"));
  for (bool modal : {false, true}) {
    SCOPED_TRACE(modal);
    try {
      library::ExRecepcaoProduto(modal);
      ADD_FAILURE() << "the list opened as if it had read its companies";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Permissões indisponíveis"))) << e.Message().toStdString();
    }
    EXPECT_EQ(F_Recepcao_Produto, nullptr);
  }
  erp.db->SetRoutineFailure(QStringLiteral("KESTO.PERMISSAO_EMPRESA"), QString());
  ASSERT_TRUE(AbreLista());
  EXPECT_EQ(lista->cbEmpresa->Items().size(), 2);
}

TEST_F(ReceptionTest, TheEntryPointOpensTheListModalAndNotModal) {
  script->ExpectForm(QStringLiteral("TF_Recepcao_Produto"), [&](TForm& form) {
    auto* f = dynamic_cast<TF_Recepcao_Produto*>(&form);
    ASSERT_TRUE(f);
    EXPECT_EQ(F_Recepcao_Produto, f);
    EXPECT_EQ(Listados(*f->MainTable), (std::vector<int>{112, 108, 105, 101}));
    EXPECT_TRUE(f->F_Recepcao_Produto_Detalhe);
    form.SetModalResult(mrCancel);
  });
  library::ExRecepcaoProduto(true);
  EXPECT_EQ(F_Recepcao_Produto, nullptr) << "freed after the modal showing";

  QPointer<TF_Recepcao_Produto> f = AbreLista();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Visible());
  QPointer<TForm> detalhe = f->F_Recepcao_Produto_Detalhe;
  f->Close();
  Application().ProcessMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull()) << "a list shown without a caller waiting is freed when closed";
  EXPECT_TRUE(detalhe.isNull());
  EXPECT_EQ(F_Recepcao_Produto, nullptr);
}


// Each entry of the reception's switches, read through its own accessor (a
// switch as on or off, an identifier as its number).
struct ParametroLido {
  const TDefinicaoParametro& definicao;
  double (*le)(const TF_Recepcao_Produto*);
};
#define QV_LE_Chave(nome) [](const TF_Recepcao_Produto* l) { return ParametroLigado(l, ParametroRecepcao::nome) ? 1.0 : 0.0; }
#define QV_LE_Identificador(nome) [](const TF_Recepcao_Produto* l) { return ValorParametro(l, ParametroRecepcao::nome); }
#define QV_PARAMETRO_LIDO(coluna, nome, tipo, padrao, significado, leitura) \
  {DefinicaoParametro(ParametroRecepcao::nome), QV_LE_##tipo(nome)},
const ParametroLido kParametrosLidos[] = {QV_PARAMETROS_RECEPCAO(QV_PARAMETRO_LIDO)};
#undef QV_PARAMETRO_LIDO
#undef QV_LE_Identificador
#undef QV_LE_Chave

TEST_F(ReceptionTest, EachSwitchIsAColumnOfTheListsQueryReadFromTheCompanyInTheBoxOrItsDefault) {
  // Company 1: every switch at 1 and each identifier a number of its own;
  // company 2: every switch at 2 (which is not on) and no identifier.
  QStringList um, dois;
  for (const ParametroLido& p : kParametrosLidos) {
    const bool chave = p.definicao.tipo == TTipoParametro::Chave;
    um << QStringLiteral("%1 = %2").arg(QLatin1String(p.definicao.coluna)).arg(chave ? 1 : 100 + int(&p - kParametrosLidos));
    dois << QStringLiteral("%1 = %2").arg(QLatin1String(p.definicao.coluna), chave ? QStringLiteral("2") : QStringLiteral("NULL"));
  }
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 1").arg(um.join(QStringLiteral(", "))));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 2").arg(dois.join(QStringLiteral(", "))));
  TF_Recepcao_Produto* f = AbreLista();
  ASSERT_TRUE(f);
  auto confere = [&](const char* quando, auto esperado) {
    SCOPED_TRACE(quando);
    for (const ParametroLido& p : kParametrosLidos) {
      const QString coluna = QLatin1String(p.definicao.coluna);
      EXPECT_TRUE(f->Q_Parametros->FindField(coluna)) << "the list's query selects " << coluna.toStdString();
      EXPECT_EQ(p.le(f), esperado(p)) << coluna.toStdString();
    }
  };
  auto padrao = [](const ParametroLido& p) { return p.definicao.padrao; };

  confere("company 1's row", [&](const ParametroLido& p) {
    return p.definicao.tipo == TTipoParametro::Chave ? 1.0 : 100.0 + double(&p - kParametrosLidos);
  });
  // The company is chosen with the keyboard: its row is read from then on.
  f->cbEmpresa->setFocus();
  QTest::keyClick(f->cbEmpresa, Qt::Key_Down);
  ASSERT_EQ(f->cbEmpresa->ItemIndex(), 1);
  confere("company 2's row: a switch at 2 is off, an identifier without a value is its default", padrao);
  Exec(QStringLiteral("DELETE FROM KESTO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
  QTest::keyClick(f->cbEmpresa, Qt::Key_Up);
  ASSERT_EQ(f->cbEmpresa->ItemIndex(), 0);
  confere("company 1 without a row", padrao);
  for (const ParametroLido& p : kParametrosLidos) EXPECT_EQ(p.le(nullptr), p.definicao.padrao) << "without the list form";
}

}  // namespace
