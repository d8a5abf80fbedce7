// Closing a reception and undoing the closing from the list's close button:
// the open pallets, the inconsistency history, the labels, the outside ERP's
// procedure registered in the engine, the webhook API as a real HTTP server
// with the webhook's own connection and its log, and what the header holds
// after every way the closing can end.

#include <optional>

#include "platform/rtl/Paths.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "tests/reception/ClosingFixture.h"

namespace {

using receptiontest::ClosingTest;
using testsupport::ScriptedReply;

const QString kConfirmaEncerramento = QStringLiteral("Confirma encerramento ?");
const QString kConfirmaDesfazer = QStringLiteral("Confirma desfazer encerramento ?");
// The text names 901 twice, so the expected list keeps repeats. 903 isn't in it because the
// fixture already holds that pallet at C.
const QString kPallets130 = QStringLiteral(
    "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: 901, 901, 902.\r\n\r\nDeseja encerrá-los agora ?");
const QString kPallets131 = QStringLiteral(
    "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: 904.\r\n\r\nDeseja encerrá-los agora ?");
// The fields follow the column order of Carimbos: closing date, closing user, undo date, undo
// user, printed mark. The literal 10:00 holds only while the tests run on a fixed clock.
const QString kEncerrada = QStringLiteral("15/03/2024 10:00|QUORVANE|<null>|<null>|0");
const QString kAberta = QStringLiteral("<null>|<null>|<null>|<null>|0");
const char* const kOk = R"({"status":"OK","message":"Recebido"})";

// The query takes in all pallets and not just those of one reception, so a closing that touched a
// foreign pallet would show up as well.
QString SituacaoPallets() {
  return QStringLiteral("SELECT ID_PALLET, SITUACAO FROM KESTO_PCP.PALLET ORDER BY ID_PALLET");
}

// Runs one header through closing and undo in a single test, because the undo needs what the
// closing left behind: the stamps, the changed button caption and the first entries in both logs.
TEST_F(ClosingTest, AClosingWithTheOutsideErpAndTheWebhookStampsTellsBothAndLogsThenTheUndoDoesTheSame) {
  RegistraErpExterno();
  RegistraWebhook();
  // Both replies are queued up front: the closing uses the first and the undo the second.
  peer.Script({ScriptedReply(200, kOk), ScriptedReply(200, kOk)});
  TF_Recepcao_Produto* f = AbreLista();
  // Closed receptions must be listed, or 130 would drop out of the list once it is stamped and the
  // second click would have no row to undo.
  f->cbRecepcaoEncerrada->SetChecked(true);
  VaiPara(130);
  // Answers are queued before the click because the dialogs open while UserClick is still running.
  // Their order matters: first the confirmation, then the question about open pallets.
  script->ExpectMessage(mrYes).Text(kConfirmaEncerramento).Icon(ui::MsgIcon::Question);
  script->ExpectMessage(mrYes).Text(kPallets130);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));

  EXPECT_EQ(Carimbos(130), kEncerrada);
  EXPECT_EQ(Linhas(SituacaoPallets()),
            (QStringList{QStringLiteral("901|C"), QStringLiteral("902|C"), QStringLiteral("903|C"), QStringLiteral("904|I")}));
  EXPECT_EQ(ChamadasErpExterno(), QStringList{QStringLiteral("130|I")});
  // ASSERT rather than EXPECT, since LastRequest below has nothing to show if no request came in.
  ASSERT_EQ(peer.RequestCount(), 1);
  const std::string corpo = peer.LastRequest().body;
  EXPECT_EQ(peer.LastRequest().method, "POST");
  // The body is searched for fragments, so other fields may come and go. Key order and spacing
  // within a fragment still count.
  EXPECT_NE(corpo.find(R"("operacao":"insert","id_integracao":130)"), std::string::npos) << corpo;
  EXPECT_NE(corpo.find(R"({"codigo_produto":"10101","quantidade":2,"peso":41})"), std::string::npos) << corpo;
  // The webhook's "insert" is logged as INCLUSÃO, with the reception's id as the key. Comparing
  // the whole list also proves that one row was written and no more.
  EXPECT_EQ(Linhas(QStringLiteral("SELECT IDENTIFICADOR, CHAVE, SITUACAO FROM KESTO_MAT.INTEGRACAO_LOG")),
            QStringList{QStringLiteral("INCLUSÃO|130|Integração Concluida")});
  EXPECT_TRUE(Linhas(QStringLiteral("SELECT * FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 130"))
                  .isEmpty())
      << "every box came as expected";
  // The list read again, on the same header, which now offers the undo.
  EXPECT_EQ(Campo("ID_RECEPCAO_PRODUTO")->AsInteger(), 130);
  // These check the form's own dataset after the closing, where Carimbos checked the stored row.
  // Both must agree and nothing may be left pending.
  EXPECT_FALSE(Campo("Data Encerramento")->IsNull());
  EXPECT_FALSE(lista->MainTable->UpdatesPending());
  EXPECT_EQ(f->B_Encerra->Caption(), QStringLiteral("Desfaz En&cerrar"));

  script->ExpectMessage(mrYes).Text(kConfirmaDesfazer);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  // The undo empties the closing pair and fills the undo pair, so the two pairs are not filled at
  // the same time here.
  EXPECT_EQ(Carimbos(130), QStringLiteral("<null>|<null>|15/03/2024 10:00|QUORVANE|0"));
  // The closing's row is still there: the undo adds "130|D" after "130|I" and doesn't erase it.
  EXPECT_EQ(ChamadasErpExterno(), (QStringList{QStringLiteral("130|I"), QStringLiteral("130|D")}));
  ASSERT_EQ(peer.RequestCount(), 2);
  // The undo is sent as a POST too; the difference lies in the "operacao" field of the body.
  EXPECT_EQ(peer.LastRequest().method, "POST");
  EXPECT_NE(peer.LastRequest().body.find(R"("operacao":"delete","id_integracao":130)"), std::string::npos);
  EXPECT_EQ(Linhas(QStringLiteral("SELECT IDENTIFICADOR, CHAVE FROM KESTO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")),
            (QStringList{QStringLiteral("INCLUSÃO|130"), QStringLiteral("EXCLUSÃO|130")}));
  EXPECT_EQ(f->B_Encerra->Caption(), QStringLiteral("En&cerrar"));
}

