// The exception dialog as the application's exception handler once the host's
// handshake ran: ordinary errors, accounting errors with and without
// inconsistencies, and a translation that fails.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWidget>

#include "platform/ui/NumEdit.h"
#include "framework/U_Erro.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "host/Library.h"
#include "platform/engine/Routines.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace {

// Throws exceptions the way an event handler would and checks which window answers, what it shows
// and what remains in the accounting tables. A test first scripts its answers in a ScriptedUi,
// then raises the error; the dialog opens and is answered while the raise is still running, so
// captured values can be checked right after it. The path taken depends on the message: the marker
// CTB_ONLINE leads to the inconsistency form, other text to TF_Erro. Routine replacements and
// failures are set before the raise, since the translation runs inside it.
const QString kRaw = QStringLiteral("ORA-20001: Caixa 00012345 já recebida nesta recepção\nORA-06512: at line 4");

class ErroTest : public ::testing::Test {
 protected:
  // The order matters: the library is loaded before it receives the session, and the company row
  // exists before SET_EMPRESA selects it.
  void SetUp() override {
    library::Load();
    library::DBSync(erp.session.get());
    erp.session->Execute("INSERT INTO KESTO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Quorvane Ltda')");
    erp.session->Execute("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;");
    // The fixed clock gives the accounting form its period, 15/03/2024 at both ends.
    erp.db->SetNow(EncodeDateTime(2024, 3, 15, 9, 30, 0, 0));
  }
  // Runs before the fixture's members are destroyed, so the library exits while the session it was
  // handed still exists.
  void TearDown() override { library::LibExit(); }
  // An error escaping an event handler, as a click would raise it.
  void Raise(const QString& message) {
    // RunEvent passes the exception to the application's handler, so it does not leave the test
    // body.
    Application().RunEvent(&Application(), [&] { throw Exception(message); });
  }
  // The table name is joined into the statement because a name cannot be bound; pass fixed names
  // only.
  int Count(const char* table) const {
    return erp.session->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + table).rows[0][0].AsInteger();
  }
  // Row i is dated i days back, so a higher number means an older error. For i = 3 the key is
  // NF-3, the document 0003 and the date three days before SYSDATE.
  void QueueAccountingErrors(int n) const {
    for (int i = 1; i <= n; ++i)
      erp.session->Execute(
          "INSERT INTO KESTO_FIS.ERRO_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
          "VALUES (1, SYSDATE - :1, 'NF-' || :1, 'NFE', '000' || :1, :2)",
          {{"1", i}, {"2", QStringLiteral("Conta contábil não parametrizada para o CFOP 1.101 do item %1: a "
                                           "contabilização on-line do documento não pôde ser concluída e foi "
                                           "registrada como inconsistência para revisão do setor fiscal.")
                               .arg(i)}});
  }
  QString Artifact(const QString& name) const {
    QDir().mkpath(testsupport::ArtifactDir());
    return testsupport::ArtifactDir() + "/" + name;
  }

  testsupport::ErpTestDatabase erp;
};

TEST_F(ErroTest, AnOrdinaryErrorShowsTheDatabasesWordsAndKeepsTheRawMessage) {
  ScriptedUi script;
  QString copied;
  script.ExpectForm("TF_Erro", [&](TForm& f) {
    auto& dlg = static_cast<TF_Erro&>(f);
    // Of kRaw, the user sees neither the "ORA-20001: " prefix nor the ORA-06512 line; both survive
    // in sMensagemTecnica.
    EXPECT_EQ(dlg.Memo1->Text(), "Caixa 00012345 já recebida nesta recepção");
    EXPECT_EQ(dlg.sMensagemTecnica, kRaw);
    EXPECT_TRUE(dlg.Memo1->ReadOnly());
    EXPECT_EQ(dlg.Memo1->PopupMenu, dlg.PopupMenu1);
    SavePicture(&dlg, Artifact("TF_Erro.png"));
    dlg.Copiarinformaestcnicas1->Click();
    copied = Clipboard().AsText();
    ASSERT_TRUE(ui::UserClick(dlg.SpeedButton1));
  }).Text("Caixa 00012345 já recebida nesta recepção");
  Raise(kRaw);
  // CR LF between the parts; the raw message keeps its own line breaks.
  EXPECT_EQ(copied, QStringLiteral("****** Mensagem Exibida ******\r\nCaixa 00012345 já recebida nesta recepção\r\n\r\n"
                                   "****** Mensagem Técnica ******\r\n") +
                        kRaw);
  EXPECT_EQ(script.Shown(ui::ShownKind::Form).value(0).answer, mrOk);
}

