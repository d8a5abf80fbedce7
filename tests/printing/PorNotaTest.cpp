// The layouts that install their own report query and print one document
// per invoice, on the rows a shipping list's invoices give: key list 0 from
// the grid's selection, the installed statement, the document of each invoice
// closed by its own last row.

#include <gtest/gtest.h>

#include "hostsim/CertificatePrint.h"
#include "printing/PrintRoutines.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"
#include "support/test_support.h"

namespace {

using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

const QString kEstrelasPorNota = QString(73, u'*');

class PorNotaTest : public PrintingTest {
 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    const TDateTime agora = EncodeDateTime(2026, 1, 15, 10, 30, 0, 0);
    Clock::Set(agora);
    erp.db->SetNow(agora);
  }
  // The host's flow on the shipping list with those orders selected, `prepare`
  // run on the form, then the routine of the entry.
  testsupport::CertificateRun Run(const char* exportName, const std::function<void(void*)>& routine, int romaneio,
                                  const std::vector<int>& orders,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    testsupport::CertificateForm cf(erp, QLatin1String(exportName));
    cf.FromHost(romaneio, orders);
    if (prepare) prepare(cf.Form());
    auto run = cf.Run(routine);
    relatorio = cf.Form().Q_Relatorio->SQL.Text();
    pedidoAtual = cf.Form().Q_Pedidos->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger();
    return run;
  }
  testsupport::CertificateRun Norte(int romaneio, const std::vector<int>& orders,
                                    const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run("ex_impressao_certificado_sanitario_tuvenlarnorte", &ImpressaoCertificadoSanitarioTuvenlarNorte, romaneio,
               orders, prepare);
  }
  static QString Fixture(const char* name) {
    return testsupport::ReadTextFile(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/") +
                                     QLatin1String(name));
  }

  QString relatorio;    // Q_Relatorio's SQL after the run
  int pedidoAtual = 0;  // Q_Pedidos' row after the run
};

TEST_F(PorNotaTest, TuvenlarNorteRefillsTheKeyListFromTheGridAndInstallsItsQuery) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 1).Nota(7202, 15002, 1).Nota(7203, 15003, 1).Nota(7204, 15004, 1);
  const auto run = Norte(r.romaneio(), {7201, 7203, 7204}, [this](TF_CertificadoInspecao& f) {
    // The host's list holds other orders; the grid stands on the second order.
    hostsim::FillOrderKeyList(*erp.session, {7004, 7005});
    f.Q_Pedidos->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), 7202);
  });
  ASSERT_EQ(run.error, QString());
  EXPECT_EQ(run.keyList0, (std::vector<qint64>{7201, 7203, 7204}));
  EXPECT_EQ(pedidoAtual, 7202);
  // The statement stays installed, line for line the per-invoice query.
  EXPECT_EQ(relatorio.trimmed(), Fixture("guide_report_query.sql").trimmed());
  // One document per selected invoice.
  ASSERT_EQ(run.pages.size(), 3u);
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("15001"));
  EXPECT_EQ(At(log, 3, 24, 22), QStringLiteral("15004"));
}

TEST_F(PorNotaTest, TuvenlarNorteClosesEachInvoiceWithItsOwnFooter) {
  // Two orders for customers in two cities, three lines each.
  printtest::Remessa r(*erp.session, 5090, 4);
  r.Nota(7201, 15001, 3, QStringLiteral("G"), 1002).Nota(7202, 15002, 3, QStringLiteral("I"), 1007);
  const auto run = Norte(r.romaneio(), {7201, 7202});
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUTO ")), Range(11, 13));
  EXPECT_TRUE(LinesOf(log, 1, kEstrelasPorNota).empty());
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("CONTINUA")).empty());
  // The first invoice's footer: its number, its totals and its own
  // customer's city (its last row, not the next invoice's first).
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("15001"));
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("         60,000"));
  EXPECT_EQ(At(log, 1, 24, 96), QStringLiteral("      6,00"));
  EXPECT_EQ(At(log, 1, 29, 86), QStringLiteral("Cuiabá - MT"));
  // Sender from the row (no company-3 rule), shipper the company's name.
  EXPECT_EQ(At(log, 1, 26, 86), QStringLiteral("CORVASSEL"));
  EXPECT_EQ(At(log, 1, 28, 86), QStringLiteral("CORVASSEL"));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), Range(11, 13));
  EXPECT_EQ(LinesOf(log, 2, kEstrelasPorNota), std::vector<int>{14});
  EXPECT_EQ(At(log, 2, 24, 22), QStringLiteral("15002"));
  EXPECT_EQ(At(log, 2, 29, 86), QStringLiteral("Goiânia - GO"));
  printtest::ExpectGolden(QStringLiteral("tuvenlar_norte_duas_notas"), run);
}

TEST_F(PorNotaTest, TuvenlarNorteBreaksAFullPageWithContinuation) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 13);
  const auto run = Norte(r.romaneio(), {7201}, [](TF_CertificadoInspecao& f) { f.CheckBox2->SetChecked(true); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 22, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), std::vector<int>{11});
  EXPECT_EQ(LinesOf(log, 2, kEstrelasPorNota), std::vector<int>{12});
  // The transfer split is not read: sender and shipper stay the company's.
  EXPECT_EQ(At(log, 2, 26, 86), QStringLiteral("Corvassel Indústria de Alimentos Ltda"));
  printtest::ExpectGolden(QStringLiteral("tuvenlar_norte_13_itens"), run);
}

TEST_F(PorNotaTest, TuvenlarNorteOnTheDemoListLeavesTheCancelledInvoiceOut) {
  const auto run = Norte(5004, {7101, 7102});
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("14001"));
  EXPECT_EQ(At(log, 2, 24, 22), QStringLiteral("14002"));
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("14003")).empty());
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("PRODUTO CARNEO")).empty());
  // The composition (second by product code): twice the boxes, half the weight.
  EXPECT_EQ(At(log, 1, 12, 9), QStringLiteral("CARNE BOVINA RESFRIADA - COXAO MOLE EM PECAS"));
  EXPECT_EQ(At(log, 1, 12, 76), QStringLiteral("         50,000"));
  EXPECT_EQ(At(log, 1, 12, 97), QStringLiteral("     10,00"));
}

TEST_F(PorNotaTest, TuvenlarNorteFailuresReachTheHostBeforeAnythingIsPlaced) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 2);
  // Nothing selected: no rows, the star-less final footer with zero totals.
  auto run = Norte(r.romaneio(), {7201}, [](TF_CertificadoInspecao& f) { f.DBGrid2->SelectedRows().Clear(); });
  ASSERT_EQ(run.error, QString());
  EXPECT_TRUE(run.keyList0.empty());
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_TRUE(LinesOf(log, 1, QStringLiteral("PRODUTO ")).empty());
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("          0,000"));
  // The fleet description fails inside the installed query.
  run = Norte(r.romaneio(), {7201}, [this](TF_CertificadoInspecao&) {
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QStringLiteral("frota fora do ar"));
  });
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QString());
  EXPECT_TRUE(run.error.contains(QStringLiteral("frota fora do ar"))) << run.error.toStdString();
  EXPECT_TRUE(Placements(run.log).empty());
}

}  // namespace
