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
    const TField* pedido = cf.Form().Q_Pedidos->FindField(QStringLiteral("SEQUENCIAL_PEDIDO"));
    pedidoAtual = pedido ? pedido->AsInteger() : 0;
    return run;
  }
  testsupport::CertificateRun Norte(int romaneio, const std::vector<int>& orders,
                                    const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run("ex_impressao_certificado_sanitario_tuvenlarnorte", &ImpressaoCertificadoSanitarioTuvenlarNorte, romaneio,
               orders, prepare);
  }
  testsupport::CertificateRun GuiaKravenholt(int romaneio, const std::vector<int>& orders,
                                             const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run("ex_impressao_guia_transito_kravenholtbeef", &ImpressaoGuiaTransitoKravenholt, romaneio, orders, prepare);
  }
  testsupport::CertificateRun GuiaTuvenlar(int romaneio, const std::vector<int>& orders,
                                           const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run("ex_impressao_guia_transito_tuvenlar", &ImpressaoGuiaTransitoTuvenlar, romaneio, orders, prepare);
  }
  testsupport::CertificateRun Kravenholt(int romaneio, const std::vector<int>& orders,
                                         const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return Run("ex_impressao_certificado_sanitario_kravenholt", &ImpressaoCertificadoSanitarioKravenholt, romaneio,
               orders, prepare);
  }
  static std::function<void(TF_CertificadoInspecao&)> Memo(const QString& texto) {
    return [texto](TF_CertificadoInspecao& f) { f.Memo1->SetText(texto); };
  }
  // A text of n characters without blanks ("abc...").
  static QString Texto(int n) {
    QString t;
    for (int i = 0; i < n; ++i) t += QChar(u'a' + i % 26);
    return t;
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
  printtest::ExpectGolden(QStringLiteral("certificado_tuvenlar_norte_duas_notas"), run);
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
  printtest::ExpectGolden(QStringLiteral("certificado_tuvenlar_norte_13_itens"), run);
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
  // An orders grid without the order's key: the error names the column and
  // the key list stays as the host left it.
  run = Norte(r.romaneio(), {7201}, [](TF_CertificadoInspecao& f) {
    f.Q_Pedidos->Close();
    f.Q_Pedidos->SQL.SetText(QStringLiteral("SELECT NUMERO_PEDIDO FROM KESTO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 7201"));
    f.Q_Pedidos->Open();
    f.DBGrid2->SelectedRows().SelectAll();
  });
  EXPECT_TRUE(run.error.contains(QStringLiteral("SEQUENCIAL_PEDIDO"))) << run.error.toStdString();
  EXPECT_EQ(run.keyList0, std::vector<qint64>{7201});
  EXPECT_TRUE(Placements(run.log).empty());
  // The fleet description fails inside the installed query.
  run = Norte(r.romaneio(), {7201}, [this](TF_CertificadoInspecao&) {
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QStringLiteral("frota fora do ar"));
  });
  erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QString());
  EXPECT_TRUE(run.error.contains(QStringLiteral("frota fora do ar"))) << run.error.toStdString();
  EXPECT_TRUE(Placements(run.log).empty());
}

// ---- Kravenholt guide ----

const QString kEstrelasGuia = QString(74, u'*');