TEST_F(ErroTest, CopyOfATwoLineTranslationHasSixLines) {
  // A translation of two lines for a raw message of one. On the server the
  // translation is the server's own function: its body is replaced there, as
  // a plant's administrator installs a new one.
  auto& registry = engine::RoutineRegistry::Instance();
  // Held by value, so the definition survives the replacement below and can be registered again at
  // the end.
  const engine::RoutineDef original =
      registry.At(registry.Resolve({"KESTO", "PKG_ERRO", "MENSAGEM_ERRO"}, "KESTO"));
  if (erp.Storage() == testsupport::ErpStorage::Server) {
    erp.RunOnServer(QStringLiteral(
        "CREATE OR REPLACE FUNCTION \"KESTO\".\"PKG_ERRO.MENSAGEM_ERRO\"(text) RETURNS text LANGUAGE sql "
        "AS $$ SELECT 'Peso fora da faixa' || chr(10) || 'permitida para o produto' $$"));
  } else {
    // Starting from a copy keeps the routine's name and signature; only the body differs.
    engine::RoutineDef twoLines = original;
    twoLines.body = [](engine::Session&, std::vector<Variant>&) {
      return Variant("Peso fora da faixa\npermitida para o produto");
    };
    registry.Register(twoLines);
  }
  ScriptedUi script;
  QStringList copied;
  script.ExpectForm("TF_Erro", [&](TForm& f) {
    auto& dlg = static_cast<TF_Erro&>(f);
    dlg.Copiarinformaestcnicas1->Click();
    // Splitting at CR LF also checks the line breaks: a bare LF left in the translation would keep
    // its two lines in one item, giving five items where six are expected.
    copied = Clipboard().AsText().split(QStringLiteral("\r\n"));
    dlg.Fechar1->Click();
  });
  Raise("ORA-20003: PESO_FORA_DA_FAIXA");
  // The registry is a shared instance, so the replaced body would otherwise reach later tests.
  registry.Register(original);
  EXPECT_EQ(copied, (QStringList{"****** Mensagem Exibida ******", "Peso fora da faixa", "permitida para o produto", "",
                                 "****** Mensagem Técnica ******", "ORA-20003: PESO_FORA_DA_FAIXA"}));
}

TEST_F(ErroTest, TheMarkerInLowerCaseIsAnOrdinaryError) {
  // The queued row is the probe: the accounting path empties this table, so a count still at 1
  // shows that path was not taken.
  QueueAccountingErrors(1);
  ScriptedUi script;
  script.ExpectForm("TF_Erro", mrOk).Text("falha ctb_online no lote 7");
  Raise("falha ctb_online no lote 7");
  EXPECT_EQ(Count("KESTO_FIS.ERRO_CONTABILIZACAO"), 1) << "nothing was recorded";
}

TEST_F(ErroTest, AFailingTranslationStillShowsTheOriginalMessage) {
  const struct {
    const char* what;
    std::function<void()> breakIt;
  } cases[] = {
      {"the translation routine fails",
       [this] { erp.db->SetRoutineFailure("KESTO.PKG_ERRO.MENSAGEM_ERRO", "ORA-04068: existing state of packages has been discarded"); }},
      {"the connection is gone", [] { library::DBSync(nullptr); }},
  };
  // The order counts: the first case needs a live connection, which the second takes away.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.breakIt();
    } catch (const Exception&) {
      // A refused handle leaves Data_Base without a connection: that is the point.
    }
    ScriptedUi script;
    // Set on each pass, so the raise reaches Translate whatever handler breakIt left in place.
    Application().OnException = [](TObject* s, const Exception& e) { F_Erro->Translate(s, e); };
    script.ExpectForm("TF_Erro", [&](TForm& f) {
      auto& dlg = static_cast<TF_Erro&>(f);
      // With no translation the whole raw text is shown, ORA codes included. The memo holds CR LF
      // breaks, while the technical message keeps its single LF.
      EXPECT_EQ(dlg.Memo1->Text(), QString(kRaw).replace(u'\n', QStringLiteral("\r\n")));
      EXPECT_EQ(dlg.sMensagemTecnica, kRaw);
      dlg.SetModalResult(mrOk);
    });
    Raise(kRaw);
  }
  erp.db->SetRoutineFailure("KESTO.PKG_ERRO.MENSAGEM_ERRO", "");
}

