// The host's print flow, driven through its form's buttons as a person does:
// an entry point's routine (a stand-in put in its place) finds key list 0,
// the document's fields and its report opened with the entry's page profile;
// its text reaches the preview or the printer, and a routine that fails or
// aborts leaves nothing to see.

#include <gtest/gtest.h>

#include <memory>

#include "host/PrintForwarding.h"
#include "platform/print/ReportOutput.h"
#include "printing/FormularioCertificado.h"
#include "printing/PrintingFixture.h"
#include "support/CupsTestServer.h"
#include "ui/UiTestSupport.h"

namespace {

// What the stand-in routine found, and what it does besides printing its line.
struct Probe {
  std::function<void(TF_CertificadoInspecao&)> action;
  int calls = 0;
  std::vector<qint64> keys;  // key list 0 as "Data_Base" reads it
  int recNo = 0;
  int numeroDocumento = 0, quantidadeRegistros = 0, deslocamento = -1;
  bool diversosAtEntry = true, verificadoAtEntry = true;
  QString primeiroConsignatario, primeiroDestino;
  double totalQuantidade = 0, totalPeso = 0;
  struct Report {
    bool open = false;
    int lines = 0, columns = 0, size = -1;
  } rd1, rd2;
  bool farthestPlaced = false;
};
Probe* probe = nullptr;
// A text the routine tries at the farthest place its layout uses.
int farthestLine = 0, farthestColumn = 0;

const QString kLinha = QStringLiteral("CERTIFICADO DE TESTE");

void ProbeRoutine(void* formVariable) {
  TF_CertificadoInspecao& f = LeFormularioCertificado(formVariable, "ProbeRoutine");
  Probe& p = *probe;
  ++p.calls;
  TQuery keys;
  keys.SQL.SetText(QStringLiteral("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY NUMERO"));
  keys.Open();
  p.keys.clear();
  for (; !keys.Eof(); keys.Next()) p.keys.push_back(keys.Fields(0)->AsInteger());
  p.recNo = f.Q_Relatorio->RecNo();
  p.numeroDocumento = f.NumeroDocumento;
  p.quantidadeRegistros = f.QuantidadeRegistros;
  p.deslocamento = f.DeslocamentoColuna;
  p.diversosAtEntry = f.ImprimeDiversos;
  p.verificadoAtEntry = f.DiversosVerificado;
  p.primeiroConsignatario = f.PrimeiroConsignatario;
  p.primeiroDestino = f.PrimeiroDestino;
  p.totalQuantidade = f.TotalQuantidade;
  p.totalPeso = f.TotalPeso;
  for (auto [report, seen] : {std::pair{f.RDprint1, &p.rd1}, std::pair{f.RDprint2, &p.rd2}})
    *seen = {report->Aberto(), report->TamanhoQteLinhas, report->TamanhoQteColunas, int(report->FonteTamanhoPadrao)};
  TRDprint* on = f.RDprint2->Aberto() ? f.RDprint2 : f.RDprint1;
  on->ImpF(10, 5, clNone, rdTamanho12cpp, kLinha);
  if (farthestLine)
    p.farthestPlaced = on->ImpF(farthestLine, farthestColumn, clNone, rdTamanho12cpp, QStringLiteral("24"));
  f.DeslocamentoColuna = 7;  // the host sets it again for the next document
  if (p.action) p.action(f);
}

class PrintFlowTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    probe = &seen;
    farthestLine = farthestColumn = 0;
    SetPreviewPresenter([this](std::shared_ptr<const TReportDocument> doc, QWidget*) { previews.push_back(doc); });
  }
  void TearDown() override {
    for (std::size_t i = 0; i < library::kPrintEntryPointCount; ++i)
      library::SetPrintRoutine(library::PrintIndex(i), nullptr);
    probe = nullptr;
    PrintingTest::TearDown();
    SetPreviewPresenter({});
  }
  // A form of the entry whose buttons call the routine in the entry's place.
  std::unique_ptr<testsupport::CertificateForm> FormOf(const QString& exportName,
                                                       PrintEntryPointProc routine = &ProbeRoutine) {
    const std::size_t index = hostsim::EntryIndexOf(exportName);
    library::SetPrintRoutine(library::PrintIndex(index), routine);
    auto cf = std::make_unique<testsupport::CertificateForm>(
        erp, exportName, [index](void* v) { library::ForwardPrint(library::PrintIndex(index), v); });
    cf->AnyForm().Show();
    return cf;
  }
  bool Click(testsupport::CertificateForm& cf, bool print = false) {
    auto* bar = dynamic_cast<TBarraCertificado*>(&cf.AnyForm());
    return ui::UserClick(print ? bar->B_Imprime : bar->B_Visualiza);
  }
  std::vector<qint64> Marked() const {
    std::vector<qint64> out;
    for (const auto& row :
         erp.session
             ->Execute(
                 QStringLiteral("SELECT ID_LOTE_ENTRADA FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_DOCUMENTO IS NOT NULL "
                                "ORDER BY ID_LOTE_ENTRADA"))
             .rows)
      out.push_back(row[0].AsInt64());
    return out;
  }

  Probe seen;
  std::vector<std::shared_ptr<const TReportDocument>> previews;
  const QString brensol = QStringLiteral("ex_impressao_certificado_sanitario_brensol");
};

}  // namespace

