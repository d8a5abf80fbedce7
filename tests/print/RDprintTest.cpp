// The text report's rules: where a text may stand and what is refused, the
// errors of a report that is not open, pages and the new-page event, font
// sets, overprinting and growth, geometry changed while printing, and the
// placement log against its golden file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/print/RDprint.h"
#include "support/test_support.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// The geometry of the certificate form's first report: 44 lines of 136
// columns at 17 characters per inch.
void certificateGeometry(TRDprint& rd) {
  // The sizes expected further down follow from these four values. 136 columns at 17 per inch make
  // a page 8 inches or 203.2 mm wide, and 44 lines at 6 per inch, the pitch for spacing 0, make it
  // about 186.3 mm high.
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 136;
  rd.EspacamentoLinhas = 0;
  rd.FonteTamanhoPadrao = S17cpp;
}

// Gives each test its own report, already open on page 1 with the certificate geometry. No error
// event is set at first, so a test that expects refusals either calls listen() or relies on error
// 09 being silent without an event.
class RDprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    certificateGeometry(rd);
    rd.Abrir();
  }
  // Collects what the error event receives.
  void listen() {
    // The handler holds the fixture's address and adds to its list, so the messages stay in the
    // order of the refused calls. It also checks that the sender is this very component.
    rd.OnError = [this](TObject* sender, const QString& message) {
      EXPECT_EQ(sender, &rd);
      errors << message;
    };
  }
  // Entry 0 is the geometry line of page 1, so the first print call stands at index 1. A refused
  // call takes an entry too, and so does a new page, which is followed by a geometry line of its
  // own.
  QStringList logLines() const { return rd.PlacementLog().split('\n'); }

  TRDprint rd{nullptr, QStringLiteral("RDprint1")};
  QStringList errors;
};

// One print position and whether it must be accepted. Lines count from 1 to 999 whatever the
// page's height, columns from 1 to the page's current column count.
struct PositionCase {
  int line, column;
  bool placed;
};

// Each case is tried with and without an error event. Either way the return value and the log
// entry must agree; the event only decides whether the message is delivered. Unlike the errors of
// a closed report, error 09 brings up no box when there is no event.
TEST_F(RDprintTest, PositionsOutsideThePageAreRefusedWithError09OrSilently) {
  const PositionCase cases[] = {
      {0, 5, false},  {1000, 5, false}, {5, 0, false},   {5, -3, false},
      {5, 136, true}, {5, 137, false},  {999, 5, true},  {44 + 5, 5, true},  // lines are never tested
  };
  for (const bool withEvent : {true, false}) {
    ScriptedUi script;  // nothing may be shown either way
    rd.Abrir();
    errors.clear();
    // The first pass leaves its handler on the same component, and opening the report again is not
    // relied on to remove it. Without this line the second pass would still collect messages.
    rd.OnError = nullptr;
    if (withEvent) listen();
    QStringList expectedErrors;
    for (const PositionCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "line " << c.line << " column " << c.column << " event " << withEvent);
      EXPECT_EQ(rd.ImpF(c.line, c.column, clNone, rdTamanho12cpp, "X"), c.placed);
      if (!c.placed && withEvent)
        expectedErrors << QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(c.line).arg(c.column);
      const QString last = logLines().last();
      EXPECT_TRUE(last.startsWith(QStringLiteral("p1 l%1 c%2 f64 %3").arg(c.line).arg(c.column).arg(c.placed ? "ok" : "rej#09")))
          << last.toStdString();
    }
    EXPECT_EQ(errors, expectedErrors);
    EXPECT_TRUE(script.Shown().isEmpty());
  }
  // What was placed, and only that: column 136 of line 5, lines 999 and 49.
  const QStringList grid = rd.PageGrid(1);
  ASSERT_EQ(grid.size(), 999);
  EXPECT_EQ(grid[4].trimmed(), "X");
  EXPECT_EQ(grid[4].indexOf('X'), 135);
  EXPECT_EQ(grid[48].indexOf('X'), 4);
  EXPECT_EQ(grid[998].indexOf('X'), 4);
  EXPECT_EQ(grid.join("").count('X'), 3);
}