TEST_F(ErroTest, AnAccountingErrorListsTheInconsistenciesAndClearsThem) {
  QueueAccountingErrors(3);
  ScriptedUi script;
  script.ExpectForm("TF_ProcessarContabilizacaoInconsistencia", [&](TForm& f) {
    auto& form = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
    EXPECT_EQ(form.Caption(), "Inconsistências Contábeis");
    EXPECT_EQ(form.cxGrid1->RowCount(), 3);
    EXPECT_EQ(form.cxGrid1->SummaryText(0), "Total: 3");
    QStringList titles;
    for (int i = 0; i < form.cxGrid1->ColumnCount(); ++i) titles << form.cxGrid1->Columns(i)->TitleText();
    EXPECT_EQ(titles, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // Oldest first: the third error is three days old.
    EXPECT_EQ(form.cxGrid1->RowValue(0, "CHAVE").AsString(), "NF-3");
    // The company was inserted in mixed case; the form holds its name in capitals.
    EXPECT_EQ(form.sEmpresaContabil, "FRIGORÍFICO QUORVANE LTDA");
    // The period comes from the current day, not from the rows, which lie one to three days
    // earlier.
    EXPECT_EQ(form.sPeriodoContabil, "15/03/2024 a 15/03/2024");
    SavePicture(&form, Artifact("TF_ProcessarContabilizacaoInconsistencia.png"));

    const TReportDocument doc = form.Relatorio->Prepare();
    // A failure here leaves only this callback, before page 0 is read.
    ASSERT_GE(doc.PageCount(), 1);
    const QString page = doc.PageText(0);
    // "setor fiscal." ends the long error description, so finding it shows the text was printed to
    // its end.
    for (const char* text : {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORÍFICO QUORVANE LTDA",
                             "Período:", "15/03/2024 a 15/03/2024", "Espécie", "Documento", "Descrição", "Chave",
                             "Kesto - Sistemas Corporativos - RB", "Emissão:", "Pag.:", "NF-1", "setor fiscal."})
      EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    RenderReportPage(doc.Pages[0], 110).save(Artifact("Relacao_Inconsistencias_Contabilizacao.png"));
    ui::PressKey(&form, Qt::Key_Escape);
  });
  Raise("ORA-20500: CTB_ONLINE - falha na contabilização da nota 0001");
  // Closing the form with Escape leaves both tables empty: the recorded inconsistencies and the
  // queued errors.
  EXPECT_EQ(Count("KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  EXPECT_EQ(Count("KESTO_FIS.ERRO_CONTABILIZACAO"), 0);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message).isEmpty()) << "the error dialog itself is not shown";
}

TEST_F(ErroTest, AnAccountingErrorWithoutInconsistenciesShowsNothing) {
  ScriptedUi script;
  Raise("CTB_ONLINE");
  // Shown without a kind covers forms and messages alike.
  EXPECT_TRUE(script.Shown().isEmpty());
  EXPECT_EQ(Count("KESTO_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
}

TEST_F(ErroTest, ARecordingFailureShowsTheAccountingErrorAndThenTheFailure) {
  erp.db->SetRoutineFailure("KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                            "ORA-00054: resource busy and acquire with NOWAIT specified");
  ScriptedUi script;
  // When recording fails, the user gets two windows: the accounting error in the usual dialog,
  // then the database's reason as a plain message.
  script.ExpectForm("TF_Erro", mrOk).Text("Falha CTB_ONLINE na nota 12");
  script.ExpectMessage(mrOk).Containing("ORA-00054");
  Raise("Falha CTB_ONLINE na nota 12");
  erp.db->SetRoutineFailure("KESTO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "");
}

TEST_F(ErroTest, TheNumericEditReportsThroughTheDialog) {
  QWidget window;
  // The window owns the edit as its parent and deletes it.
  auto* edit = new TNumEdit(&window);
  edit->OnKeyPress = [](QObject*, QChar&) { throw Exception(QStringLiteral("Quantidade inválida para a caixa")); };
  window.show();
  ScriptedUi script;
  script.ExpectForm("TF_Erro", mrOk).Text("Quantidade inválida para a caixa");
  // Raise is not used here: the exception starts in a real key event, so the edit itself has to
  // bring it to the application's handler.
  QTest::keyClick(edit, Qt::Key_1);
}

}  // namespace