TEST_F(PorNotaTest, KravenholtGuideClosesAnInvoiceWithTheCertificateFooterAndTheLastWithItsOwn) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 3, QStringLiteral("G"), 1002).Nota(7202, 15002, 3, QStringLiteral("I"), 1002);
  const auto run = GuiaKravenholt(r.romaneio(), {7201, 7202}, Memo(QStringLiteral("CARGA LACRADA")));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(run.keyList0, (std::vector<qint64>{7201, 7202}));
  // Page 1: the first invoice's items and the footer that closes it.
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUTO ")), Range(12, 14));
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("15001"));
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("         60,000"));
  EXPECT_EQ(At(log, 1, 24, 97), QStringLiteral("      6,00"));
  EXPECT_EQ(At(log, 1, 29, 86), QStringLiteral("Cuiabá - MT"));
  EXPECT_EQ(At(log, 1, 34, 126), QStringLiteral("26"));
  EXPECT_TRUE(LinesOf(log, 1, QStringLiteral("OBS:")).empty());
  // Page 2: the second invoice, the separator, the observation and the guide footer.
  EXPECT_EQ(LinesOf(log, 2, kEstrelasGuia), std::vector<int>{15});
  EXPECT_EQ(At(log, 2, 16, 5), QStringLiteral("OBS:"));
  EXPECT_TRUE(At(log, 2, 16, 9).startsWith(QStringLiteral("CARGA LACRADA X X")));
  EXPECT_EQ(At(log, 2, 27, 18), QStringLiteral("15002"));
  EXPECT_EQ(At(log, 2, 35, 84), QStringLiteral("L-90 / S.I.F 2207"));
  EXPECT_EQ(At(log, 2, 39, 128), QStringLiteral("2026"));
  EXPECT_EQ(run.memo1, QStringLiteral("CARGA LACRADA"));
  printtest::ExpectGolden(QStringLiteral("guia_kravenholt_duas_notas"), run);
}

TEST_F(PorNotaTest, KravenholtGuideBreaksSixteenItemsWithItsFooterAndAChangeOnTheSixteenthRowWithTheInvoices) {
  {
    printtest::Remessa r(*erp.session);
    r.Nota(7201, 15001, 16);
    const auto log = Placements(GuiaKravenholt(r.romaneio(), {7201}).log);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUTO ")), Range(12, 26));
    EXPECT_EQ(At(log, 1, 27, 76), QStringLiteral("      1.200,000"));
    EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("<none>"));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), std::vector<int>{12});
    EXPECT_EQ(LinesOf(log, 2, kEstrelasGuia), std::vector<int>{13});
    EXPECT_EQ(At(log, 2, 27, 76), QStringLiteral("        160,000"));
  }
}

// An invoice that another follows closes with the certificate paper's footer
// from line 24: its last page holds twelve items, the rest of an invoice of
// 13 to 15 lines goes to a page of its own after the guide footer.
TEST_F(PorNotaTest, KravenholtGuideKeepsTheInvoiceChangeFooterUnderTheItems) {
  struct Caso {
    int linhas;
    std::vector<int> pagina1, pagina2;
  };
  const Caso casos[] = {{12, Range(12, 23), {12}}, {13, Range(12, 23), {12}}, {15, Range(12, 23), Range(12, 14)},
                        {16, Range(12, 26), {12}}};
  int romaneio = 5091;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linhas);
    printtest::Remessa r(*erp.session, romaneio);
    const int pedido = 7211 + 10 * (romaneio - 5091), nota = 15011 + 10 * (romaneio - 5091);
    ++romaneio;
    r.Nota(pedido, nota, c.linhas).Nota(pedido + 1, nota + 1, 1).Nota(pedido + 2, nota + 2, 1);
    const auto run = GuiaKravenholt(r.romaneio(), {pedido, pedido + 1, pedido + 2});
    const auto log = Placements(run.log);
    EXPECT_FALSE(run.log.contains(QStringLiteral("overlap"))) << run.log.toStdString();
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("PRODUTO ")), c.pagina1);
    if (c.linhas == 12) {
      EXPECT_EQ(At(log, 1, 24, 22), QString::number(nota));  // the invoice closes on its only page
      continue;
    }
    // The first page breaks with the guide footer, the invoice closes on the second.
    EXPECT_EQ(At(log, 1, 27, 18), QString::number(nota));
    EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("<none>"));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), c.pagina2);
    EXPECT_EQ(At(log, 2, 24, 22), QString::number(nota));
    EXPECT_EQ(LinesOf(log, 3, QStringLiteral("PRODUTO ")), std::vector<int>{12});
  }
}