TEST_F(PrintFlowTest, TheRoutineFindsTheSelectedOrdersAndTheDocumentAndItsTextIsPreviewed) {
  ScriptedUi script;
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {7005, 7004});
  ASSERT_TRUE(Click(*cf));
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.keys, (std::vector<qint64>{7004, 7005}));
  EXPECT_EQ(seen.recNo, 1) << "the report stands on its first row";
  EXPECT_EQ(seen.numeroDocumento, 1);
  EXPECT_EQ(seen.quantidadeRegistros, 2);
  EXPECT_EQ(seen.deslocamento, 0);
  EXPECT_FALSE(seen.diversosAtEntry);
  EXPECT_FALSE(seen.verificadoAtEntry);
  EXPECT_EQ(seen.primeiroConsignatario, "Distribuidora Serra Azul S.A.");
  EXPECT_EQ(seen.primeiroDestino.toStdString(), "Cuiabá - MT");
  EXPECT_DOUBLE_EQ(seen.totalQuantidade, 91);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_TRUE(previews[0]->PageText(0).contains(kLinha)) << previews[0]->PageText(0).toStdString();
  EXPECT_FALSE(cf->Form().RDprint1->Aberto());

  // The next document gets the next number and its own offset.
  ASSERT_TRUE(Click(*cf));
  EXPECT_EQ(seen.numeroDocumento, 2);
  EXPECT_EQ(seen.deslocamento, 0);
  EXPECT_EQ(previews.size(), 2u);
}

TEST_F(PrintFlowTest, EachEntryOpensItsReportWithItsPageProfileAndNothingItPlacesIsRefused) {
  struct Case {
    const char* exportName;
    bool rd1Open, rd2Open;
    int lines, columns, size;
    int farthestLine, farthestColumn;  // 0: nothing to try
  };
  const Case cases[] = {
      {"ex_impressao_certificado_sanitario_brensol", true, false, 50, 156, S17cpp, 50, 150},
      {"ex_impressao_certificado_sanitario_tuvenlar", false, true, 50, 136, S10cpp, 34, 126},
      {"ex_impressao_certificado_sanitario_zelkora", true, false, 44, 136, S17cpp, 35, 129},
      {"ex_impressao_guia_transito_dunvik", false, true, 50, 136, S10cpp, 35, 132},
      // No row of its own: RDprint1 as designed.
      {"ex_ImpressaoGuiaTransitoZelkora", true, false, 44, 136, S17cpp, 0, 0},
  };
  ScriptedUi script;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exportName);
    farthestLine = c.farthestLine;
    farthestColumn = c.farthestColumn;
    auto cf = FormOf(QLatin1String(c.exportName));
    cf->SelectOrders(5003, {7004});
    ASSERT_TRUE(Click(*cf));
    const Probe::Report& on = c.rd2Open ? seen.rd2 : seen.rd1;
    EXPECT_EQ(seen.rd1.open, c.rd1Open);
    EXPECT_EQ(seen.rd2.open, c.rd2Open);
    EXPECT_EQ(on.lines, c.lines);
    EXPECT_EQ(on.columns, c.columns);
    EXPECT_EQ(on.size, c.size);
    if (c.farthestLine) EXPECT_TRUE(seen.farthestPlaced);
  }
}

