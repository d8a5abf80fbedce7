// The host's print flow, driven through its form's buttons as a person does:
// an entry point's routine (a stand-in put in its place) finds key list 0,
// the document's fields and its report opened with the entry's page profile;
// its text reaches the preview or the printer, and a routine that fails or
// aborts leaves nothing to see.

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <map>
#include <memory>

#include "host/PrintForwarding.h"
#include "platform/print/ReportOutput.h"
#include "platform/engine/Routines.h"
#include "printing/FormularioCertificado.h"
#include "printing/PrintRoutines.h"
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

  // The marked lots and their numbers, as another connection reads them:
  // only what was committed.
  std::map<qint64, qint64> MarkedElsewhere() const {
    std::map<qint64, qint64> out;
    for (const auto& row : erp.Connect()
                               ->Execute(QStringLiteral("SELECT ID_LOTE_ENTRADA, NUMERO_DOCUMENTO FROM KESTO_PCP.LOTE_ENTRADA "
                                                        "WHERE NUMERO_DOCUMENTO IS NOT NULL"))
                               .rows)
      out[row[0].AsInt64()] = row[1].AsInt64();
    return out;
  }

  Probe seen;
  std::vector<std::shared_ptr<const TReportDocument>> previews;
  const QString brensol = QStringLiteral("ex_impressao_certificado_sanitario_brensol");
};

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
    if (c.farthestLine) { EXPECT_TRUE(seen.farthestPlaced); }
  }
}

TEST_F(PrintFlowTest, ARoutineThatFailsIsShownItsReportDiscardedAndItsMarksTakenBack) {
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
  EXPECT_TRUE(Marked().empty());
  EXPECT_FALSE(erp.session->InTransaction());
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

// The raw job of each page profile, byte for byte as the printer's queue
// receives it: the code page selected once (unless the setting turns it
// off), then on every page its spacing, the paper's length as the form
// length, its pitch, its lines and a form feed. The paper is the layout's
// own page unless the plant's setting names another; a setting that is no
// length, or a page longer than the paper, sends nothing.
TEST_F(PrintFlowTest, TheRawJobSetsEachProfilesPaperAndCodePageAndEndsEachPageWithAFormFeed) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("MATRICIAL"))) << cups.Failure().toStdString();
  cups.ClearJobs(QStringLiteral("MATRICIAL"));
  LibrarySettings::Set(QStringLiteral("host/print_queue"), QStringLiteral("MATRICIAL"));
  seen.action = [](TF_CertificadoInspecao& f) {
    TRDprint* on = f.RDprint2->Aberto() ? f.RDprint2 : f.RDprint1;
    on->NovaPagina();
    on->ImpF(3, 1, clNone, rdTamanho12cpp, QStringLiteral("FIM"));
  };
  const QByteArray codePage("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11);
  const QByteArray pica17("\x1bP\x0f\x1bW\x00", 6), pica10("\x1bP\x12\x1bW\x00", 6);
  struct Case {
    const char* exportName;
    const char* paperSetting;  // nullptr: not set
    bool codePage;
    int formLength;
    const QByteArray& pitch;
  };
  const Case cases[] = {
      {"ex_impressao_certificado_sanitario_brensol", nullptr, true, 50, pica17},
      {"ex_impressao_guia_transito_velmorad", nullptr, true, 49, pica17},
      {"ex_impressao_guia_transito_dunvik", nullptr, true, 50, pica10},
      {"ex_impressao_guia_transito_ortemiran", nullptr, true, 68, pica10},
      {"ex_ImpressaoGuiaTransitoZelkora", nullptr, true, 44, pica17},
      {"ex_ImpressaoGuiaTransitoZelkora", " 66 ", false, 66, pica17},
  };
  const auto unset = qScopeGuard([&] {
    LibrarySettings::Unset(QStringLiteral("host/print_queue"));
    LibrarySettings::Unset(QStringLiteral("host/print_code_page"));
    for (const Case& c : cases) LibrarySettings::Unset(QStringLiteral("paper_lines/") + QLatin1String(c.exportName));
  });
  ScriptedUi script;
  int jobs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exportName) + (c.paperSetting ? c.paperSetting : ""));
    const QString key = QStringLiteral("paper_lines/") + QLatin1String(c.exportName);
    if (c.paperSetting) LibrarySettings::Set(key, QLatin1String(c.paperSetting));
    LibrarySettings::Set(QStringLiteral("host/print_code_page"), c.codePage ? QStringLiteral("on") : QStringLiteral("OFF"));
    auto cf = FormOf(QLatin1String(c.exportName));
    cf->SelectOrders(5003, {7004});
    ASSERT_TRUE(Click(*cf, true));
    const QList<QByteArray> sent = cups.WaitForJobs(QStringLiteral("MATRICIAL"), ++jobs);
    ASSERT_EQ(sent.size(), jobs);
    const QByteArray page = QByteArray("\x1b" "2" "\x1b" "C") + char(c.formLength) + c.pitch;
    QByteArray expected = QByteArray("\x1b@") + (c.codePage ? codePage : QByteArray()) + page;
    for (int line = 1; line < 10; ++line) expected += "\r\n";
    expected += "    " + kLinha.toLatin1() + "\r\n\f" + page + "\r\n\r\nFIM\r\n\f";
    EXPECT_EQ(sent.last().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
  }

  // A setting that is no length, and a paper shorter than the page: said, nothing sent.
  LibrarySettings::Unset(QStringLiteral("host/print_code_page"));
  for (const char* paper : {"meia folha", "0", "128", "9"}) {
    SCOPED_TRACE(paper);
    LibrarySettings::Set(QStringLiteral("paper_lines/ex_impressao_certificado_sanitario_brensol"), QLatin1String(paper));
    script.ExpectForm("TF_Erro", mrOk).Containing(QLatin1String(paper) == QLatin1String("9")
                                              ? QStringLiteral("A página 1 imprime até a linha 10, além do papel de 9 linhas.")
                                              : QStringLiteral("paper_lines/ex_impressao_certificado_sanitario_brensol"));
    auto cf = FormOf(brensol);
    cf->SelectOrders(5003, {7004});
    ASSERT_TRUE(Click(*cf, true));
    EXPECT_EQ(script.PendingExpectations(), 0);
    EXPECT_FALSE(cf->Form().RDprint1->Aberto());
  }
  EXPECT_EQ(cups.Jobs(QStringLiteral("MATRICIAL")).size(), jobs);
  LibrarySettings::Unset(QStringLiteral("paper_lines/ex_impressao_certificado_sanitario_brensol"));
}