TEST_F(PorNotaTest, KravenholtGuidePrintsFivePiecesOfThePaddedCopyAndLeavesTheMemoAsTyped) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 2);
  const QString memo = Texto(200);
  const auto run = GuiaKravenholt(r.romaneio(), {7201}, Memo(memo));
  const auto log = Placements(run.log);
  EXPECT_EQ(run.memo1, memo);
  EXPECT_EQ(LinesOf(log, 1, QStringLiteral("OBS:")), std::vector<int>{15});
  // The copy's text cut every 126 characters: the memo, then " X" pieces.
  // The memo's lines of 74 joined by CR LF, which print as two blanks.
  EXPECT_EQ(At(log, 1, 15, 9), memo.left(74) + QStringLiteral("  ") + memo.mid(74, 50));
  EXPECT_TRUE(At(log, 1, 16, 9).startsWith(memo.mid(124, 24) + QStringLiteral("  ") + memo.mid(148, 52) + QStringLiteral(" X X")));
  std::vector<int> pieces;
  for (const auto& p : log)
    if (p.column == 9 && p.line > 14) pieces.push_back(p.line);
  EXPECT_EQ(pieces, Range(15, 19));  // lines 20 to 24 only advance
  EXPECT_EQ(printtest::Starting(log, QStringLiteral("OBS:")).at(0).font, 64);
  // An empty memo: the separator, neither label nor pieces.
  const auto vazio = Placements(GuiaKravenholt(r.romaneio(), {7201}).log);
  EXPECT_EQ(LinesOf(vazio, 1, kEstrelasGuia), std::vector<int>{14});
  EXPECT_TRUE(LinesOf(vazio, 1, QStringLiteral("OBS:")).empty());
}

TEST_F(PorNotaTest, GuidesPrintDiversosBeforeTheOverrideAndShiftTheDestination) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 1, QStringLiteral("G"), 1002).Nota(7202, 15002, 1, QStringLiteral("G"), 1007);
  const auto typed = [](TF_CertificadoInspecao& f) { f.edit_consignatario->SetText(QStringLiteral("DIGITADO")); };
  {
    const auto run = GuiaTuvenlar(r.romaneio(), {7201, 7202}, typed);
    const auto log = Placements(run.log);
    EXPECT_TRUE(run.imprimeDiversos);
    const int page = int(run.pages.size());
    EXPECT_EQ(At(log, page, 31, 84), QStringLiteral("DIVERSOS"));
    EXPECT_EQ(At(log, page, 34, 86), QStringLiteral("DIVERSOS"));
    EXPECT_EQ(At(log, page, 34, 84), QStringLiteral("<none>"));
  }
  const auto log = Placements(GuiaTuvenlar(r.romaneio(), {7201}).log);
  EXPECT_EQ(At(log, 1, 34, 84), QStringLiteral("Cuiabá - MT"));
}

// One document per invoice: each names its own customer beside its own city,
// on the invoice-change footer and on the last invoice's guide footer.
TEST_F(PorNotaTest, KravenholtDocumentsNameEachInvoicesOwnConsignee) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 2, QStringLiteral("G"), 1002).Nota(7202, 15002, 1, QStringLiteral("G"), 1007);
  r.Nota(7203, 15003, 1, QStringLiteral("G"), 1001);
  const std::vector<int> pedidos{7201, 7202, 7203};
  const auto nomes = erp.session->Execute(QStringLiteral(
      "SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL FROM KESTO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE IN (1001, 1002, 1007) "
      "ORDER BY DECODE(C.CODIGO_CLIENTE, 1002, 1, 1007, 2, 3)"));
  ASSERT_EQ(nomes.rows.size(), 3u);
  const auto guia = GuiaKravenholt(r.romaneio(), pedidos);
  const auto certificado = Kravenholt(r.romaneio(), pedidos);
  for (const auto* run : {&guia, &certificado}) {
    const auto log = Placements(run->log);
    ASSERT_EQ(run->pages.size(), 3u);
    EXPECT_FALSE(run->imprimeDiversos);
    const bool ehGuia = run == &guia;
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      const QString nome = nomes.rows[std::size_t(page - 1)][1].AsString();
      // The guide's last document closes with its own footer.
      const bool rodapeGuia = ehGuia && page == 3;
      EXPECT_EQ(At(log, page, rodapeGuia ? 31 : 27, rodapeGuia ? 84 : 86), nome);
      const QString destino = At(log, page, rodapeGuia ? 34 : 29, rodapeGuia ? 84 : 86);
      EXPECT_NE(destino, QStringLiteral("DIVERSOS"));
      EXPECT_NE(destino, QStringLiteral("<none>"));
    }
  }
}

