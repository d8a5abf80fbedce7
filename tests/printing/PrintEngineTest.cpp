// The print frame on a test layout written as data: the window and its page
// breaks, the item line's formats, the observation styles, the field
// sources, the column offset and an empty report, then what bad input does.

#include <gtest/gtest.h>

#include "platform/data/DBTables.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintTestSupport.h"
#include "printing/PrintingFixture.h"
#include "printing/TextosSql.h"
#include "ui/UiTestSupport.h"

namespace printenginetest {

using namespace impressao;
using printtest::At;
using printtest::LinesOf;
using printtest::Placements;
using printtest::Range;

// Five item lines from line 10; a block under them; "CONTINUA..." where the block leaves L.
const LinhaBloco kBlocoTeste[] = {
    {.campo = Campo::Texto, .em = {22, 40}, .condicao = kSoNaQuebra, .texto = "QUEBRA"},
    {.campo = Campo::Notas, .em = {20, 2}},
    {.campo = Campo::Ano, .em = {23, 2}, .formato = "yy"},
    {.campo = Campo::TotalPeso, .em = {20, 30}, .largura = 15},
    {.campo = Campo::Temperatura, .em = {22, 2}, .condicao = kSeTemperatura},
    {.campo = Campo::TotalQuantidade, .em = {20, 50}, .largura = 9},
    {.campo = Campo::Vias, .em = {21, 2}},
    {.campo = Campo::Consignatario, .em = {21, 20}},
    {.campo = Campo::Destino, .em = {23, 20}},
};

const Layout kTeste{
    .rotina = "RotinaDeTeste",
    .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
    .variantes = {{.F = 10, .N = 5, .descricao = 2, .peso = 40, .quantidade = 60, .natureza = 75}},
    .continuacao = {.lugar = LugarContinuacao::LinhaAtual, .coluna = 100},
    .observacao = {.estilo = EstiloObservacao::Pedacos,
                   .fontes = {FonteObs::Memo1},
                   .prefixo = "OBS: ",
                   .largura = 20,
                   .preenchimento = '*',
                   .coluna = 2},
    .bloco = {kBlocoTeste},
};

const QString kRiscoTeste = QString(20, u'*');

class PrintEngineTest : public printtest::RoutineTest {
 protected:
  void SetUp() override {
    RoutineTest::SetUp();
    Clock::Set(EncodeDateTime(2026, 5, 4, 9, 0, 0, 0));
  }
  // Runs the layout on the rows (orders 7004 and 7005 in key list 0), after `prepare`.
  testsupport::CertificateRun Run(const Layout& layout, const printtest::ReportRows& rows,
                                  const std::function<void(TF_CertificadoInspecao&)>& prepare = {}) {
    return RunRoutine(QStringLiteral("ex_impressao_certificado_sanitario_zelkora"),
                      [&layout](void* v) { Executa(v, layout); }, rows, {7004, 7005}, prepare);
  }
};

TEST_F(PrintEngineTest, TheWindowHoldsNItemsAndTheNextOneBreaksThePage) {
  const struct {
    int items;
    int pages;
    std::vector<int> lastPageItems;
  } cases[] = {{5, 1, Range(10, 14)}, {6, 2, {10}}, {10, 2, Range(10, 14)}, {11, 3, {10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    const auto run = Run(kTeste, printtest::ReportRows().Items(c.items));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    ASSERT_EQ(int(run.pages.size()), c.pages);
    EXPECT_EQ(LinesOf(log, c.pages, QStringLiteral("ITEM ")), c.lastPageItems);
    // A page break prints the block with its own page's totals, then the text where the block left L.
    EXPECT_EQ(int(printtest::Starting(log, QStringLiteral("CONTINUA...")).size()), c.pages - 1);
    if (c.pages > 1) {
      EXPECT_EQ(At(log, 1, 20, 30), QStringLiteral("        150,000"));  // 10 + 20 + ... + 50
      EXPECT_EQ(At(log, 1, 15, 100), QStringLiteral("CONTINUA..."));
      EXPECT_EQ(At(log, 1, 22, 40), QStringLiteral("QUEBRA"));
    }
    // The last page: its struck lines, then the final block without the break's text.
    EXPECT_EQ(LinesOf(log, c.pages, kRiscoTeste), Range(10 + int(c.lastPageItems.size()), 14));
    EXPECT_EQ(At(log, c.pages, 22, 40), QStringLiteral("<none>"));
    EXPECT_FALSE(run.log.endsWith(QStringLiteral("newpage %1").arg(c.pages + 1)));
  }
}

// A block reads the row the report stands on: at a break the next page's
// first row, at the end the last.
TEST_F(PrintEngineTest, TheBlockReadsTheRowThatOpensTheNextPageAndAtTheEndTheLast) {
  printtest::ReportRows rows;
  rows.Items(12);
  for (int r = 0; r < 12; ++r) rows.Set(r, QStringLiteral("DESTINO"), QStringLiteral("DESTINO %1").arg(r + 1));
  const auto log = Placements(Run(kTeste, rows).log);
  EXPECT_EQ(At(log, 1, 23, 20), QStringLiteral("DESTINO 6"));
  EXPECT_EQ(At(log, 2, 23, 20), QStringLiteral("DESTINO 11"));
  EXPECT_EQ(At(log, 3, 23, 20), QStringLiteral("DESTINO 12"));
}

TEST_F(PrintEngineTest, WeightsAndQuantitiesAreRightAlignedWithTheWorkstationsSeparators) {
  printtest::ReportRows rows;
  rows.Items(1).Set(0, QStringLiteral("PESO"), 1234.5).Set(0, QStringLiteral("QUANTIDADE"), 12.0);
  const auto log = Placements(Run(kTeste, rows).log);
  EXPECT_EQ(At(log, 1, 10, 40), QStringLiteral("      1.234,500"));
  EXPECT_EQ(At(log, 1, 10, 60), QStringLiteral("    12,00"));
  EXPECT_EQ(At(log, 1, 20, 30), QStringLiteral("      1.234,500"));
}

TEST_F(PrintEngineTest, AnObservationOfWCharactersIsOneChunkAndOneMoreCharacterTwo) {
  const struct {
    QString memo;
    QStringList chunks;
  } cases[] = {
      {QString(15, u'a'), {QStringLiteral("OBS: ") + QString(15, u'a')}},
      {QString(16, u'a'), {QStringLiteral("OBS: ") + QString(15, u'a'), QStringLiteral("a") + QString(19, u'*')}},
      // Lines are joined by single blanks; a text of blanks prints nothing.
      {QStringLiteral(" um \r\n dois "), {QStringLiteral("OBS: um dois********")}},
      {QStringLiteral("   "), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo.toStdString());
    const auto log = Placements(
        Run(kTeste, printtest::ReportRows().Items(2), [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(c.memo); }).log);
    QStringList printed;
    for (int line = 12; line < 12 + c.chunks.size(); ++line) printed << At(log, 1, line, 2);
    EXPECT_EQ(printed, c.chunks);
    EXPECT_EQ(LinesOf(log, 1, kRiscoTeste), Range(12 + int(c.chunks.size()), 14));
  }
}

TEST_F(PrintEngineTest, ChunksThatOverflowTheWindowBreakThePageInsideTheObservation) {
  const auto run = Run(kTeste, printtest::ReportRows().Items(4),
                       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(QString(50, u'b')); });
  const auto log = Placements(run.log);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_EQ(At(log, 1, 14, 2), QStringLiteral("OBS: ") + QString(15, u'b'));
  EXPECT_EQ(At(log, 1, 20, 30), QStringLiteral("        100,000"));
  EXPECT_EQ(At(log, 2, 10, 2), QString(20, u'b'));
  EXPECT_EQ(At(log, 2, 11, 2), QString(15, u'b') + QString(5, u'*'));
  EXPECT_EQ(At(log, 2, 20, 30), QStringLiteral("          0,000"));
  EXPECT_EQ(At(log, 2, 20, 50), QStringLiteral("     0,00"));
}

TEST_F(PrintEngineTest, CopiesKindOverridesAndConditionsComeFromTheForm) {
  const struct {
    double vias;
    int kind;
    QString consignee, grau, copies, mark, printedConsignee, temperature;
  } cases[] = {
      {0, 0, {}, QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("G"), QStringLiteral("CLIENTE A"), {}},
      {3, 1, QStringLiteral("   "), QStringLiteral("4"), QStringLiteral("03"), QStringLiteral("C"), QStringLiteral("   "),
       QStringLiteral("4 GRAUS")},
      {12, 2, QStringLiteral("OUTRO"), QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("C"),
       QStringLiteral("OUTRO"), {}},
      {3, -1, {}, QStringLiteral("-1"), QStringLiteral("03"), QStringLiteral("C"), QStringLiteral("CLIENTE A"),
       QStringLiteral("-1 GRAUS")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto run = Run(kTeste, printtest::ReportRows().Items(1), [&](TF_CertificadoInspecao& f) {
      f.edVias->SetValue(c.vias);
      f.AdrockRadioGroup1->SetItemIndex(c.kind);
      f.edit_consignatario->SetText(c.consignee);
      f.edGrau1->SetText(c.grau);
    });
    const auto log = Placements(run.log);
    EXPECT_EQ(At(log, 1, 21, 2), c.copies);
    EXPECT_EQ(At(log, 1, 21, 20), c.printedConsignee);
    EXPECT_EQ(At(log, 1, 22, 2), c.temperature.isEmpty() ? QStringLiteral("<none>") : c.temperature);
    EXPECT_EQ(At(log, 1, 23, 2), QStringLiteral("26"));
    // The document's orders (key list 0) carry its kind: 18 lots of company 3's S.I.F.
    ASSERT_EQ(run.marks.size(), 18u);
    for (const auto& m : run.marks) EXPECT_EQ(m.tipo, c.mark);
  }
}

TEST_F(PrintEngineTest, ANegativeOffsetRejectsTheColumnItTakesBelowOneAndTheDocumentGoesOn) {
  Layout deslocado = kTeste;
  deslocado.deslocamento = -2;
  const auto run = Run(deslocado, printtest::ReportRows().Items(6));
  const auto log = Placements(run.log);
  ASSERT_TRUE(run.error.isEmpty());
  ASSERT_EQ(run.pages.size(), 2u);
  int rejected = 0;
  for (const auto& p : log) {
    if (p.column == 0) {
      EXPECT_EQ(p.status, QStringLiteral("rej#09")) << p.text.toStdString();
      ++rejected;
    } else {
      EXPECT_TRUE(p.placed) << p.text.toStdString();
    }
  }
  // The descriptions, the block's texts at column 2 and the struck lines at column 2.
  EXPECT_GT(rejected, 6);
  EXPECT_EQ(At(log, 2, 10, 38), QStringLiteral("         60,000"));
}

TEST_F(PrintEngineTest, AnEmptyReportMarksNothingAndPrintsAStruckWindowAndZeroTotals) {
  printtest::ReportRows rows;
  const auto run = Run(kTeste, rows);
  ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  const auto log = Placements(run.log);
  EXPECT_TRUE(run.marks.empty());
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_EQ(LinesOf(log, 1, kRiscoTeste), Range(10, 14));
  EXPECT_EQ(At(log, 1, 20, 30), QStringLiteral("          0,000"));
  EXPECT_EQ(At(log, 1, 20, 50), QStringLiteral("     0,00"));
}

// Memo lines: a separator under the items, the label on the first line and on
// each new page, six blanks before each line, no struck lines.
TEST_F(PrintEngineTest, MemoLinesFollowASeparatorAndCarryTheLabelOnEveryPage) {
  Layout memo = kTeste;
  memo.observacao = {.estilo = EstiloObservacao::LinhasMemo,
                     .prefixo = "OBS : ",
                     .coluna = 3,
                     .separador = {.caractere = '=', .tamanho = 10, .coluna = 3}};
  const struct {
    int items;
    QString memo;
    std::vector<std::pair<int, int>> labels;  // page, line
    int separatorLine;                        // on page 1; 0: none
  } cases[] = {
      {2, QStringLiteral("L1\r\nL2"), {{1, 13}}, 12},
      {3, QStringLiteral("L1\r\nL2\r\nL3"), {{1, 14}, {2, 10}}, 13},
      {4, QStringLiteral("L1"), {{2, 10}}, 14},
      {5, QStringLiteral("L1"), {{2, 10}}, 0},
      {5, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    const auto run = Run(memo, printtest::ReportRows().Items(c.items),
                         [&](TF_CertificadoInspecao& f) { f.Memo1->SetText(c.memo); });
    const auto log = Placements(run.log);
    std::vector<std::pair<int, int>> labels;
    for (const auto& p : printtest::Starting(log, QStringLiteral("OBS : "))) labels.emplace_back(p.page, p.line);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(LinesOf(log, 1, QStringLiteral("==========")),
              c.separatorLine ? std::vector<int>{c.separatorLine} : std::vector<int>{});
    EXPECT_TRUE(LinesOf(log, 1, QString(20, u'*')).empty());
    if (!c.memo.isEmpty()) {
      EXPECT_EQ(int(printtest::Starting(log, QStringLiteral("      L")).size()), int(c.memo.count(u'L')));
    }
  }
}

TEST_F(PrintEngineTest, BadInputEndsWithAClearErrorAndKeepsThePagesPrinted) {
  // A column the block needs is missing: the items are printed, the block names it.
  {
    const auto run = Run(kTeste, printtest::ReportRows().Items(2).Without(QStringLiteral("NOTAS")));
    EXPECT_TRUE(run.error.contains(QStringLiteral("NOTAS"))) << run.error.toStdString();
    EXPECT_EQ(LinesOf(Placements(run.log), 1, QStringLiteral("ITEM ")), Range(10, 11));
  }
  // Null weight and quantity count as zero.
  {
    printtest::ReportRows rows;
    rows.Items(2).Set(1, QStringLiteral("PESO"), Variant::Null()).Set(1, QStringLiteral("QUANTIDADE"), Variant::Null());
    const auto log = Placements(Run(kTeste, rows).log);
    EXPECT_EQ(At(log, 1, 11, 40), QStringLiteral("          0,000"));
    EXPECT_EQ(At(log, 1, 11, 60), QStringLiteral("     0,00"));
    EXPECT_EQ(At(log, 1, 20, 50), QStringLiteral("     1,00"));
  }
  // A report that is not open: every print is refused with #06 and the run completes.
  {
    QStringList errors;
    testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
    const printtest::ReportRows rows = printtest::ReportRows().Items(6);
    cf.FromRows(rows.columns, rows.rows, {7005}, 3);
    TRDprint& report = *cf.Form().RDprint1;
    report.OnError = [&](TObject*, const QString& m) { errors << m; };
    const auto run = cf.Run([&](void* v) {
      report.Fechar();
      Executa(v, kTeste);
    });
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_FALSE(errors.isEmpty());
    for (const QString& e : errors) EXPECT_TRUE(e.startsWith(QStringLiteral("Erro #06")) || e.startsWith(QStringLiteral("Erro #04")));
    EXPECT_EQ(errors.filter(QStringLiteral("#04")).size(), 1);  // the one page break
  }
  // A closed report query is an exception before anything is printed.
  {
    const auto run = Run(kTeste, printtest::ReportRows().Items(2),
                         [](TF_CertificadoInspecao& f) { f.Q_Relatorio->Close(); });
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_TRUE(Placements(run.log).empty());
  }
}


// The family-B reservation with the guides' values: lines of W reserved from
// the first row's text (the page full once the items and they fill it), a
// text of one character taking a line, and what does not fit going on over
// new pages.
TEST_F(PrintEngineTest, TheGuidesReservationFillsThePageWithTheItemsBeforeItsBreak) {
  Layout guia = kTeste;
  guia.continuacao = {};
  guia.observacao = {.estilo = EstiloObservacao::Reserva,
                     .fontes = {FonteObs::Memo1, FonteObs::ObservacaoPedido},
                     .juncao = " ",
                     .largura = 20,
                     .preenchimento = 'x',
                     .coluna = 2,
                     .faixa = RegraFaixa::Guia};
  const QString risco(20, u'x');
  const struct {
    int items;
    QString obs;
    int pages;
    std::vector<int> lastItems, struck;
    int obsLine;  // on the last page; 0: none
  } cases[] = {
      {4, QStringLiteral("OBS"), 1, Range(10, 13), {}, 14},
      {5, QStringLiteral("OBS"), 2, {10}, Range(11, 13), 14},
      {2, QStringLiteral("A"), 1, Range(10, 11), Range(12, 13), 14},
      {2, QString(), 1, Range(10, 11), Range(12, 14), 0},
      // More than 8 W: no line reserved; the text follows the items and goes on
      // over two more pages, each striking line F before the text.
      {2, QString(170, u'o'), 3, {}, {10}, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    const auto run = Run(guia, printtest::ReportRows().Items(c.items, 7005, c.obs));
    const auto log = Placements(run.log);
    ASSERT_EQ(int(run.pages.size()), c.pages);
    EXPECT_EQ(LinesOf(log, c.pages, QStringLiteral("ITEM ")), c.lastItems);
    EXPECT_EQ(LinesOf(log, c.pages, risco), c.struck);
    EXPECT_EQ(c.obsLine ? At(log, c.pages, c.obsLine, 2) : QString(), c.obs.left(20));
  }
}

TEST_F(PrintEngineTest, ALayoutWithoutAWindowTestNeverBreaksAndItsGeometryIsWrittenFirst) {
  Layout semJanela = kTeste;
  semJanela.teste = TesteJanela::Nenhum;
  semJanela.geometria = {.linhas = 48, .colunas = 100, .espacamento = 1, .tamanho = S12cpp};
  const auto run = Run(semJanela, printtest::ReportRows().Items(7));
  ASSERT_EQ(run.pages.size(), 1u);
  EXPECT_TRUE(run.log.startsWith(QStringLiteral("geom lines=48 cols=100 spacing=1 size=2")));
  EXPECT_EQ(LinesOf(Placements(run.log), 1, QStringLiteral("ITEM ")), Range(10, 16));
}

// A block that is a hook, the document's totals over a break, a text after the
// last item at a document count, a separator test of its own window, C only
// under "METODO_C".
void BlocoGanchoTeste(Execucao& x) { x.Imprime(20, 2, 64, QStringLiteral("BLOCO %1").arg(x.totalPeso)); }
const Layout kTesteDocumento{
    .rotina = "RotinaDeTeste",
    .deslocamento = -1,
    .deslocamentoSoNoMetodoC = true,
    .variantes = {{.F = 10, .N = 5, .descricao = 2, .peso = 40, .quantidade = 60, .natureza = 75}},
    .fimDosItens = {.texto = "FIM", .coluna = 90, .minimoItens = 6},
    .totaisDoDocumento = true,
    .observacao = {.estilo = EstiloObservacao::LinhasMemo,
                   .prefixo = "OBS : ",
                   .coluna = 3,
                   .separador = {.caractere = '*', .tamanho = 10, .coluna = 4, .janela = 3}},
    .bloco = {.metodo = BlocoGanchoTeste},
};

TEST_F(PrintEngineTest, DocumentTotalsAnEndTextASeparatorWindowAndTheOffsetOfTheBillingMethod) {
  const struct {
    int items;
    bool metodoC;
    std::vector<QString> blocks;  // per page
    int fim;                      // line of "FIM" on the last page (0: none)
    int separador;                // line of the separator (0: none)
  } cases[] = {{7, false, {"BLOCO 150", "BLOCO 280"}, 11, 12}, {2, true, {"BLOCO 30"}, 0, 12}, {3, false, {"BLOCO 60"}, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    BillingMethod(c.metodoC ? QStringLiteral("METODO_C") : QStringLiteral("METODO_A"));
    const auto run = Run(kTesteDocumento, printtest::ReportRows().Items(c.items));
    ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    const auto log = Placements(run.log);
    ASSERT_EQ(run.pages.size(), c.blocks.size());
    const int C = c.metodoC ? -1 : 0;
    for (std::size_t p = 0; p < c.blocks.size(); ++p) EXPECT_EQ(At(log, int(p) + 1, 20, 2 + C), c.blocks[p]);
    const int last = int(c.blocks.size());
    EXPECT_EQ(At(log, last, 10, 2 + C).left(5), QStringLiteral("ITEM "));
    EXPECT_EQ(LinesOf(log, last, QStringLiteral("FIM")), c.fim ? std::vector<int>{c.fim} : std::vector<int>{});
    EXPECT_EQ(LinesOf(log, last, QStringLiteral("**********")),
              c.separador ? std::vector<int>{c.separador} : std::vector<int>{});
  }
}

}  // namespace printenginetest

namespace printenginetest {

// Sources any form has, by name, and the certificate form's fields asked of the stand-alone form.
const LinhaBloco kBlocoFontes[] = {
    {.campo = Campo::Edicao, .em = {20, 2}, .texto = "S:", .coluna = "edSerie", .meio = "/", .coluna2 = "edGrau2"},
    {.campo = Campo::ColunaDados, .em = {21, 2}, .coluna = "SOMA_FRETE_NOTA"},
    {.campo = Campo::Coluna, .em = {22, 2}, .variacao = kDaEmpresa, .coluna = "NOME_EMPRESA"},
    {.campo = Campo::Coluna, .em = {23, 2}, .coluna = "NUMERO_LACRE", .meio = " / ", .coluna2 = "SIF"},
    {.campo = Campo::Texto, .em = {0, 0}, .texto = "SEM LUGAR"},
};
const Layout kFontes{.rotina = "RotinaDeFontes",
                     .variantes = {{.F = 10, .N = 5, .descricao = 2, .peso = 40, .quantidade = 60, .natureza = 75}},
                     .bloco = {kBlocoFontes}};
const LinhaBloco kBlocoSerie[] = {{.campo = Campo::Serie, .em = {20, 2}}};
const Layout kAvulsoComCampoDoCertificado{.rotina = "RotinaAvulsaDeTeste",
                                          .formulario = Formulario::Avulso,
                                          .colunas = {.quantidade = "VOLUME", .natureza = "NATUREZA"},
                                          .variantes = {{.F = 10, .N = 5, .descricao = 2, .peso = 40, .quantidade = 60,
                                                         .natureza = 75}},
                                          .bloco = {kBlocoSerie}};

TEST_F(PrintEngineTest, EditsAndTheCompanysColumnsPrintByNameAndAStandAloneTableCannotReachCertificateFields) {
  const auto run = Run(kFontes, printtest::ReportRows().Items(1), [](TF_CertificadoInspecao& f) {
    f.edSerie->SetText(QStringLiteral("2"));
  });
  const auto log = Placements(run.log);
  EXPECT_EQ(At(log, 1, 20, 2), QStringLiteral("S:2/GRAUS"));
  EXPECT_EQ(At(log, 1, 21, 2), QStringLiteral("0"));
  EXPECT_FALSE(At(log, 1, 22, 2).isEmpty());
  EXPECT_EQ(At(log, 1, 23, 2), QStringLiteral("L-77 / 2207"));
  EXPECT_TRUE(printtest::Starting(log, QStringLiteral("SEM LUGAR")).empty());

  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_guia_transito_avulso_kravenholt"));
  cf.FromItems({{QStringLiteral("ITEM"), 1.0, 1.0, QStringLiteral("CAIXA")}});
  const auto avulso = cf.Run([](void* v) { Executa(v, kAvulsoComCampoDoCertificado); });
  EXPECT_TRUE(avulso.error.contains(QStringLiteral("RotinaAvulsaDeTeste"))) << avulso.error.toStdString();
  EXPECT_EQ(At(Placements(avulso.log), 1, 10, 2), QStringLiteral("ITEM"));  // what was placed stays
}

}  // namespace printenginetest