// What ends a closing before anything is stamped, and what each way leaves.
TEST_F(ClosingTest, TheStepsBeforeTheStampEndTheClosingAndLeaveTheHeaderOpen) {
  // The webhook is left out on purpose, so the ERP log alone shows whether anyone was told.
  RegistraErpExterno();
  struct Caso {
    const char* what;
    int id;
    // An empty prepara or respostas is allowed and skipped in the loop.
    std::function<void()> prepara;
    std::function<void(ScriptedUi&)> respostas;  // after "Confirma encerramento ?" answered Yes
    bool encerrada;
    QStringList chamadas;  // of the outside ERP
    QStringList pallets;   // their situations afterwards
  };
  // This is both the starting state and the expected end of all the cases. Even the closings that
  // succeed leave it alone, as they ask no pallet question.
  const QStringList abertos{QStringLiteral("901|I"), QStringLiteral("902|I"), QStringLiteral("903|C"),
                            QStringLiteral("904|I")};
  const QString etiquetas =
      QStringLiteral("Operação não permitida! Existem existe(m) etiqueta(s) incompleta(s) para esta Recepção. Verifique!");
  // Sets both flags on each call, so a case doesn't depend on what the one before left. The values
  // are pasted into the SQL unquoted, which lets "NULL" become a real null. The returned lambda
  // copies the two pointers; they point to string literals and so outlive this call.
  auto rotulo = [this](const char* produtoFlag, const char* incompleta) {
    return [=, this] {
      Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET UTILIZA_ATUALIZACAO_ETQ_RECP = %1 WHERE SEQUENCIAL_PRODUTO = 104")
               .arg(QLatin1String(produtoFlag)));
      Exec(QStringLiteral("UPDATE KESTO_VEN.ITEM_RECEPCAO_PRODUTO SET INCOMPLETA = %1 WHERE ID_ITEM_RECEPCAO_PRODUTO = 1331")
               .arg(QLatin1String(incompleta)));
    };
  };
  // For 133 the closing is refused only when both flags are 1. The pairs 0/1, NULL/1 and 1/NULL
  // let it through, which shows that a null counts as 0 on either side.
  const Caso casos[] = {
      {"open pallets declined: nothing changes", 130, nullptr,
       [](ScriptedUi& s) { s.ExpectMessage(mrNo).Text(kPallets130); }, false, {}, abertos},
      {"the label of a box of a product updated at reception is incomplete", 133, rotulo("1", "1"),
       [&](ScriptedUi& s) { s.ExpectMessage(mrOk).Text(etiquetas).Icon(ui::MsgIcon::Warning); }, false, {}, abertos},
      {"an incomplete label of a product not updated at reception", 133, rotulo("0", "1"), nullptr, true,
       {QStringLiteral("133|I")}, abertos},
      {"a product's unset flag reads 0", 133, rotulo("NULL", "1"), nullptr, true, {QStringLiteral("133|I")}, abertos},
      {"a box's unset mark reads 0", 133, rotulo("1", "NULL"), nullptr, true, {QStringLiteral("133|I")}, abertos},
      {"the outside ERP refuses: nothing is stored", 130,
       [this] {
         // The failure is set on the database, so the procedure refuses when the closing calls it.
         // The loop clears it again before the next case.
         erp.db->SetRoutineFailure(QString::fromLatin1(receptiontest::kProcedimentoErpExterno),
                                     QStringLiteral("ORA-20100: Filial sem cadastro no ERP"));
       },
       [](ScriptedUi& s) {
         // The clerk agrees to close the pallets before the ERP refuses, and yet the case expects
         // them open: the refusal must take the pallets back along with the stamp.
         s.ExpectMessage(mrYes).Text(kPallets130);
         s.ExpectMessage(mrOk).Text(QStringLiteral("ORA-20100: Filial sem cadastro no ERP")).Title(QStringLiteral(".:: Informação ::."));
       },
       false, {}, abertos},
      {"a header the validation refuses is never announced", 132,
       [this] { Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET CODIGO_ALMOXARIFADO = NULL WHERE ID_RECEPCAO_PRODUTO = 132")); },
       [](ScriptedUi& s) {
         // No ERP call is expected here, so validation has to come before the procedure is run.
         s.ExpectMessage(mrOk).Text(QStringLiteral("O campo Almoxarifado é obrigatório. Verifique!")).Icon(ui::MsgIcon::Error);
       },
       false, {}, abertos},
      {"an order reception builds no history", 132, nullptr, nullptr, true, {QStringLiteral("132|I")}, abertos},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    // Each case opens its own list after its data is in place. On the first pass there is no list
    // yet to free.
    if (lista) lista->Free();
    // 903 is left out because its expected state is C throughout.
    Exec(QStringLiteral("UPDATE KESTO_PCP.PALLET SET SITUACAO = 'I' WHERE ID_PALLET IN (901, 902, 904)"));
    // Undoes what earlier cases stored: the stamps of those that closed, and the warehouse that
    // the validation case sets to null.
    Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL, "
                        "CODIGO_ALMOXARIFADO = 1 WHERE ID_RECEPCAO_PRODUTO BETWEEN 130 AND 133"));
    Exec(QStringLiteral("DELETE FROM KESTO.LOG_LEITURA_ETIQUETA"));
    // This must come before prepara, which may set a failure of its own.
    erp.db->SetRoutineFailure(QString::fromLatin1(receptiontest::kProcedimentoErpExterno), QString());
    if (c.prepara) c.prepara();
    TF_Recepcao_Produto* f = AbreLista();
    VaiPara(c.id);
    // The confirmation comes first in all cases, so it is queued here and the case adds only what
    // follows it.
    script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
    if (c.respostas) c.respostas(*script);
    ASSERT_TRUE(ui::UserClick(f->B_Encerra));
    // Zero pending means that each queued dialog really appeared; a step that was skipped would
    // leave its message waiting.
    EXPECT_EQ(script->PendingExpectations(), 0);
    // Only the closing date and user are compared, by prefix. An open header starts with "<null>",
    // so it can't match.
    EXPECT_EQ(Carimbos(c.id).startsWith(QStringLiteral("15/03/2024 10:00|QUORVANE")), c.encerrada) << Carimbos(c.id).toStdString();
    EXPECT_EQ(ChamadasErpExterno(), c.chamadas);
    EXPECT_EQ(Linhas(SituacaoPallets()), c.pallets);
    EXPECT_FALSE(f->MainTable->UpdatesPending());
    EXPECT_EQ(f->MainTable->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(Linhas(QStringLiteral("SELECT * FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                           .arg(c.id))
                    .isEmpty());
    if (!c.encerrada) {
      // Looked up again only for headers left open. A closed one is no longer in this list, which
      // doesn't show closed receptions.
      VaiPara(c.id);
      EXPECT_TRUE(Campo("Data Encerramento")->IsNull());
    }
  }
}

// Unjustified history shows the inconsistency form; closed with rows still
// unjustified, the closing ends without a word; justified there, it goes on.
TEST_F(ClosingTest, AShippingListWithUnjustifiedHistoryShowsItAndClosesOnlyOnceAllIsJustified) {
  TF_Recepcao_Produto* f = AbreLista();
  VaiPara(131);
  script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
  script->ExpectMessage(mrYes).Text(kPallets131);
  // Filled by the callback while the click is still running, then checked once the click has
  // returned.
  int linhas = 0;
  script->ExpectForm<TF_Recepcao_Produto_Inconsistencias>([&](TF_Recepcao_Produto_Inconsistencias& h) {
    linhas = h.Q_HistoricoRecepcaoProduto->RecordCount();
    // Leaves the form without justifying anything, which is what must stop the closing.
    ui::UserClick(h.B_Sair);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  // Checked outside the callback: had the form never opened, the count would still be 0 and fail
  // here.
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(Carimbos(131), kAberta);
  // The two kinds of row fill opposite columns. A box that was announced but didn't come has no
  // item and points to entry 21; a box that came unannounced has item 1312 and no entry.
  EXPECT_EQ(Linhas(QStringLiteral("SELECT ID_ITEM_RECEPCAO_PRODUTO, ID_CONSISTENCIA_ITEM_RECEPCAO, JUSTIFICADO FROM "
                                  "KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 131 "
                                  "ORDER BY ID_HISTORICO_RECEPCAO_PRODUTO")),
            (QStringList{QStringLiteral("<null>|21|0"), QStringLiteral("1312|<null>|0")}))
      << "the box missing and the box nobody sent";
  EXPECT_EQ(Linhas(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 904")), QStringList{"I"})
      << "a closing that ends unfinished closes no pallet";

  // Again: the history is built anew (no row twice), justified on the form,
  // and the closing goes on.
  script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
  // The question comes up again because the first attempt left 904 open.
  script->ExpectMessage(mrYes).Text(kPallets131);
  script->ExpectForm<TF_Recepcao_Produto_Inconsistencias>([&](TF_Recepcao_Produto_Inconsistencias& h) {
    // Still 2 and not 4, although this is the second time the history is built.
    EXPECT_EQ(h.Q_HistoricoRecepcaoProduto->RecordCount(), 2);
    receptiontest::JustificaTudoEFecha(h, *script, QStringLiteral("Caixa trocada na expedição"));
  });
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Carimbos(131), kEncerrada);
  // The aggregates fold the history into one line. The count of 2 shows that both rows were
  // justified, not just the one the clerk stood on.
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*), MIN(JUSTIFICATIVA), MAX(TO_CHAR(DATA_JUSTIFICATIVA, 'DD/MM/YYYY')) FROM "
                                  "KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 131 AND JUSTIFICADO = 1")),
            QStringList{QStringLiteral("2|Caixa trocada na expedição|15/03/2024")});
  EXPECT_EQ(Linhas(QStringLiteral("SELECT SITUACAO FROM KESTO_PCP.PALLET WHERE ID_PALLET = 904")), QStringList{"C"});
}