// On a report that is not open, print calls give error 06 and new-page calls error 04, each in a
// box with a single OK button. The short and the long method names must end in the same messages,
// so both kinds are called here.
TEST(RDprintClosed, WithoutAnErrorEventEachCallShowsItsErrorBox) {
  TRDprint rd(nullptr, "RDprint1");
  const QString imp = QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  const QString page = QStringLiteral("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
  {
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(imp).Icon(ui::MsgIcon::Error);
    script.ExpectMessage(mrOk).Text(imp).Icon(ui::MsgIcon::Error);
    script.ExpectMessage(mrOk).Text(page).Icon(ui::MsgIcon::Error);
    EXPECT_FALSE(rd.ImpF(1, 1, clNone, rdTamanho12cpp, "A"));
    EXPECT_FALSE(rd.ImprimirTextoPadrao(1, 1, "B"));
    EXPECT_EQ(rd.IniciarNovaPagina(), -1);
    ASSERT_EQ(script.Shown().size(), 3);
    for (const auto& shown : script.Shown()) EXPECT_EQ(shown.buttons, QList<int>{mrOk});
  }
  EXPECT_EQ(rd.PageCount(), 0);

  // After the close: the same errors, and the closed report's pages unchanged.
  rd.Abrir();
  rd.Imp(3, 4, "ANTES");
  ASSERT_TRUE(rd.Fechar());
  // The log is taken after the close and compared again at the end. Calls refused because the
  // report is closed must leave no entry, unlike those refused for their position while it is
  // open.
  const QString log = rd.PlacementLog();
  {
    ScriptedUi script;
    script.ExpectMessage(mrOk).Text(imp);
    script.ExpectMessage(mrOk).Text(page);
    EXPECT_FALSE(rd.ImprimirTexto(5, 5, "DEPOIS", rdTamanho12cpp, clNone));
    EXPECT_EQ(rd.NovaPagina(), -1);
  }
  EXPECT_EQ(rd.PlacementLog(), log);
}

// Errors are neither merged nor limited: 50 refused prints and one refused page give 51 messages.
// A caller that prints in a loop without opening the report therefore gets one message per item.
TEST(RDprintClosed, WithAnErrorEventEveryCallReachesItAndNothingIsShown) {
  TRDprint rd(nullptr, "RDprint1");
  QStringList errors;
  rd.OnError = [&errors](TObject*, const QString& message) { errors << message; };
  ScriptedUi script;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(rd.ImpF(10 + i, 5, clNone, rdTamanho12cpp, "ITEM"));
  EXPECT_EQ(rd.NovaPagina(), -1);
  ASSERT_EQ(errors.size(), 51);
  EXPECT_EQ(errors.count(QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto...")), 50);
  EXPECT_EQ(errors.last(), QStringLiteral("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto..."));
  EXPECT_TRUE(script.Shown().isEmpty());
}

TEST_F(RDprintTest, NewPagesAreNumberedAndTheirEventPrintsOnTheNewPage) {
  QList<int> pagesSeen;
  // The event runs when the page has already been added, so PageCount() is the new page's number
  // and Imp writes on that page. For page 2 the heading names page 1, hence the minus 1. Page 1
  // comes from Abrir and raises no event.
  rd.OnNewPage = [this, &pagesSeen](TObject* sender) {
    EXPECT_EQ(sender, &rd);
    pagesSeen << rd.PageCount();
    rd.Imp(2, 10, QStringLiteral("CONTINUAÇÃO DA PÁGINA %1").arg(rd.PageCount() - 1));
  };
  rd.Imp(12, 10, "ITEM 1");
  EXPECT_EQ(rd.NovaPagina(), 2);
  rd.Imp(12, 10, "ITEM 2");
  EXPECT_EQ(rd.IniciarNovaPagina(), 3);
  EXPECT_EQ(pagesSeen, (QList<int>{2, 3}));
  ASSERT_EQ(rd.PageCount(), 3);
  EXPECT_EQ(rd.PageGrid(1)[1].trimmed(), "");
  EXPECT_EQ(rd.PageGrid(2)[1].trimmed(), "CONTINUAÇÃO DA PÁGINA 1");
  EXPECT_EQ(rd.PageGrid(2)[11].trimmed(), "ITEM 2");
  EXPECT_EQ(rd.PageGrid(3)[1].trimmed(), "CONTINUAÇÃO DA PÁGINA 2");
  EXPECT_EQ(rd.PageGrid(3)[11].trimmed(), "");
  const QStringList log = logLines();
  // The order in the log is the new-page mark, then the page's geometry, then what the event
  // printed. An event run before the page was added would put its text ahead of the mark, under
  // p1.
  const qsizetype start = log.indexOf("newpage 2");
  ASSERT_GT(start, 0);
  EXPECT_TRUE(log[start + 1].startsWith("geom "));
  EXPECT_TRUE(log[start + 2].startsWith("p2 l2 c10 f128 ok")) << log[start + 2].toStdString();

  // Opening again starts from page 1 with nothing kept.
  rd.Abrir();
  EXPECT_EQ(rd.PageCount(), 1);
  EXPECT_EQ(rd.PlacementLog(), "geom lines=44 cols=136 spacing=0 size=3");
}

// Geometry, open state, pages and errors belong to one component. The calls are interleaved so
// that anything shared would show: closing the first must leave the second open, and its new page
// must not be counted in the first.
TEST(RDprintComponents, TwoComponentsOfOneFormStayApart) {
  QObject form;
  auto* rd1 = new TRDprint(&form, "RDprint1");
  auto* rd2 = new TRDprint(&form, "RDprint2");
  certificateGeometry(*rd1);
  rd2->TamanhoQteLinhas = 50;
  rd2->TamanhoQteColunas = 92;
  rd2->FonteTamanhoPadrao = S10cpp;
  QStringList errors1, errors2;
  rd1->OnError = [&](TObject*, const QString& m) { errors1 << m; };
  rd2->OnError = [&](TObject*, const QString& m) { errors2 << m; };

  rd1->Abrir();
  EXPECT_TRUE(rd1->Imp(5, 120, "SÓ NO PRIMEIRO"));
  EXPECT_FALSE(rd2->Imp(5, 10, "NÃO ABERTO"));
  rd2->Abrir();
  EXPECT_FALSE(rd2->Imp(5, 120, "ALÉM DAS 92 COLUNAS"));
  EXPECT_TRUE(rd2->Imp(6, 10, "SÓ NO SEGUNDO"));
  EXPECT_EQ(rd2->NovaPagina(), 2);
  EXPECT_TRUE(rd1->Fechar());
  EXPECT_TRUE(rd2->Aberto());

  EXPECT_TRUE(errors1.isEmpty());
  EXPECT_EQ(errors2, (QStringList{"Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                                  "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 5, Coluna 120"}));
  EXPECT_EQ(rd1->PageCount(), 1);
  EXPECT_EQ(rd2->PageCount(), 2);
  EXPECT_EQ(rd1->PlacementLog(), "geom lines=44 cols=136 spacing=0 size=3\np1 l5 c120 f128 ok \"SÓ NO PRIMEIRO\"");
  EXPECT_TRUE(rd2->PlacementLog().startsWith("geom lines=50 cols=92 spacing=0 size=1\n"));
  EXPECT_EQ(rd2->PageGrid(1)[5].trimmed(), "SÓ NO SEGUNDO");
}

// The number after f in the log is the font set actually used. A set without a size bit gets the
// default size: bold is 1, the 17 cpi default 128, together 129. Several sizes are logged as
// given, 16 + 64 = 80, and the choice between them is made when the document is built.
TEST_F(RDprintTest, FontSetsTakeTheDefaultSizeAndColoursShowOnlyOnScreenAndPdf) {
  listen();
  rd.Imp(1, 1, "PADRAO");                                      // default size 17 cpi
  rd.ImpF(2, 1, clNone, rdNegrito, "NEGRITO");                 // a style, no size
  rd.ImpF(3, 1, clNone, rdTamanho12cpp, "CORPO");              // the body set
  rd.ImpF(4, 1, clNone, rdTamanho05cpp | rdTamanho12cpp, "DOIS");  // several sizes: the largest
  rd.ImpF(5, 1, clRed, rdTamanho12cpp | rdSublinhado, "VERMELHO");
  rd.ImpF(6, 1, clNone, 0x7FFF0000 | rdReforcado, "ALTOS");  // unknown bits are dropped
  // The default size is read at the moment of printing. The last text gets 32 for 10 cpi, while
  // those before it keep the 128 they were given.
  rd.FonteTamanhoPadrao = S10cpp;
  rd.Imp(7, 1, "OUTRO PADRAO");
  const QStringList log = logLines();
  // The geometry line is skipped. A colour is logged with the blue byte first, so pure red reads
  // $0000FF.
  EXPECT_EQ(log.mid(1), (QStringList{
                            "p1 l1 c1 f128 ok \"PADRAO\"",
                            "p1 l2 c1 f129 ok \"NEGRITO\"",
                            "p1 l3 c1 f64 ok \"CORPO\"",
                            "p1 l4 c1 f80 ok \"DOIS\"",
                            "p1 l5 c1 f68 ok cor=$0000FF \"VERMELHO\"",
                            "p1 l6 c1 f136 ok \"ALTOS\"",
                            "p1 l7 c1 f32 ok \"OUTRO PADRAO\"",
                        }));
  EXPECT_TRUE(errors.isEmpty());

  const TReportDocument doc = rd.ToReportDocument();
  ASSERT_EQ(doc.PageCount(), 1);
  const auto& items = doc.Pages[0].items;
  ASSERT_EQ(items.size(), 7u);
  // Finds an item by its exact text. A missing one is reported as a failure, but a reference must
  // still be returned; the first item serves, and it exists because the count was asserted above.
  auto item = [&items](const QString& text) -> const TPageItem& {
    for (const auto& it : items)
      if (it.text == text) return it;
    ADD_FAILURE() << "no item " << text.toStdString();
    return items.front();
  };
  EXPECT_EQ(item("VERMELHO").color, QColor(Qt::red));
  EXPECT_TRUE(item("VERMELHO").font.underline());
  EXPECT_EQ(item("CORPO").color, QColor(Qt::black));
  EXPECT_TRUE(item("NEGRITO").font.bold());
  EXPECT_TRUE(item("ALTOS").font.bold());
  EXPECT_FALSE(item("CORPO").font.bold());
  // The 12-cpi body face is larger than the 17-cpi default, the 5-cpi one
  // larger still but held to the line's height.
  EXPECT_GT(item("CORPO").font.pixelSize(), item("PADRAO").font.pixelSize());
  // With spacing 0 a line is a sixth of an inch high, so the pixel size stops at a sixth of the
  // dots per inch. A taller face would run into the neighbouring lines.
  EXPECT_EQ(item("DOIS").font.pixelSize(), int(std::lround(kReportDotsPerInch / 6)));
  EXPECT_EQ(item("DOIS").font.family(), "DejaVu Sans Mono");
}

// The column pitch comes from the report's default size, not from the text's own. At 17 cpi a cell
// is 25.4 / 17 = 1.494 mm, so LARGO at column 10 starts 9 cells or 13.45 mm from the left and is 5
// cells wide, just as the smaller MIUDO is. This keeps columns aligned when sizes are mixed on a
// line.
TEST_F(RDprintTest, EveryCharacterKeepsItsCellWhateverItsSize) {
  rd.ImpF(3, 10, clNone, rdTamanho05cpp, "LARGO");
  rd.ImpF(3, 20, clNone, rdTamanho20cpp, "MIUDO");
  EXPECT_EQ(rd.PageGrid(1)[2].mid(9, 16), "LARGO     MIUDO ");
  const TReportDocument doc = rd.ToReportDocument();
  const double cell = 25.4 / 17;
  ASSERT_EQ(doc.Pages[0].items.size(), 2u);
  for (const auto& it : doc.Pages[0].items) {
    EXPECT_DOUBLE_EQ(it.cellWidth, cell);
    EXPECT_NEAR(it.rect.left(), (it.text == "LARGO" ? 9 : 19) * cell, 1e-9);
    EXPECT_NEAR(it.rect.width(), 5 * cell, 1e-9);
    EXPECT_NEAR(it.rect.top(), 2 * 25.4 / 6, 1e-9);
  }
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.width(), 136 * cell);
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.height(), 44 * 25.4 / 6);
}

// The six blanks of the second text lie over "OBS : " in columns 5 to 10, and its first letter
// lands in column 11. Blanks leave what is below them alone, so the two calls join into one line
// and the log has no overlap mark. The mark appears where characters really meet, as when xy
// replaces C and D in columns 7 and 8.
TEST_F(RDprintTest, LaterTextsOverprintButBlanksNeverErase) {
  rd.Imp(10, 5, "OBS : ");
  rd.Imp(10, 5, "      primeira linha da observação");  // the memo lines' six blanks
  rd.Imp(11, 5, "ABCDE");
  rd.Imp(11, 7, "xy");                                     // overlaps C and D
  rd.Imp(50, 1, "ALÉM DA ÚLTIMA LINHA");                   // past line 44
  const QStringList grid = rd.PageGrid(1);
  ASSERT_EQ(grid.size(), 50);
  for (const QString& line : grid) EXPECT_EQ(line.size(), 136);
  EXPECT_EQ(grid[9].trimmed(), "OBS : primeira linha da observação");
  EXPECT_EQ(grid[10].trimmed(), "ABxyE");
  EXPECT_EQ(grid[49].trimmed(), "ALÉM DA ÚLTIMA LINHA");
  const QStringList log = logLines();
  EXPECT_EQ(log[2], "p1 l10 c5 f128 ok \"      primeira linha da observação\"");
  EXPECT_EQ(log[4], "p1 l11 c7 f128 ok overlap \"xy\"");
  // The page grows down to hold them.
  const TReportDocument doc = rd.ToReportDocument();
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.width(), 136 * 25.4 / 17);
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.height(), 50 * 25.4 / 6);
}

// A dot-matrix printer wraps a line longer than its paper onto the next one
// and pushes the rest of the form down: what would run past the page's last
// column is dropped from the grid, the preview and the raw job, and the log
// says so; a text that ends on the last column is whole.
TEST_F(RDprintTest, TextsPastThePagesLastColumnAreCutThereOnEveryOutput) {
  // Ten characters from column 130 would reach 139, so seven are kept, 130 to 136. The next text
  // fills 131 to 136 exactly and is not marked as cut. In the third the Z would fall on column
  // 139; it is lost, so the entry says cut although only blanks stood at the edge.
  rd.Imp(12, 130, "0123456789");                         // runs past column 136
  rd.Imp(13, 131, "ABCDEF");                             // ends on column 136
  rd.Imp(14, 134, QStringLiteral("XY   ") + "Z");        // only blanks reach the edge before Z
  const QStringList grid = rd.PageGrid(1);
  for (const QString& line : grid) EXPECT_EQ(line.size(), 136);
  EXPECT_EQ(grid[11].mid(129), "0123456");
  EXPECT_EQ(grid[12].mid(130), "ABCDEF");
  EXPECT_EQ(grid[13].mid(133), "XY ");
  const QStringList log = logLines();
  // The log keeps the whole text beside the cut mark, so what was lost can still be read there.
  // The grid, the document and the raw job hold just the part that fits.
  EXPECT_EQ(log[1], "p1 l12 c130 f128 ok cut \"0123456789\"");
  EXPECT_EQ(log[2], "p1 l13 c131 f128 ok \"ABCDEF\"");
  EXPECT_EQ(log[3], "p1 l14 c134 f128 ok cut \"XY   Z\"");
  const TReportDocument doc = rd.ToReportDocument();
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.width(), 136 * 25.4 / 17);
  QStringList texts;
  for (const auto& it : doc.Pages[0].items) texts << it.text.trimmed();
  EXPECT_EQ(texts, QStringList({"0123456", "ABCDEF", "XY"}));
  // Every line of the raw job holds at most the page's columns.
  ASSERT_TRUE(rd.Fechar());
  const QByteArray job = rd.ToEscP();
  const QList<QByteArray> lines = job.mid(job.indexOf("\x1bW") + 3).split('\n');
  ASSERT_GT(lines.size(), 14);
  for (QByteArray line : lines) {
    // These commands and controls take up no column and must go before the length is measured. The
    // literals are split because E and F are hexadecimal digits: written in one piece, \x1bE would
    // be read as a single longer escape.
    line.replace("\x1b" "E", "").replace("\x1b" "F", "").replace("\r", "").replace("\f", "");
    EXPECT_LE(line.size(), 136) << line.toStdString();
  }
  EXPECT_EQ(lines[11].trimmed(), "0123456");
}

TEST_F(RDprintTest, LineBreaksTabsAndControlsPrintAsBlanks) {
  // Each control character becomes one blank, so CR and LF together give two and the text keeps
  // its length. Passed through, a line break would move the rest of the form down and an ESC would
  // start a printer command.
  rd.Imp(5, 1, QStringLiteral("LINHA\r\nSEGUINTE\tTAB") + QChar(0) + "NUL" + QChar(0x1B) + "ESC" + QChar(0x0C) + "FF");
  rd.Imp(6, 1, "PRÓXIMA");
  const QStringList grid = rd.PageGrid(1);
  EXPECT_EQ(grid[4].trimmed(), "LINHA  SEGUINTE TAB NUL ESC FF");
  EXPECT_EQ(grid[5].trimmed(), "PRÓXIMA");
  EXPECT_EQ(logLines()[1], "p1 l5 c1 f128 ok \"LINHA  SEGUINTE TAB NUL ESC FF\"");
}

// A page's geometry is what was last set while it was the current page. A text is tested against
// the column count at the time of its call, so column 120 passes under 136 and is refused under
// 94.
TEST_F(RDprintTest, GeometryWrittenWhilePrintingCountsFromThenOn) {
  listen();
  rd.Imp(5, 120, "COLUNA 120");
  rd.TamanhoQteColunas = 94;
  EXPECT_FALSE(rd.Imp(6, 120, "AGORA RECUSADA"));
  EXPECT_TRUE(rd.Imp(6, 94, "Z"));
  rd.NovaPagina();
  rd.TamanhoQteLinhas = 57;
  rd.TamanhoQteColunas = 155;
  rd.EspacamentoLinhas = 1;
  rd.FonteTamanhoPadrao = S20cpp;
  rd.Imp(53, 150, "2026");
  const QStringList log = logLines();
  EXPECT_EQ(log[0], "geom lines=44 cols=94 spacing=0 size=3");  // what page 1 ended with
  EXPECT_EQ(log[5], "geom lines=57 cols=155 spacing=1 size=4");
  EXPECT_EQ(log[6], "p2 l53 c150 f256 ok \"2026\"");
  EXPECT_EQ(errors, QStringList{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 6, Coluna 120"});
  EXPECT_EQ(rd.PageGrid(1)[4].mid(119).trimmed(), "COLUNA 120");  // placed before the change, kept

  const TReportDocument doc = rd.ToReportDocument();
  ASSERT_EQ(doc.PageCount(), 2);
  // Page 1 is wider than its final 94 columns because the text placed earlier is kept: ten
  // characters from column 120 end on 129. It also stays at 17 cpi although the default became 20
  // on page 2. There, spacing 1 gives 8 lines per inch, so 57 lines are about 181 mm.
  EXPECT_DOUBLE_EQ(doc.Pages[0].size.width(), 129 * 25.4 / 17);
  EXPECT_DOUBLE_EQ(doc.Pages[1].size.width(), 155 * 25.4 / 20);
  EXPECT_DOUBLE_EQ(doc.Pages[1].size.height(), 57 * 25.4 / 8);
}

TEST_F(RDprintTest, NoColumnsRefusesEveryPrintAndNoLinesTakesTheHeightPrinted) {
  listen();
  rd.TamanhoQteColunas = 0;
  EXPECT_FALSE(rd.Imp(1, 1, "A"));
  rd.TamanhoQteColunas = -5;
  EXPECT_FALSE(rd.Imp(2, 1, "B"));
  EXPECT_EQ(errors.size(), 2);
  EXPECT_TRUE(rd.ToReportDocument().Pages[0].items.empty());
  EXPECT_FALSE(rd.ToEscP().isEmpty());

  rd.Abrir();
  rd.TamanhoQteColunas = 80;
  rd.TamanhoQteLinhas = 0;
  rd.Imp(7, 1, "SETE");
  EXPECT_EQ(rd.PageGrid(1).size(), 7);
  EXPECT_DOUBLE_EQ(rd.ToReportDocument().Pages[0].size.height(), 7 * 25.4 / 6);
  rd.TamanhoQteLinhas = -1;
  // Opening keeps the geometry and drops the pages. With no lines set and nothing printed the grid
  // is empty, but the document's page still needs a height above zero.
  rd.Abrir();
  EXPECT_EQ(rd.PageGrid(1).size(), 0);
  EXPECT_GT(rd.ToReportDocument().Pages[0].size.height(), 0);  // one line at least
}

// A page as a certificate routine prints it, logged and compared with the
// golden file (QV_UPDATE_GOLDEN=1 writes it anew).
TEST_F(RDprintTest, PlacementLogMatchesTheGoldenFile) {
  // The routine mixes the cases tested one by one above: two sizes, a line break inside a name, a
  // remark printed over its label, a position beyond the last column and a second page.
  rd.ImpF(5, 100, clNone, rdTamanho05cpp, "CERTIFICADO SANITÁRIO");
  rd.ImpF(17, 8, clNone, rdTamanho12cpp, "COXÃO MOLE BOVINO CONGELADO");
  rd.ImpF(17, 60, clNone, rdTamanho12cpp, "      1.234,500");
  rd.ImpF(17, 78, clNone, rdTamanho12cpp, "    12,00");
  rd.ImpF(18, 8, clNone, rdTamanho12cpp, "PICANHA\r\nMATURADA");
  rd.ImprimirTexto(30, 5, "OBS : ", rdTamanho12cpp, clNone);
  rd.ImprimirTexto(30, 5, "      Carga lacrada.", rdTamanho12cpp, clNone);
  // Column 150 is past 136, so this is refused and enters the golden file as a refusal. The line,
  // 49, would have been accepted. No error event is set, so nothing else tells of it.
  rd.ImpF(49, 150, clNone, rdTamanho12cpp, "2026");
  rd.NovaPagina();
  rd.ImpF(44, 30, clNone, rdTamanho05cpp | rdNegrito, "12 de Março de 2026");
  // The log has no line end after its last entry; one is added so that the golden file ends with a
  // newline.
  const QString log = rd.PlacementLog() + "\n";
  const QString path = testsupport::SourceDir() + "/tests/golden/print/rdprint_certificado.log";
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(log.toUtf8());
    // A run that writes the golden file compares nothing, so it passes whatever the log says. The
    // new file has to be read through before it is kept.
    return;
  }
  EXPECT_EQ(log.toStdString(), testsupport::ReadTextFile(path).toStdString());
}

}  // namespace
