// What a label costs the job's connection, counted in statements (round trips
// on a server), on the file and on the private server: the reception's box
// label (a ZPL layout over the box's lot) and a field layout, one label per
// job as the forms ask, and a job of three labels of one layout.

#include <gtest/gtest.h>

#include "LabelsFixture.h"
#include "support/PgTestServer.h"
#include "support/PortCapture.h"
#include "ui/UiTestSupport.h"

using labelstest::BoxLabel;
using labelstest::LabelsDatabase;
using labelstest::Strip;
using testsupport::ErpStorage;
using testsupport::PortCapture;
using testsupport::WaitForLabelJobs;

namespace {

class LabelStatements : public ::testing::TestWithParam<ErpStorage> {};

// The layout (its row, templates, the station's resolution and the company
// in one read), the label's data query and the use stamp in a transaction of
// its own (its statement and its commit): four per label. A job of three
// labels reads the layout once. A field layout's data query is read in the
// generated SELECT; only its first label since the library loaded opens it
// alone first, for its column types: five.
TEST_P(LabelStatements, ALabelCostsItsJobAtMostFourStatements) {
  if (GetParam() == ErpStorage::Server) QV_REQUIRE_PG_SERVER();
  LabelsDatabase base(GetParam());
  const QString dados = QStringLiteral(
      "SELECT L.NUMERO_CAIXA, L.PESO, P.CODIGO_PRODUTO FROM KESTO_PCP.LOTE_ENTRADA L, KESTO_VEN.PRODUTO P "
      "WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA");
  // The station prints at 300 dpi: its setting comes with the layout's row.
  base.ZplLayout(60, dados, QStringLiteral("^XA203^XZ"), QStringLiteral("^XA<<CODIGO_PRODUTO>> <<NUMERO_CAIXA>> <<PESO>>^XZ"));
  base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                          "RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (1, 1, 'BALANCA01', '2');\n"));
  base.FieldLayout(61, dados);
  base.Record(61, 611, 1, 1);
  base.Field(611, 1, QStringLiteral("V"), QStringLiteral("NUMERO_CAIXA"), Variant::Null(), 12);
  base.Field(611, 2, QStringLiteral("V"), QStringLiteral("PESO"), QStringLiteral("990D00"), 6);
  base.ZplLayout(62, QStringLiteral("SELECT :NUMERO_CAIXA CAIXA FROM DUAL"), QString(), QStringLiteral("CX<<CAIXA>>"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;  // no message: every label prints

  // The first job connects its worker and sets it up; the count starts after.
  TGeraEtiquetaTesteira::CriarEtq(BoxLabel(62, QStringLiteral("LPT1"), QStringLiteral("B0")), false);
  ASSERT_TRUE(WaitForLabelJobs());
  PortCapture lpt2(QStringLiteral("LPT2"));
  const unsigned long long first = base.db.WorkerStatementsSent();
  TGeraEtiquetaTesteira::CriarEtq(BoxLabel(61, QStringLiteral("LPT2")), false);
  ASSERT_TRUE(WaitForLabelJobs());
  ASSERT_TRUE(lpt2.WaitForLines(1));
  EXPECT_LE(base.db.WorkerStatementsSent() - first, 5u) << "a field layout's first label";
  struct Case {
    const char* what;
    TEtiqueta request;
    int jobs;
    unsigned long long most;  // statements for all of a case's labels
  } cases[] = {
      {"box label, ZPL", BoxLabel(60, QStringLiteral("LPT1")), 3, 3 * 4},
      {"box label, field layout", BoxLabel(61, QStringLiteral("LPT1")), 3, 3 * 4},
      {"three labels of one job", BoxLabel(62, QStringLiteral("LPT1"), QStringLiteral("ISENTO")), 1, 1 + 3 * 3},
  };
  cases[2].request.qtdEtiquetas = 3;
  int lines = 1;
  for (const Case& c : cases) {
    const unsigned long long before = base.db.WorkerStatementsSent();
    for (int i = 0; i < c.jobs; ++i) {
      TGeraEtiquetaTesteira::CriarEtq(c.request, false);
      ASSERT_TRUE(WaitForLabelJobs()) << c.what;
    }
    lines += c.jobs * std::max(c.request.qtdEtiquetas, 1);
    ASSERT_TRUE(lpt.WaitForLines(lines)) << c.what;
    const unsigned long long sent = base.db.WorkerStatementsSent() - before;
    RecordProperty(c.what, std::to_string(sent));
    EXPECT_LE(sent, c.most) << c.what << ": " << sent << " statements";
  }
  EXPECT_EQ(Strip(lpt.Lines()).mid(1, 4),
            (QList<QByteArray>{"^XA4512 00010001001 19,85^XZ", "^XA4512 00010001001 19,85^XZ", "^XA4512 00010001001 19,85^XZ",
                               "00010001001 19,85"}));
  EXPECT_EQ(base.db.WorkerConnectionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Storage, LabelStatements, ::testing::Values(ErpStorage::File, ErpStorage::Server),
                         [](const ::testing::TestParamInfo<ErpStorage>& info) {
                           return std::string(info.param == ErpStorage::Server ? "Server" : "File");
                         });

}  // namespace