// A box another station records while the clerk justifies the history: the
// closing, which the clerk let close the open pallets, is refused at its
// apply, and every pallet is as it was before the closing.
TEST_F(ClosingTest, AClosingRefusedBecauseBoxesArrivedLeavesEveryPalletAsItWas) {
  const QStringList antes = Linhas(SituacaoPallets());
  // Guards the test itself: with 904 already closed, the final comparison would pass without
  // proving anything.
  ASSERT_TRUE(antes.contains(QStringLiteral("904|I")));
  TF_Recepcao_Produto* f = AbreLista();
  VaiPara(131);
  script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
  script->ExpectMessage(mrYes).Text(kPallets131);
  script->ExpectForm<TF_Recepcao_Produto_Inconsistencias>([&](TF_Recepcao_Produto_Inconsistencias& h) {
    // Plays the other station. The insert happens inside the form's callback, that is after the
    // history was built and before the closing is applied, which is the gap this test is about.
    auto outra = erp.Connect();
    outra->Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                                  "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, ID_PALLET) "
                                  "VALUES (99131, 131, 104, '77700001001', 1, 20, 904)"));
    outra->Close();
    receptiontest::JustificaTudoEFecha(h, *script, QStringLiteral("Caixa trocada na expedição"));
    // Queued last and from inside the callback, since the warning can appear only after the form
    // has closed.
    script->ExpectMessage(mrOk)
        .Text(QStringLiteral("Caixas foram recebidas durante o encerramento.\rEncerre a recepção novamente."))
        .Icon(ui::MsgIcon::Warning);
  });
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Carimbos(131), kAberta);
  // Compares the full list with the one taken at the start, so a pallet left half closed or
  // wrongly reopened would show.
  EXPECT_EQ(Linhas(SituacaoPallets()), antes);
}