// ---- Tuvenlar guide ----

TEST_F(PorNotaTest, TuvenlarGuideInstallsItsOneLineQueryAndReadsTheEditsOverTheFirstRow) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 2).Nota(7202, 15002, 1);
  const auto run = GuiaTuvenlar(r.romaneio(), {7201, 7202}, [](TF_CertificadoInspecao& f) {
    f.edVias->SetValue(0);
    f.edit_remetente->SetText(QStringLiteral("REMETENTE DIGITADO"));
  });
  const auto log = Placements(run.log);
  EXPECT_EQ(relatorio.trimmed(), Fixture("guide_report_query_oneline.sql").trimmed());
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(At(log, 1, 27, 18), QStringLiteral("15001 a 15002"));
  EXPECT_EQ(At(log, 1, 29, 84), QStringLiteral("REMETENTE DIGITADO"));
  EXPECT_EQ(At(log, 1, 37, 74), QStringLiteral("<none>"));  // no copies
  EXPECT_EQ(At(log, 1, 39, 72), QStringLiteral("Primavera do Leste"));
  EXPECT_EQ(At(log, 1, 32, 35), QStringLiteral("Corvassel - Unidade Primavera do Leste"));
  // Empty memo: the separator under the last item, nothing more.
  EXPECT_EQ(LinesOf(log, 1, kEstrelasGuia), std::vector<int>{15});
  EXPECT_EQ(printtest::Starting(log, kEstrelasGuia).at(0).column, 5);
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("XXX")).empty());
}

TEST_F(PorNotaTest, TuvenlarGuideSendsACorvasselListInCompanyThreesNameUnlessSplit) {
  const struct {
    bool split;
    QString sender, shipper;
  } cases[] = {{false, QStringLiteral("Corvassel Indústria de Alimentos Ltda"), QStringLiteral("FRIGORIFICO TUVENLAR LTDA")},
               {true, QStringLiteral("REMETENTE SPLIT"), QStringLiteral("EMBARCADOR SPLIT")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    const auto run = GuiaTuvenlar(5004, {7101, 7102}, [&](TF_CertificadoInspecao& f) {
      f.CheckBox2->SetChecked(c.split);
      f.edtRemetente->SetText(QStringLiteral("REMETENTE SPLIT"));
      f.edtEmbarcador->SetText(QStringLiteral("EMBARCADOR SPLIT"));
    });
    const auto log = Placements(run.log);
    EXPECT_EQ(At(log, 1, 29, 84), c.sender);
    EXPECT_EQ(At(log, 1, 32, 86), c.shipper);
    EXPECT_EQ(At(log, 1, 27, 18), QStringLiteral("14001 a 14002"));
  }
  // Without a company 3 the sender is empty.
  erp.session->Execute(QStringLiteral("DELETE FROM KESTO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3"));
  const auto log = Placements(GuiaTuvenlar(5004, {7101, 7102}).log);
  EXPECT_EQ(At(log, 1, 29, 84), QString());
  EXPECT_EQ(At(log, 1, 32, 86), QStringLiteral("FRIGORIFICO TUVENLAR LTDA"));
}

TEST_F(PorNotaTest, TuvenlarGuideReservesTheObservationsLinesOnEveryPageItsItemsReach) {
  const QString estrelas = QString(126, u'*');
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 14);
  {
    // 100 characters: K = 2, lines 25 and 26 of the full page; under the last item on the last.
    const QString memo = Texto(100);
    const auto run = GuiaTuvenlar(r.romaneio(), {7201}, Memo(memo));
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_EQ(At(log, 1, 25, 5), estrelas);
    EXPECT_EQ(At(log, 1, 26, 5), QStringLiteral("Obs:") + memo + QString(22, u'X'));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), std::vector<int>{12});
    EXPECT_EQ(At(log, 2, 13, 5), estrelas);
    EXPECT_EQ(At(log, 2, 14, 5), QStringLiteral("Obs:") + memo + QString(22, u'X'));
    EXPECT_EQ(LinesOf(log, 2, QString(126, u'X')), Range(15, 26));
    printtest::ExpectGolden(QStringLiteral("guia_tuvenlar_memo_100"), run);
  }
  {
    // 123 characters: K = 3; the pass after the twelfth item prints all three
    // lines (the last character too), the thirteenth item goes to the next page.
    const QString memo = Texto(123);
    const auto log = Placements(GuiaTuvenlar(r.romaneio(), {7201}, Memo(memo)).log);
    EXPECT_EQ(At(log, 1, 24, 5), estrelas);
    EXPECT_EQ(At(log, 1, 26, 5), memo.right(1) + QString(125, u'X'));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), Range(12, 13));
    EXPECT_EQ(At(log, 2, 16, 5), memo.right(1) + QString(125, u'X'));
  }
  {
    // One character: reserved and printed in the window, nothing after the items.
    const auto log = Placements(GuiaTuvenlar(r.romaneio(), {7201}, Memo(QStringLiteral("A"))).log);
    EXPECT_EQ(At(log, 1, 26, 5), QStringLiteral("Obs:A") + QString(121, u'X'));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), std::vector<int>{12});
    EXPECT_EQ(At(log, 2, 13, 5), QStringLiteral("<none>"));
    EXPECT_TRUE(LinesOf(log, 2, kEstrelasGuia).empty());
  }
}

