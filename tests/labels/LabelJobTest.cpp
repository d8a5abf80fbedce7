// The label job on its own thread: box numbers, the order of jobs under the
// lock, the spooler flag beside them, the held start inside a transaction,
// the screen hooks, the messages that end a job, and LibExit.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <mutex>

#include "LabelsFixture.h"
#include "datamodule/DataModule.h"
#include "host/Library.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/ExtCtrls.h"
#include "reception/U_Recepcao_Produto.h"
#include "support/PortCapture.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

using labelstest::BoxLabel;
using labelstest::LabelsDatabase;
using labelstest::Strip;
using testsupport::PortCapture;
using testsupport::WaitForLabelJobs;

namespace {

// The lines a logging category writes, from any thread, while it lives.
class LogCapture {
 public:
  explicit LogCapture(const char* category) {
    category_ = category;
    lines_.clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
      if (c.category && category_ == c.category) {
        std::lock_guard<std::mutex> hold(mutex_);
        lines_ << m;
      }
    });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  QStringList Lines() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return lines_;
  }

 private:
  QtMessageHandler previous_;
  static inline QByteArray category_;
  static inline std::mutex mutex_;
  static inline QStringList lines_;
};

// Layout 50 prints the box number it is given; 51 the weight of the lot.
void JobLayouts(const LabelsDatabase& base) {
  base.ZplLayout(50, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"), QStringLiteral("CX<<CAIXA>>"));
  base.ZplLayout(51, QStringLiteral("SELECT PESO FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA"),
                 QStringLiteral("P<<PESO>>"));
}

TEST(LabelJob, BoxNumbersAreDrawnForLaterLabelsAndFormattedByTheCompany) {
  LabelsDatabase base;
  JobLayouts(base);
  base.Run(QStringLiteral(
      "INSERT INTO KESTO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, CODIGO_FABRICA) VALUES (5, 1, '7');\n"
      "INSERT INTO KESTO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, CODIGO_FABRICA) VALUES (6, 1, NULL);\n"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  struct Case {
    const char* box;
    int count;
    int line;
    const char* parametro;  // FORMATO_NUMERO_CAIXA, IMPRIME_EMPRESA; nullptr = no row
    QList<QByteArray> printed;
  } cases[] = {
      {"B1", 3, 0, nullptr, {"CXB1", "CX00000001", "CX00000002"}},
      {"isento", 2, 0, nullptr, {"CXisento", "CXisento"}},
      {"", 1, 5, "'00000000', 1", {"CX00000003007"}},
      {"", 1, 5, "'000000', 0", {"CX000004"}},
      {"", 1, 6, "NULL, 1", {"CX"}},  // no plant code: no box number, the label still prints
      {"", 0, 0, nullptr, {"CX00000006"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    base.Run(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA;"));
    if (c.parametro)
      base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_NUMERO_ETIQUETA (CODIGO_EMPRESA, FORMATO_NUMERO_CAIXA, "
                              "IMPRIME_EMPRESA) VALUES (1, %1);")
                   .arg(QString::fromLatin1(c.parametro)));
    lpt.Clear();
    TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QString::fromLatin1(c.box));
    etq.qtdEtiquetas = c.count;
    etq.idLinhaProducao = c.line;
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
    ASSERT_TRUE(WaitForLabelJobs());
    ASSERT_TRUE(lpt.WaitForLines(int(c.printed.size())));
    EXPECT_EQ(Strip(lpt.Lines()), c.printed);
  }
}

TEST(LabelJob, HooksShowProgressAndAFreedHookIsSkipped) {
  LabelsDatabase base;
  JobLayouts(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  auto* status = new TStatusBar(nullptr);
  auto* gauge = new TGauge(nullptr);
  auto* panel = new TPanel(nullptr);
  TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
  etq.qtdEtiquetas = 0;
  etq.BarraStatus = status;
  etq.BarraProgressao = gauge;
  etq.pnlConfirmaPesagem = panel;
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(300);
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  ASSERT_TRUE(WaitWhileProcessing([&] { return panel->Visible(); }, 10000)) << "the panel shows during the pause";
  EXPECT_EQ(status->SimpleText(), QStringLiteral("Etiquetas Impressas: 1 de 1"));
  EXPECT_EQ(gauge->Progress(), 1);
  EXPECT_EQ(gauge->MaxValue(), 1);
  delete panel;  // freed while the job pauses: its hiding is skipped
  ASSERT_TRUE(WaitForLabelJobs());
  delete status;
  delete gauge;

  // The count asked for is what the start shows, 0 included.
  auto* status2 = new TStatusBar(nullptr);
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  etq.BarraStatus = status2;
  etq.BarraProgressao = nullptr;
  etq.pnlConfirmaPesagem = nullptr;
  etq.idLayoutImpressao = 99;  // ends at once, after its message
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QStringLiteral("Verifique a existência do Layout Informado(99)!"));
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  ASSERT_TRUE(WaitForLabelJobs());
  EXPECT_EQ(status2->SimpleText(), QStringLiteral("Etiquetas : 1 de 0"));
  delete status2;
}

TEST(LabelJob, JobsPrintInTurnAndTheSpoolerFlagRunsBesideThem) {
  LabelsDatabase base;
  JobLayouts(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // The first job's pause after its first label must outlast the spooler job's
  // start on a loaded machine; once that label is out the pauses shrink.
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(4000);
  TEtiqueta a = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
  a.qtdEtiquetas = 2;
  a.numeroCaixa = QStringLiteral("isento");
  TGeraEtiquetaTesteira::CriarEtq(a, false);
  ASSERT_TRUE(lpt.WaitForLines(1));
  TEtiqueta b = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
  TEtiqueta s = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("Isento"));
  s.usaSpoolImpressora = true;
  QElapsedTimer t;
  t.start();
  const TGeraEtiquetaTesteiraRef rb = TGeraEtiquetaTesteira::CriarEtq(b, false);
  TGeraEtiquetaTesteira::CriarEtq(s, false);
  EXPECT_LT(t.elapsed(), 2000) << "CriarEtq never waits for the lock (held through a 4 s pause)";
  EXPECT_TRUE(rb.Assigned());
  ASSERT_TRUE(lpt.WaitForLines(2));
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  ASSERT_TRUE(WaitForLabelJobs());
  EXPECT_FALSE(rb.Assigned()) << "the handle is empty once the job freed itself";
  ASSERT_TRUE(lpt.WaitForLines(4));
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXisento", "CXIsento", "CXisento", "CXISENTO"}));
}

TEST(LabelJob, AJobAskedInsideATransactionWaitsForItsCommitAndGoesWithItsRollback) {
  LabelsDatabase base;
  JobLayouts(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  auto record = [&](int lote, const char* peso) {
    TQuery q;
    q.SQL.Add(QStringLiteral("INSERT INTO KESTO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, PESO) VALUES (%1, %2)")
                  .arg(lote)
                  .arg(QString::fromLatin1(peso)));
    q.ExecSQL();
    TEtiqueta etq = BoxLabel(51, QStringLiteral("LPT1"));
    etq.idLoteEntrada = double(lote);
    return TGeraEtiquetaTesteira::CriarEtq(etq, false);
  };

  base.db.StartTransaction();
  TGeraEtiquetaTesteiraRef held = record(800001, "12.5");
  EXPECT_TRUE(held.Held());
  WaitWhileProcessing([] { return false; }, 150);
  EXPECT_TRUE(lpt.Lines().isEmpty());
  base.db.Commit();
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(Strip(lpt.Lines()), QList<QByteArray>{"P12,5"});

  lpt.Clear();
  base.db.StartTransaction();
  TGeraEtiquetaTesteiraRef dropped = record(800002, "13");
  base.db.Rollback();
  EXPECT_FALSE(dropped.Assigned());
  EXPECT_EQ(EtiquetasPendentes(), 0);

  // Whatever statement ends it: a block's COMMIT, a block's ROLLBACK.
  base.db.StartTransaction();
  record(800003, "14");
  record(800004, "15");
  base.db.Execute(QStringLiteral("BEGIN COMMIT; END;"));
  ASSERT_TRUE(WaitForLabelJobs());
  base.db.Commit();  // the form's own end of what the block already committed
  base.db.StartTransaction();
  record(800005, "16");
  base.db.Execute(QStringLiteral("BEGIN ROLLBACK; END;"));
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(2));
  WaitWhileProcessing([] { return false; }, 100);  // a label of the rolled-back box would come by now
  QList<QByteArray> printed = Strip(lpt.Lines());
  std::sort(printed.begin(), printed.end());  // started together, they take the lock in either order
  EXPECT_EQ(printed, (QList<QByteArray>{"P14", "P15"}));
  base.db.Rollback();
  EXPECT_EQ(EtiquetasPendentes(), 0);
}

TEST(LabelJob, AStampTheDatabaseRefusesNeverCostsALabel) {
  LabelsDatabase base;
  JobLayouts(base);
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;  // no message at all: a refused stamp is no failure of the label
  LogCapture log("quorvane.labels.print");
  // Refused now and at the retry after the job: each layout's labels all
  // print, and one line per layout says its use date was not written.
  base.FieldLayout(52, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"));
  base.Record(52, 521, 1, 0);
  base.Field(521, 1, QStringLiteral("V"), QStringLiteral("CAIXA"));
  const QString setar = QStringLiteral("KESTO_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO");
  base.erp.db->SetRoutineFailure(setar, QStringLiteral("carimbo recusado"));
  for (int layout : {50, 52}) {
    TEtiqueta duas = BoxLabel(layout, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
    duas.qtdEtiquetas = 2;
    TGeraEtiquetaTesteira::CriarEtq(duas, false);
    ASSERT_TRUE(WaitForLabelJobs());
  }
  base.erp.db->SetRoutineFailure(setar, QString());
  TGeraEtiquetaTesteira::CriarEtq(BoxLabel(52, QStringLiteral("LPT1"), QStringLiteral("ISENTO")), false);
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(5));
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXISENTO", "CXISENTO", "ISENTO", "ISENTO", "ISENTO"}));
  const QStringList lines = log.Lines();
  ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("label layout 50 printed")) && lines[1].contains(QStringLiteral("label layout 52 printed")))
      << lines.join(u'\n').toStdString();
  EXPECT_FALSE(base.Value(QStringLiteral("SELECT DATA_UTILIZACAO FROM KESTO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 52")).IsClear());
}

// Another connection holds the write lock past the busy timeout: the ZPL
// label and then the field label reach the port (the secondary prints only
// once the main one counts as printed), nothing is shown, and the stamps
// the database refused are written once the lock is gone.
TEST(LabelJob, ABusyDatabaseDelaysTheStampsNotTheLabels) {
  LabelsDatabase base;
  JobLayouts(base);
  base.FieldLayout(52, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"));
  base.Record(52, 521, 1, 0);
  base.Field(521, 1, QStringLiteral("V"), QStringLiteral("CAIXA"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  LogCapture log("quorvane.labels.print");
  auto holder = base.erp.db->ConnectInternal();
  holder->StartTransaction();
  holder->Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)"));
  TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("B7"));
  etq.idLayoutImpressaoSecundaria = 52;
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  const bool printed = lpt.WaitForLines(2, 20000);
  holder->Commit();
  ASSERT_TRUE(printed);
  ASSERT_TRUE(WaitForLabelJobs());
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXB7", "B7"}));
  EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'\n').toStdString();
  for (int layout : {50, 52})
    EXPECT_FALSE(base.Value(QStringLiteral("SELECT DATA_UTILIZACAO FROM KESTO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = %1").arg(layout))
                     .IsClear())
        << layout;
  EXPECT_EQ(base.Value(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 700101")).AsInteger(), 1);
}

// A printer that stops taking bytes ends its job at the write deadline with
// the port failure's message, and frees the lock: the next job prints.
TEST(LabelJob, APrinterThatNeverReadsEndsItsJobAtTheDeadline) {
  LabelsDatabase base;
  labelstest::SilentPrinter silent;
  base.ZplLayout(53, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"), QString(16 << 20, u'Z') + QStringLiteral("<<CAIXA>>"));
  JobLayouts(base);
  LibrarySettings::Set(QStringLiteral("ports/LPT2"), silent.Url());
  LibrarySettings::Set(QStringLiteral("ports/write_timeout"), QStringLiteral("300"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao enviar dados para a impressora !\rA porta LPT2 leva a %1 (configuração "
                           "ports/LPT2).\rMotivo: tempo esgotado.\rA caixa GRANDE está gravada; a etiqueta não foi impressa.")
                .arg(silent.Url()));
  TGeraEtiquetaTesteira::CriarEtq(BoxLabel(53, QStringLiteral("LPT2"), QStringLiteral("GRANDE")), false);
  TGeraEtiquetaTesteira::CriarEtq(BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("SEGUINTE")), false);
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(Strip(lpt.Lines()), (QList<QByteArray>{"CXSEGUINTE"}));
  LibrarySettings::Unset(QStringLiteral("ports/LPT2"));
  LibrarySettings::Unset(QStringLiteral("ports/write_timeout"));
}

TEST(LabelJob, LibExitReturnsOnceTheJobsEndedAlsoOneWaitingOnAMessage) {
  testsupport::ErpTestDatabase erp;
  LibrarySettings::Set(QString::fromLatin1(engine::kRolePasswordSetting), erp.rolePassword);
  library::Load();
  int order = 0;
  for (const auto& [name, value] : {std::pair{"SERVER NAME", erp.FileName()}, std::pair{"USER NAME", erp.user},
                                    std::pair{"PASSWORD", erp.password}})
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:1, :2, :3)"),
                         {{QStringLiteral("1"), QStringLiteral("*BDE*") + QString::fromLatin1(name)},
                          {QStringLiteral("2"), value},
                          {QStringLiteral("3"), ++order}});
  library::DBSync(erp.session.get());
  erp.session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, SQL, NOVO_LAYOUT, LAYOUT_ETIQUETA) "
                                      "VALUES (50, 'SELECT 1 A FROM DUAL', 1, 'A<<A>>')"));
  PortCapture lpt(QStringLiteral("LPT1"));
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(300);
  {
    ScriptedUi script;
    script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
    // The job's first screen update asks for LibExit; its next one shows a
    // message, which LibExit's wait answers before it goes on.
    TQuery rastreio, pallet;
    rastreio.SQL.Add(QStringLiteral("SELECT 1 FROM DUAL"));
    pallet.SQL.Add(QStringLiteral("SELECT * FROM KESTO_PCP.NAO_EXISTE"));
    bool saiu = false;
    rastreio.AfterOpen = [&](TDataSet&) { TThread::Queue([&] { library::LibExit(); saiu = true; }); };
    TEtiqueta etq = BoxLabel(50, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
    etq.Q_Rastreabilidade = &rastreio;
    etq.Q_BuscaPallet = &pallet;
    TGeraEtiquetaTesteira::CriarEtq(etq, false);
    ASSERT_TRUE(WaitWhileProcessing([&] { return saiu; }, 20000));
    EXPECT_EQ(EtiquetasPendentes(), 0);
    EXPECT_EQ(TThread::RunningCount(), 0);
  }
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(Strip(lpt.Lines()), QList<QByteArray>{"A1"});
  DefineFabricaListaRecepcao(nullptr);
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
  LibrarySettings::Unset(QString::fromLatin1(engine::kRolePasswordSetting));
}

}  // namespace

namespace {

// The demo plant's layouts print its boxes and pallets as they stand.
TEST(DemoPlantLabels, BoxLayoutsAndThePalletLayoutPrint) {
  testsupport::ErpTestDatabase erp;
  auto admin = erp.Admin();
  QDir demo(QStringLiteral(":/erpdb/demo"));
  for (const QString& name : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    admin->ExecuteScript(testsupport::ReadTextFile(demo.filePath(name)));
  erp.session->Execute(QString::fromLatin1(labelstest::kSetUp));
  TDatabase db;
  db.SetDatabaseName(kDataBaseName);
  db.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3").arg(erp.FileName(), erp.user, erp.password));
  db.AfterConnect = [](TDatabase& d) {
    TQuery q;
    q.DatabaseName = d.DatabaseName();
    q.SQL.Add(QString::fromLatin1(labelstest::kSetUp));
    q.ExecSQL();
  };
  db.SetHandle(erp.session.get());
  const engine::Result lote = erp.session->Execute(QStringLiteral(
      "SELECT ID_LOTE_ENTRADA, NUMERO_CAIXA FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '00010001001'"));
  ASSERT_EQ(lote.rows.size(), 1u);
  PortCapture lpt(QStringLiteral("LPT1"));
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(0);
  {
    ScriptedUi script;
    for (int layout : {1, 2}) {
      TEtiqueta etq = BoxLabel(layout, QStringLiteral("LPT1"), lote.rows[0][1].AsString());
      etq.idLoteEntrada = lote.rows[0][0];
      TGeraEtiquetaTesteira::CriarEtq(etq, false);
      ASSERT_TRUE(WaitForLabelJobs());
    }
    TEtiqueta pallet = BoxLabel(3, QStringLiteral("LPT1"), QStringLiteral("ISENTO"));
    pallet.idLoteEntrada = Variant();
    pallet.idPallet = 42.0;
    TGeraEtiquetaTesteira::CriarEtq(pallet, false);
    ASSERT_TRUE(WaitForLabelJobs());
  }
  ASSERT_TRUE(lpt.WaitForLines(3));
  const QList<QByteArray> labels = lpt.Lines();
  EXPECT_TRUE(labels[0].contains("^FD00010001001^FS")) << labels[0].toStdString();
  EXPECT_TRUE(labels[0].contains("Peso liquido: 19,850 kg")) << labels[0].toStdString();
  EXPECT_TRUE(labels[1].startsWith("CX 00010001001   19,850    kg  1")) << labels[1].toStdString();
  EXPECT_TRUE(labels[2].contains("PALLET 42")) << labels[2].toStdString();
  db.SetHandle(nullptr);
  TGeraEtiquetaTesteira::SetPausaConfirmacaoMs(800);
}

}  // namespace