TEST_F(PrintFlowTest, ARoutineThatFailsIsShownItsReportDiscardedAndItsMarksKept) {
  seen.action = [](TF_CertificadoInspecao& f) {
    TQuery mark;
    mark.SQL.SetText(
        QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'C', NUMERO_DOCUMENTO = :N "
                       "WHERE ID_ITEM_PEDIDO_LOTE = 700411"));
    mark.ParamByName(QStringLiteral("N")).SetAsInteger(f.NumeroDocumento);
    mark.ExecSQL();
    throw Exception(QStringLiteral("O teste falhou de propósito."));
  };
  ScriptedUi script;
  script.ExpectForm("TF_Erro", mrOk).Containing(QStringLiteral("falhou de propósito"));
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {7004});
  ASSERT_TRUE(Click(*cf));
  EXPECT_TRUE(previews.empty());
  EXPECT_FALSE(cf->Form().RDprint1->Aberto());
  EXPECT_EQ(Marked().size(), 1u);
}

TEST_F(PrintFlowTest, ARoutineThatAbortsSilentlyLeavesNothingToSee) {
  seen.action = [](TF_CertificadoInspecao&) { Abort(); };
  ScriptedUi script;  // nothing may be shown
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {7004});
  ASSERT_TRUE(Click(*cf));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(previews.empty());
  EXPECT_FALSE(cf->Form().RDprint1->Aberto());
}

TEST_F(PrintFlowTest, EachDocumentDecidesDiversosAfresh) {
  bool diversos = false;
  // A routine that decides on the last row: the second order's customer and city.
  seen.action = [&diversos](TF_CertificadoInspecao& f) {
    f.Q_Relatorio->Last();
    f.VerificaDiversos();
    diversos = f.ImprimeDiversos;
  };
  ScriptedUi script;
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {7004, 7005});
  ASSERT_TRUE(Click(*cf));
  EXPECT_TRUE(diversos);
  cf->SelectOrders(5003, {7004});
  ASSERT_TRUE(Click(*cf));
  EXPECT_FALSE(seen.diversosAtEntry);
  EXPECT_FALSE(seen.verificadoAtEntry);
  EXPECT_FALSE(diversos) << "one order's document decided on its own rows";
}

TEST_F(PrintFlowTest, WithoutASelectedOrderNothingIsPrintedAndTheKeyListIsLeftAlone) {
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 999)"));
  ScriptedUi script;
  script.ExpectForm("TF_Erro", mrOk).Containing(QStringLiteral("Selecione ao menos um pedido do romaneio."));
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {});
  ASSERT_TRUE(Click(*cf));
  EXPECT_EQ(seen.calls, 0);
  EXPECT_TRUE(previews.empty());
  const engine::Result keys =
      erp.session->Execute(QStringLiteral("SELECT NUMERO FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0"));
  ASSERT_EQ(keys.rows.size(), 1u);
  EXPECT_EQ(keys.rows[0][0].AsInteger(), 999);
}