// The program's row hook on the inbound lots (the stand-in of a server
// trigger), defined in SQL so that it runs on both storages (on a server it is
// a trigger of the program's template database, made before any test runs):
// each update of a lot leaves a row in the label-read log, which goes with the
// update's transaction, so the lots a committed document marked are counted
// there; the engine's failure switch of its name makes every update fail.
constexpr const char* kLotHook = "KESTO_PCP.TRG_LOTE_ENTRADA_TESTE";
engine::RoutineRegistrar lotHookRegistrar([](engine::RoutineRegistry& r) {
  engine::RowHookDef def;
  def.name = QLatin1String(kLotHook);
  def.table = QStringLiteral("KESTO_PCP.LOTE_ENTRADA");
  def.onUpdate = {QStringLiteral(
      "INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, CHAVE, PROCESSO)"
      " SELECT KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, :NEW_ID_LOTE_ENTRADA, 'TESTE_LOTE' FROM DUAL")};
  r.RegisterRowHook(std::move(def));
});

class LotHook {
 public:
  explicit LotHook(testsupport::ErpTestDatabase& erp) : erp_(erp), before_(Committed()) {}
  ~LotHook() { Pass(); }
  void Fail() { erp_.db->SetRoutineFailure(QLatin1String(kLotHook), QStringLiteral("ORA-20001: lote em uso por outra estação")); }
  void Pass() { erp_.db->SetRoutineFailure(QLatin1String(kLotHook), QString()); }
  // The updates of each lot committed since this was made, as another
  // connection reads them (the demo's build updates lots too).
  std::map<qint64, int> Updates() const {
    std::map<qint64, int> out;
    for (const auto& [lote, n] : Committed())
      if (const int before = before_.count(lote) ? before_.at(lote) : 0; n > before) out[lote] = n - before;
    return out;
  }

 private:
  std::map<qint64, int> Committed() const {
    std::map<qint64, int> out;
    for (const auto& row : erp_.Connect()
                               ->Execute(QStringLiteral("SELECT CHAVE, COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA "
                                                        "WHERE PROCESSO = 'TESTE_LOTE' GROUP BY CHAVE"))
                               .rows)
      out[row[0].AsInt64()] = row[1].AsInteger();
    return out;
  }
  testsupport::ErpTestDatabase& erp_;
  const std::map<qint64, int> before_;
};