// A failure at or after the post takes the pending change back: reopening the
// list shows the header as stored.
TEST_F(ClosingTest, AWebhookOrApplyFailureTakesThePendingStampBack) {
  const QString erroWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");
  struct Caso {
    const char* what;
    // Empty for the closed port, where no server is there to answer.
    std::optional<ScriptedReply> resposta;
    bool portaFechada;
    const char* causa;
  };
  // The delayed reply carries a valid OK body, so only its lateness can make it fail. Its 20
  // seconds must stay longer than the timeout set below.
  const Caso casos[] = {
      {"a status other than OK", ScriptedReply(200, R"({"status":"ERRO","message":"Produto 10205 sem cadastro"})"), false,
       "Produto 10205 sem cadastro"},
      {"a reply slower than webhook/read_timeout",
       ScriptedReply(200, kOk).Delayed(std::chrono::seconds(20)), false, "Socket Error # 10060\r\nConnection timed out."},
      {"a closed port", std::nullopt, true, "Socket Error # 10061\r\nConnection refused."},
  };
  RegistraErpExterno();
  LibrarySettings::Set(QStringLiteral("webhook/read_timeout"), QStringLiteral("300"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.what);
    // The resource goes before the API it refers to. Both are inserted under fixed ids, so the
    // rows of the previous case have to go first; the ERP's rows 1 and 11 stay.
    Exec(QStringLiteral("DELETE FROM KESTO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 21"));
    Exec(QStringLiteral("DELETE FROM KESTO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 2"));
    RegistraWebhook(c.portaFechada ? QStringLiteral("http://127.0.0.1:%1").arg(testsupport::ClosedPort()) : QString());
    if (c.resposta) peer.Script(*c.resposta);
    if (lista) lista->Free();
    TF_Recepcao_Produto* f = AbreLista();
    // 132 raises no pallet question, so the error follows straight after the confirmation.
    VaiPara(132);
    script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
    script->ExpectMessage(mrOk).Text(erroWebhook + QString::fromUtf8(c.causa)).Icon(ui::MsgIcon::Error);
    ASSERT_TRUE(ui::UserClick(f->B_Encerra));
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_FALSE(f->MainTable->UpdatesPending());
    EXPECT_TRUE(Campo("Data Encerramento")->IsNull());
    EXPECT_EQ(Carimbos(132), kAberta);
    // Reads the list from the database again, to catch a stamp that was undone on screen but
    // stored after all, or the reverse.
    ui::UserClick(f->B_Localiza);
    VaiPara(132);
    EXPECT_TRUE(Campo("Data Encerramento")->IsNull()) << "open after the list is read again";
  }
  // One row for each of the three cases, as this loop doesn't empty the log. The ERP's row
  // survives although the header's stamp was taken back.
  EXPECT_EQ(ChamadasErpExterno(), (QStringList{QStringLiteral("132|I"), QStringLiteral("132|I"), QStringLiteral("132|I")}))
      << "the outside ERP, told before the webhook, stays told";

  // Another station closed the header since the list was read: one warning
  // that says so, nobody told, and the list read again as stored.
  Exec(QStringLiteral("DELETE FROM KESTO_MAT.INTEGRACAO_RECURSO"));
  Exec(QStringLiteral("DELETE FROM KESTO_MAT.INTEGRACAO_API"));
  // The order matters: the list must already stand on 130, read as open, when the update below
  // closes it behind the form's back.
  VaiPara(130);
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET DATA_ENCERRAMENTO = TO_DATE('15/03/2024 09:55', 'DD/MM/YYYY HH24:MI'), "
                      "USUARIO_ENCERRAMENTO = 'OUTRA' WHERE ID_RECEPCAO_PRODUTO = 130"));
  script->ExpectMessage(mrYes).Text(kConfirmaEncerramento);
  // The pallets are still asked about, so the foreign closing is noticed only after that answer.
  script->ExpectMessage(mrYes).Text(kPallets130);
  script->ExpectMessage(mrOk).Text(QStringLiteral("Recepção já encerrada por outra estação!")).Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(lista->B_Encerra));
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_FALSE(lista->MainTable->UpdatesPending());
  EXPECT_FALSE(lista->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 130)) << "read again: no longer open";
  // The stamp of 09:55 by the other user must survive; 10:00 here would mean that the late closing
  // had overwritten it.
  EXPECT_EQ(Carimbos(130), QStringLiteral("15/03/2024 09:55|OUTRA|<null>|<null>|0"));
}