TEST_F(PrintFlowTest, PrintGoesToTheQueueOfTheSettingsRawOrAsDrawn) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("CERTIFICADOS"))) << cups.Failure().toStdString();
  cups.ClearJobs(QStringLiteral("CERTIFICADOS"));
  LibrarySettings::Set(QStringLiteral("host/print_queue"), QStringLiteral("CERTIFICADOS"));
  const auto unset = qScopeGuard([] {
    LibrarySettings::Unset(QStringLiteral("host/print_queue"));
    LibrarySettings::Unset(QStringLiteral("host/print_mode"));
  });
  ScriptedUi script;
  auto cf = FormOf(brensol);
  cf->SelectOrders(5003, {7004});

  // By default a raw ESC/P job for the dot-matrix printer.
  ASSERT_TRUE(Click(*cf, true));
  QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("CERTIFICADOS"), 1);
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_TRUE(jobs[0].startsWith("\x1b@"));
  EXPECT_TRUE(jobs[0].contains(kLinha.toLatin1()));

  LibrarySettings::Set(QStringLiteral("host/print_mode"), QStringLiteral("graphic"));
  ASSERT_TRUE(Click(*cf, true));
  jobs = cups.WaitForJobs(QStringLiteral("CERTIFICADOS"), 2);
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_TRUE(jobs[1].startsWith("%PDF")) << jobs[1].left(32).toStdString();
  EXPECT_TRUE(previews.empty());

  // A mode the host does not know is said, and nothing is sent.
  LibrarySettings::Set(QStringLiteral("host/print_mode"), QStringLiteral("laser"));
  script.ExpectForm("TF_Erro", mrOk).Containing(QStringLiteral("host/print_mode"));
  ASSERT_TRUE(Click(*cf, true));
  EXPECT_EQ(cups.Jobs(QStringLiteral("CERTIFICADOS")).size(), 2);
  EXPECT_FALSE(cf->Form().RDprint1->Aberto());
}

namespace {
int standAloneItems = -1;
QString standAloneFirst, standAloneCity;
void StandAloneProbe(void* formVariable) {
  TF_CertificadoInspecaoAvulsa& f = LeFormularioCertificadoAvulsa(formVariable, "StandAloneProbe");
  standAloneItems = f.Q_Certificado_Avulsa->RecordCount();
  f.Q_Certificado_Avulsa->First();
  standAloneFirst = f.Q_Certificado_Avulsa->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
  standAloneCity = f.Q_Empresa->FieldByName(QStringLiteral("DESCRICAO_CIDADE"))->AsString();
  f.RDprint1->ImpF(12, 5, clNone, rdTamanho12cpp, standAloneFirst);
}
}  // namespace

TEST_F(PrintFlowTest, TheStandAloneFormPrintsTheItemsTypedInItsGrid) {
  ScriptedUi script;
  auto cf = FormOf(QStringLiteral("ex_impressao_guia_transito_avulso_kravenholt"), &StandAloneProbe);
  TQuery& items = *cf->StandAloneForm().Q_Certificado_Avulsa;
  // It opens on the demo's sample document; this one starts from an empty grid.
  EXPECT_EQ(items.RecordCount(), 14);
  erp.session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA"));
  items.Close();
  items.Open();
  items.Append();
  items.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("CARNE BOVINA RESFRIADA - PICANHA"));
  items.FieldByName(QStringLiteral("PESO"))->SetAsFloat(120.5);
  items.Post();
  items.Append();
  items.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("CARNE BOVINA CONGELADA - ACEM"));
  // Still being typed when the button is clicked: it is saved first.
  ASSERT_TRUE(Click(*cf));
  EXPECT_EQ(standAloneItems, 2);
  EXPECT_EQ(standAloneFirst, "CARNE BOVINA RESFRIADA - PICANHA");
  EXPECT_EQ(standAloneCity, "Campo Verde - MT");
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_TRUE(previews[0]->PageText(0).contains("PICANHA"));
  const engine::Result stored = erp.session->Execute(
      QStringLiteral("SELECT SEQUENCIA, DESCRICAO FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA ORDER BY SEQUENCIA"));
  ASSERT_EQ(stored.rows.size(), 2u);
  EXPECT_EQ(stored.rows[1][0].AsInteger(), 2);
  // The items are the session's own: another connection sees none.
  EXPECT_TRUE(erp.Connect()->Execute(QStringLiteral("SELECT * FROM KESTO_VEN.TEMP_CERTIFICADO_AVULSA")).rows.empty());
}