// The real Brensol certificate marks the lots of each item row before it
// prints the row. Its third row's mark failing (the trigger refuses it), and
// a document whose marks all went through but that the printer's spooler
// refuses, both leave no lot marked; the same document printed leaves each
// lot marked once, with its number.
TEST_F(PrintFlowTest, OnlyADocumentThatReachedThePrinterLeavesItsMarks) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("CERTIFICADOS"))) << cups.Failure().toStdString();
  cups.ClearJobs(QStringLiteral("CERTIFICADOS"));
  const auto unset = qScopeGuard([] { LibrarySettings::Unset(QStringLiteral("host/print_queue")); });
  LotHook hook(erp);
  int blocks = 0;
  bool failThird = false;
  erp.session->OnStatement = [&](const QString& sql, const engine::Binds&) {
    if (sql.contains(QStringLiteral("FOR REG IN")) && ++blocks == 3 && failThird) hook.Fail();
  };
  const auto quiet = qScopeGuard([this] { erp.session->OnStatement = nullptr; });
  auto cf = FormOf(brensol, &ImpressaoCertificadoSanitarioBrensol);
  cf->SelectOrders(5003, {7004, 7005});

  struct Failure {
    const char* what;
    bool failThird;
    const char* queue;
    bool errorForm;  // a database error's form, else a message box
    const char* message;
  };
  for (const Failure& f : {Failure{"the third row's mark fails", true, "CERTIFICADOS", true, "lote em uso"},
                           Failure{"the queue does not exist", false, "NAO_EXISTE", false,
                                   "Impressora \"NAO_EXISTE\" não encontrada: "}}) {
    SCOPED_TRACE(f.what);
    LibrarySettings::Set(QStringLiteral("host/print_queue"), QLatin1String(f.queue));
    blocks = 0;
    failThird = f.failThird;
    ScriptedUi script;
    (f.errorForm ? script.ExpectForm("TF_Erro", mrOk) : script.ExpectMessage(mrOk)).Containing(QString::fromUtf8(f.message));
    ASSERT_TRUE(Click(*cf, true));
    EXPECT_EQ(script.PendingExpectations(), 0);
    hook.Pass();
    // The rows before the failing one were marked in the document's
    // transaction (each row's block ran), and went with it, the hook's
    // writes too.
    EXPECT_GE(blocks, 3) << "lots were marked before the failure";
    EXPECT_TRUE(hook.Updates().empty());
    EXPECT_TRUE(MarkedElsewhere().empty());
    EXPECT_FALSE(erp.session->InTransaction());
  }
  EXPECT_TRUE(cups.Jobs(QStringLiteral("CERTIFICADOS")).isEmpty());

  LibrarySettings::Set(QStringLiteral("host/print_queue"), QStringLiteral("CERTIFICADOS"));
  failThird = false;
  {
    ScriptedUi script;
    ASSERT_TRUE(Click(*cf, true));
  }
  ASSERT_EQ(cups.WaitForJobs(QStringLiteral("CERTIFICADOS"), 1).size(), 1);
  const std::map<qint64, qint64> marked = MarkedElsewhere();
  EXPECT_EQ(marked.size(), 18u);  // the lots of company 3's S.I.F. in both orders
  const std::map<qint64, int> updates = hook.Updates();
  for (const auto& [lote, numero] : marked) {
    EXPECT_EQ(numero, cf->Form().NumeroDocumento) << lote;
    EXPECT_EQ(updates.count(lote) ? updates.at(lote) : 0, 1) << lote;
  }
  EXPECT_EQ(updates.size(), marked.size());

  // A previewed document's marks are committed before the (modal) preview
  // shows: the clerk reading it holds no lock on the lots.
  std::size_t markedAtPreview = 0;
  bool openAtPreview = true;
  SetPreviewPresenter([&](std::shared_ptr<const TReportDocument> doc, QWidget*) {
    for (const auto& [lote, numero] : MarkedElsewhere()) markedAtPreview += numero == cf->Form().NumeroDocumento;
    openAtPreview = erp.session->InTransaction();
    previews.push_back(doc);
  });
  {
    ScriptedUi script;
    ASSERT_TRUE(Click(*cf));
  }
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(markedAtPreview, 18u);
  EXPECT_FALSE(openAtPreview);
}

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

}  // namespace