TEST_F(ClosingTest, UndoingAClosing) {
  TF_Recepcao_Produto* f = AbreLista(3);
  f->cbRecepcaoEncerrada->SetChecked(true);

  // A purchase whose entry invoice is closed stays closed.
  VaiPara(135);
  // The refusal comes after the clerk has confirmed, so two dialogs are expected.
  script->ExpectMessage(mrYes).Text(kConfirmaDesfazer);
  script->ExpectMessage(mrOk)
      .Text(QStringLiteral("Não é possível desfazer o Encerramento, pois a Nota de Entrada já esta Fechada!"))
      .Icon(ui::MsgIcon::Warning);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(Carimbos(135), QStringLiteral("15/03/2024 08:00|QUORVANE|<null>|<null>|1"));

  // A printed transfer with unjustified history: undone, the printed mark
  // back to 0 and the row blue.
  f->rgTipoRecepcao->SetItemIndex(0);
  // Written before the list is searched again, so that the form reads the header as printed.
  Exec(QStringLiteral("UPDATE KESTO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = 1 WHERE ID_RECEPCAO_PRODUTO = 102"));
  ui::UserClick(f->B_Localiza);
  VaiPara(102);
  script->ExpectMessage(mrNo).Text(kConfirmaDesfazer);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  // The printed mark is still 1, so it is reset by the undo itself and not by merely asking.
  EXPECT_EQ(Carimbos(102), QStringLiteral("15/03/2024 09:00|QUORVANE|<null>|<null>|1")) << "No changes nothing";
  script->ExpectMessage(mrYes).Text(kConfirmaDesfazer);
  ASSERT_TRUE(ui::UserClick(f->B_Encerra));
  EXPECT_EQ(Carimbos(102), QStringLiteral("<null>|<null>|15/03/2024 10:00|QUORVANE|0"));
  EXPECT_EQ(Campo("IMPRESSO")->AsInteger(), 0);
  // The undo leaves the history in place: both unjustified rows are still there.
  EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 102 "
                                  "AND JUSTIFICADO = 0")),
            QStringList{"2"});
  // Record numbers start at 1 and grid rows at 0, so record 1 is drawn in row 0.
  EXPECT_EQ(f->DBGrid1->CellStyle(f->MainTable->RecNo() - 1, 0).FontColor, clBlue);
}

}  // namespace