// ---- Kravenholt certificate ----

const QString kEstrelasKravenholt = QString(126, u'*');

TEST_F(PorNotaTest, KravenholtCertificateFillsTheBandUnderAnInvoicesObservation) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 3).Observacao(7201, QStringLiteral("PRODUTO RESFRIADO"));
  const auto run = Kravenholt(r.romaneio(), {7201}, Memo(QStringLiteral("LACRE CONFERIDO")));
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(At(log, 1, 14, 9), kEstrelasKravenholt);
  const QString obs = QStringLiteral("Obs:LACRE CONFERIDO PRODUTO RESFRIADO");
  EXPECT_EQ(At(log, 1, 15, 9), obs + QString(126 - obs.size(), u'X'));
  EXPECT_EQ(LinesOf(log, 1, QString(126, u'X')), Range(16, 22));
  EXPECT_EQ(At(log, 1, 24, 22), QStringLiteral("15001"));
  printtest::ExpectGolden(QStringLiteral("certificado_kravenholt_n2"), run);
}

TEST_F(PorNotaTest, KravenholtCertificatePassesWhereNLinesAreLeftAndGoesOnPastAFullWindow) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 12).Observacao(7201, QStringLiteral("PRODUTO RESFRIADO"));
  {
    // n = 2: after the tenth item, lines 21 and 22; the rest on page 2 and the pass again at its end.
    const auto log = Placements(Kravenholt(r.romaneio(), {7201}).log);
    EXPECT_EQ(At(log, 1, 21, 9), kEstrelasKravenholt);
    EXPECT_EQ(At(log, 1, 23, 124), QStringLiteral("CONTINUA..."));
    EXPECT_EQ(LinesOf(log, 2, QStringLiteral("PRODUTO ")), Range(11, 12));
    EXPECT_EQ(At(log, 2, 13, 9), kEstrelasKravenholt);
    EXPECT_EQ(LinesOf(log, 2, QString(126, u'X')), Range(15, 22));
  }
  // An observation of twelve lines at the invoice's end: the page breaks
  // under it, "CONTINUA..." on 23, the rest from line 11, "X" to 22.
  printtest::Remessa longa(*erp.session, 5091);
  longa.Nota(7211, 15011, 3).Observacao(7211, Texto(1500));
  const auto run = Kravenholt(longa.romaneio(), {7211});
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 14, 9), kEstrelasKravenholt);
  EXPECT_EQ(At(log, 1, 23, 124), QStringLiteral("CONTINUA..."));
  EXPECT_EQ(At(log, 1, 24, 76), QStringLiteral("         60,000"));
  EXPECT_EQ(At(log, 2, 24, 76), QStringLiteral("          0,000"));
  EXPECT_EQ(At(log, 2, 11, 9), (QStringLiteral("Obs:") + Texto(1500)).mid(8 * 126, 126));
  EXPECT_EQ(LinesOf(log, 2, QString(126, u'X')).back(), 22);
}

TEST_F(PorNotaTest, KravenholtCertificateReadsEachInvoicesObservationAndTheServersDate) {
  printtest::Remessa r(*erp.session);
  r.Nota(7201, 15001, 2).Nota(7202, 15002, 2).Observacao(7202, QStringLiteral("SEGUNDA NOTA"));
  erp.db->SetNow(EncodeDateTime(2026, 2, 20, 9, 0, 0, 0));
  auto run = Kravenholt(r.romaneio(), {7201, 7202});
  auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  // The first invoice has none: no pass, no stars there.
  EXPECT_TRUE(LinesOf(log, 1, kEstrelasKravenholt).empty());
  EXPECT_EQ(At(log, 2, 13, 9), kEstrelasKravenholt);
  EXPECT_TRUE(At(log, 2, 14, 9).startsWith(QStringLiteral("Obs:SEGUNDA NOTAXXX")));
  EXPECT_EQ(At(log, 1, 34, 76), QStringLiteral("20"));
  EXPECT_EQ(At(log, 1, 34, 86), QStringLiteral("Fevereiro"));
  // No text anywhere: the star line under the last item, at column 9 in the body set.
  printtest::Remessa vazia(*erp.session, 5091);
  vazia.Nota(7211, 15011, 3);
  log = Placements(Kravenholt(vazia.romaneio(), {7211}, [](TF_CertificadoInspecao& f) {
                     f.edit_data_emissao->SetDate(EncodeDate(2026, 1, 10));
                   }).log);
  EXPECT_EQ(LinesOf(log, 1, kEstrelasKravenholt), std::vector<int>{14});
  EXPECT_EQ(printtest::Starting(log, kEstrelasKravenholt).at(0).font, 64);
  EXPECT_EQ(At(log, 1, 34, 76), QStringLiteral("10"));
}

// ---- failures of every per-invoice layout ----

TEST_F(PorNotaTest, FailuresOfTheInstalledQueryOrTheSenderRuleReachTheHostBeforeAnythingIsPlaced) {
  const struct {
    const char* exportName;
    void (*routine)(void*);
  } routines[] = {{"ex_impressao_guia_transito_tuvenlar", &ImpressaoGuiaTransitoTuvenlar},
                  {"ex_impressao_guia_transito_kravenholtbeef", &ImpressaoGuiaTransitoKravenholt},
                  {"ex_impressao_certificado_sanitario_kravenholt", &ImpressaoCertificadoSanitarioKravenholt}};
  for (const auto& c : routines) {
    SCOPED_TRACE(c.exportName);
    auto run = Run(c.exportName, c.routine, 5004, {7101, 7102}, [this](TF_CertificadoInspecao&) {
      erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QStringLiteral("frota fora do ar"));
    });
    erp.db->SetRoutineFailure(QStringLiteral("KESTO_FRO.DESCRICAO_EQUIPAMENTO"), QString());
    EXPECT_TRUE(run.error.contains(QStringLiteral("frota fora do ar"))) << run.error.toStdString();
    EXPECT_TRUE(Placements(run.log).empty());
    // Company 3's name cannot be read for the CORVASSEL list.
    run = Run(c.exportName, c.routine, 5004, {7101, 7102}, [this](TF_CertificadoInspecao&) {
      erp.session->OnStatement = [](const QString& sql, const engine::Binds&) {
        if (sql.contains(QStringLiteral("codigo_empresa = 3")))
          throw engine::OracleError(1031, QStringLiteral("insufficient privileges"));
      };
    });
    erp.session->OnStatement = nullptr;
    EXPECT_TRUE(run.error.contains(QStringLiteral("ORA-01031"))) << run.error.toStdString();
    EXPECT_TRUE(Placements(run.log).empty());
  }
  // Nothing selected in the grid (Kravenholt guide): the final block with zero totals.
  const auto run = GuiaKravenholt(5004, {7101}, [](TF_CertificadoInspecao& f) { f.DBGrid2->SelectedRows().Clear(); });
  ASSERT_EQ(run.error, QString());
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(At(log, 1, 27, 76), QStringLiteral("          0,000"));
  EXPECT_TRUE(run.keyList0.empty());
}

}  // namespace
