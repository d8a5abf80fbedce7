// The ZPL engine on a real database and real ports: templates filled row by
// row, the resolutions, the checks of a layout, the parameters, and the
// printer writer's targets and failures.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LabelsFixture.h"
#include "labels/U_EtiquetaZPL.h"
#include "platform/rtl/Paths.h"
#include "support/CupsTestServer.h"
#include "support/PortCapture.h"

using labelstest::LabelsDatabase;
using testsupport::PortCapture;

namespace {

// Runs the given call and turns its outcome into text, so success and failure can be compared in
// the same way. A call that throws nothing gives the marker "<no error>". Only Exception and types
// derived from it are caught; anything else leaves the helper and fails the test.
QString ZplError(const std::function<void()>& run) {
  try {
    run();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

TEST(ZplEngine, EachRowFillsOneLabelAndStampsTheLayout) {
  LabelsDatabase base;
  base.erp.db->SetNow(EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
  // Each of the three rows must give one label ending in CR LF. The template names NUMERO_CAIXA in
  // three spellings, while <<NADA>> matches no column of the query and must be printed unchanged.
  base.ZplLayout(5, QStringLiteral("SELECT LEVEL_ID NUMERO_CAIXA, 'Caixa ' || LEVEL_ID TEXTO FROM ("
                                   "SELECT 1 LEVEL_ID FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL) "
                                   "ORDER BY 1"),
                 QStringLiteral("^XA^FD<<NUMERO_CAIXA>>|<<numero_caixa>>|<<Numero_Caixa>>|<<TEXTO>>|<<NADA>>^XZ"));
  PortCapture lpt(QStringLiteral("LPT1"));
  TParametrosEtiquetaList lista;
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 5, QString()));
  // Upper case as written and mixed case are both replaced once the exact
  // spelling is found; the lower-case spelling alone would not be. (Written
  // back to back, the three may reach the FIFO as one piece.)
  const QByteArray expected = "^XA^FD1|1|1|Caixa 1|<<NADA>>^XZ\r\n^XA^FD2|2|2|Caixa 2|<<NADA>>^XZ\r\n"
                              "^XA^FD3|3|3|Caixa 3|<<NADA>>^XZ\r\n";
  // The wait counts bytes, because the number of pieces that arrive is not fixed. Its size
  // condition can be met by wrong text, so the comparison after it is still needed.
  EXPECT_TRUE(WaitWhileProcessing([&] { return lpt.All().size() >= expected.size(); }, 10000));
  EXPECT_EQ(lpt.All(), expected);
  EXPECT_FALSE(base.Value(QStringLiteral("SELECT DATA_UTILIZACAO FROM KESTO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 5")).IsNull());

  EXPECT_EQ(PreencherModeloZPL(QStringLiteral("<<numero_caixa>>"), {QStringLiteral("NUMERO_CAIXA")}, {QStringLiteral("9")}),
            QStringLiteral("<<numero_caixa>>"));
}

// The fill over the template's placeholders gives what the rule gives on the
// whole text, also where values or nested markers make new placeholders.
TEST(ZplEngine, TheFillFollowsTheRuleColumnByColumn) {
  // colunas and valores are parallel lists, applied from left to right. With A giving "<<B>>" and
  // B giving "2", "<<A>>" becomes "<<B>>" and then "2". The other way round, "<<B>>" becomes
  // "<<A>>" and stays, since A has had its turn. In the nested row, "<<a<<A>>b>>" first becomes
  // "<<avb>>", which the second column then turns into "novo".
  struct Case {
    const char* modelo;
    QStringList colunas, valores;
  } cases[] = {
      {"<<A>>|<<a>>|<<b>>|<<B>>", {"A", "B"}, {"1", "2"}},
      {"<<b>>|<<A>>", {"A", "B"}, {"1", "2"}},                          // no exact B: left
      {"<<A>>", {"A", "B"}, {"<<B>>", "2"}},                            // a value brings a later placeholder
      {"<<B>>", {"A", "B"}, {"x", "<<A>>"}},                            // ... an earlier one stays
      {"<<<<A>>>>", {"A", "x"}, {"x", "fim"}},                          // nested markers
      {"<<a<<A>>b>>", {"A", "avb"}, {"v", "novo"}},
      {"<<UNICODE A>>/<<unicode a>>/<<A>>", {"A"}, {"4F006C00E100"}},
      {"<<UNICODE A>><<B>>", {"A", "B"}, {"3C003C00", "2"}},            // decoded "<<"
      {"<<A>B>> <<>> <<", {"A>B", ""}, {"1", "vazio"}},
      {"sem marcador", {"A"}, {"1"}},
  };
  for (const Case& c : cases) {
    const QString modelo = QString::fromUtf8(c.modelo);
    // Both implementations get the same input, and the whole-text one serves as the reference. A
    // change to the replacement rule must be made in both, or these rows stop agreeing.
    EXPECT_EQ(PreencherModeloZPL(modelo, c.colunas, c.valores), PreencherModeloZPLTexto(modelo, c.colunas, c.valores))
        << c.modelo;
  }
  // The loop shows only that the two fills agree, so one result is also fixed outright. A occurs
  // in its exact spelling, which lets "<<a>>" be filled too; "<<B>>" does not occur, so "<<b>>"
  // stays.
  EXPECT_EQ(PreencherModeloZPL(QStringLiteral("<<A>>|<<a>>|<<b>>"), {QStringLiteral("A"), QStringLiteral("B")},
                               {QStringLiteral("1"), QStringLiteral("2")}),
            QStringLiteral("1|1|<<b>>"));
}

// A value holding its own placeholder is put in again by each later column of
// that name: 31 such columns would double the text 31 times. The fill stops
// with an error past the label limit, and a label that stays small still fills.
TEST(ZplEngine, AFillThatDoublesWithEachColumnIsRefused) {
  QStringList colunas, valores;
  for (int i = 0; i < 31; ++i) {
    // An empty column name makes "<<>>" its placeholder, and each value contains that placeholder
    // twice. Every column therefore doubles the count: 1, 2, 4, and so on.
    colunas << QString();
    valores << QStringLiteral("<<>><<>>");
  }
  EXPECT_THROW(PreencherModeloZPL(QStringLiteral("^XA<<>>^XZ"), colunas, valores), Exception);
  EXPECT_THROW(PreencherModeloZPLTexto(QStringLiteral("^XA<<>>^XZ"), colunas, valores), Exception);
  // With three columns left, the single "<<>>" becomes 2, then 4, then 8, which is the count
  // expected below. Both lists are cut together because they are read in pairs.
  colunas.resize(3);
  valores.resize(3);
  EXPECT_EQ(PreencherModeloZPL(QStringLiteral("^XA<<>>^XZ"), colunas, valores).count(QStringLiteral("<<>>")), 8);
}

TEST(ZplEngine, UnicodePlaceholderArrivesAsUtf8AndBlankLabelsSendNothing) {
  LabelsDatabase base;
  // The column holds UTF-16 code units as hex digits, low byte first: 4F00 is O, 6C00 is l and
  // E100 is á. The UNICODE prefix in the placeholder asks for decoding, and the á must leave as
  // the two UTF-8 bytes C3 A1.
  base.ZplLayout(6, QStringLiteral("SELECT '4F006C00E100' NOME FROM DUAL"), QStringLiteral("^FD<<UNICODE NOME>>^FS"));
  base.ZplLayout(7, QStringLiteral("SELECT ' ' BRANCO FROM DUAL"), QStringLiteral("<<BRANCO>>"));
  PortCapture lpt(QStringLiteral("LPT1"));
  TParametrosEtiquetaList lista;
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 6, QString()));
  // The filled label is a single space. The call still reports success, although nothing may be
  // sent.
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 7, QString()));
  ASSERT_TRUE(lpt.WaitForLines(1));
  // The condition is never true, so this waits its full time while events are processed. An
  // unwanted second label thus gets the chance to arrive before the lines are counted.
  WaitWhileProcessing([] { return false; }, 150);
  ASSERT_EQ(lpt.Lines().size(), 1) << "an all-blank label reaches no printer";
  EXPECT_EQ(lpt.Lines()[0], QByteArray("^FDOl\xC3\xA1^FS\r\n"));
}

TEST(ZplEngine, ResolutionChoosesTheTemplate) {
  LabelsDatabase base;
  // Each template consists of its own resolution's number, so the printed text tells which one was
  // chosen.
  base.ZplLayout(8, QStringLiteral("SELECT 'x' X FROM DUAL"), QStringLiteral("203"), QStringLiteral("300"),
                 QStringLiteral("600"));
  // Only the 203 dpi template is filled in here, so asking for another resolution must fail and
  // not fall back to this one.
  base.ZplLayout(9, QStringLiteral("SELECT 'x' X FROM DUAL"), QStringLiteral("203"));
  PortCapture lpt(QStringLiteral("LPT1"));
  // station is pasted into the INSERT as an SQL literal, which is why its strings carry their own
  // quotes and NULL has none. A resolution given by the caller wins over the station's: "'1'" with
  // "3" prints 600. Exactly one of printed and error is set in each row.
  struct Case {
    const char* station;  // RESOLUCAO_IMPRESSORA_ZEBRA; nullptr = no station row
    const char* given;    // the caller's Resolucao
    int layout;
    const char* printed;  // nullptr = fails with `error`
    const char* error;
  } cases[] = {
      {nullptr, "", 8, "203", nullptr},
      {"NULL", "", 8, "203", nullptr},  // left empty: 203 dpi, as without a row
      {"' '", "", 8, "203", nullptr},
      {"'2'", "", 8, "300", nullptr},
      {"'3'", "", 8, "600", nullptr},
      {"'1'", "3", 8, "600", nullptr},
      {"'2'", "", 9, nullptr, "O campo Código ZPL 300 dpi do Layout Etiqueta (9) está vazio. Por favor verifique."},
      {"'7'", "", 8, nullptr, "Resolução de impressora \"7\" não prevista"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station ? c.station : "no row");
    // Clears the row left by the previous case. Cases with a null station insert nothing
    // afterwards, so they really run without a station setting.
    base.Run(QStringLiteral("DELETE FROM KESTO_PCP.PARAMETRO_BALANCA;"));
    if (c.station)
      base.Run(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, "
                              "RESOLUCAO_IMPRESSORA_ZEBRA) VALUES (1, 1, 'BALANCA01', %1);")
                   .arg(QString::fromLatin1(c.station)));
    // One capture serves all cases. Without clearing it, the first line read below would still be
    // the label of an earlier case.
    lpt.Clear();
    TParametrosEtiquetaList lista;
    const QString error = ZplError([&] { lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), c.layout, QString::fromLatin1(c.given)); });
    if (c.printed) {
      EXPECT_EQ(error, QStringLiteral("<no error>"));
      ASSERT_TRUE(lpt.WaitForLines(1));
      EXPECT_EQ(lpt.Lines()[0], QByteArray(c.printed) + "\r\n");
    } else {
      // Only the start of the message is compared, so any text that follows it is left open.
      EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
  }
}

TEST(ZplEngine, BrokenLayoutsAndParametersFailWithTheirMessagesAndSendNothing) {
  LabelsDatabase base;
  // A query made only of spaces must count as empty, as the table below expects for layout 10.
  base.ZplLayout(10, QStringLiteral("   "), QStringLiteral("^XA^XZ"));
  base.ZplLayout(11, QStringLiteral("SELECT :ID_PALLET P FROM DUAL"), QStringLiteral("^FD<<P>>"));
  // The first field is complete and only the second lacks its end marker, so the check has to look
  // beyond the first placeholder.
  base.ZplLayout(12, QStringLiteral("SELECT 'a' A FROM DUAL"), QStringLiteral("^FD<<A>>^FS^FD<<B"));
  base.ZplLayout(13, QStringLiteral("SELECT :ID_LOTE_ENTRADA L FROM DUAL"), QStringLiteral("^FD<<L>>"));
  PortCapture lpt(QStringLiteral("LPT1"));
  TParametrosEtiquetaList lista;
  lista.Add(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("x"), 1);  // not used by any query: harmless
  struct Case {
    int layout;
    const char* error;
  } cases[] = {
      {99, "Layout Etiqueta (99) não localizado. Por favor verifique."},
      {10, "O campo Comando SQL do Layout Etiqueta (10) está vazio. Por favor verifique."},
      {11, "Parâmetro (ID_PALLET) informado no SQL do Layout de Etiqueta (11) não previsto na Rotina de Impressão"},
      {12, "O Código ZPL do Layout Etiqueta (12) abre um campo \"<<\" sem fechá-lo com \">>\". Por favor verifique."},
      {13, "Parâmetro (ID_LOTE_ENTRADA) informado no SQL do Layout de Etiqueta (13) não previsto na Rotina de Impressão"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZplError([&] { lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), c.layout, QStringLiteral("1")); }),
              QString::fromUtf8(c.error));
  // The same layout failed in the table because the list lacked this parameter. The numeric value
  // 700101.0 must be printed as 700101, without a decimal part.
  lista.Add(QStringLiteral("id_lote_entrada"), 700101.0, 6);  // names match in any case
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 13, QStringLiteral("1")));
  ASSERT_TRUE(lpt.WaitForLines(1));
  // The whole list is compared, not just its first line, so anything sent by the five failing
  // calls above would show up here as well.
  EXPECT_EQ(lpt.Lines(), QList<QByteArray>{QByteArray("^FD700101\r\n")});
  // The caller's query replaces the layout's; an empty layout query is still refused.
  lpt.Clear();
  // The template still comes from layout 13, so the replacing query has to name its column L to
  // fill "<<L>>".
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QStringLiteral("SELECT 'outro' L FROM DUAL"), 13, QStringLiteral("1")));
  ASSERT_TRUE(lpt.WaitForLines(1));
  EXPECT_EQ(lpt.Lines()[0], QByteArray("^FDoutro\r\n"));
  EXPECT_TRUE(ZplError([&] { lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QStringLiteral("SELECT 1 L FROM DUAL"), 10, QStringLiteral("1")); })
                  .startsWith(QStringLiteral("O campo Comando SQL")));
}

TEST(ZplEngine, AMegabyteTemplateArrivesWhole) {
  LabelsDatabase base;
  // Each piece has 20 characters, so the loop adds 52429 of them, and the fill has that many
  // placeholders to replace. The pieces end in bare line feeds, yet the label is expected below as
  // one captured line, ended only by CR LF.
  QString big = QStringLiteral("^XA");
  while (big.size() < 1024 * 1024) big += QStringLiteral("^FO10,10^FD<<A>>^FS\n");
  big += QStringLiteral("^XZ");
  base.ZplLayout(14, QStringLiteral("SELECT 'OK' A FROM DUAL"), big);
  PortCapture lpt(QStringLiteral("LPT1"));
  TParametrosEtiquetaList lista;
  EXPECT_TRUE(lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 14, QStringLiteral("1")));
  ASSERT_TRUE(lpt.WaitForLines(1));
  // replace changes the string it is called on, so it works on a copy of the template.
  EXPECT_EQ(lpt.Lines()[0], (QString(big).replace(QStringLiteral("<<A>>"), QStringLiteral("OK")) + QStringLiteral("\r\n")).toUtf8());
}

TEST(ZplWriter, TsprnIsOneRawJobOfTheDefaultPrinterAndOtherSpellingsAreFiles) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("ZEBRA")));
  ASSERT_TRUE(cups.SetDefault(QStringLiteral("ZEBRA")));
  // The print server is shared, so jobs from earlier use are removed before exactly one is
  // expected.
  cups.ClearJobs(QStringLiteral("ZEBRA"));
  EnviarImpressora(QStringLiteral("^XA^FDOlá€^XZ"), QStringLiteral("TSPRN"), false);
  const QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("ZEBRA"), 1);
  ASSERT_EQ(jobs.size(), 1);
  // The writer adds the CR LF itself and sends UTF-8, in which á takes two bytes and € three.
  EXPECT_EQ(jobs[0], QStringLiteral("^XA^FDOlá€^XZ\r\n").toUtf8());

  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  // The lower-case name is opened as a relative path, so the test moves into a temporary directory
  // to keep the file out of the working tree. The current directory belongs to the whole process
  // and must be set back before the temporary one is deleted.
  QDir::setCurrent(dir.path());
  EnviarImpressora(QStringLiteral("^XA^XZ"), QStringLiteral("tsprn"), false);
  QDir::setCurrent(previous);
  QFile file(dir.filePath(QStringLiteral("tsprn")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("^XA^XZ\r\n"));
  // The count is still one, so writing to the file did not also print a job.
  EXPECT_EQ(cups.Jobs(QStringLiteral("ZEBRA")).size(), 1);
}

// Each failure has its own first line; then what the port name leads to
// (and the setting behind a device name) and the system's reason.
TEST(ZplWriter, EachPortFailureHasItsOwnMessageWithTheMappingAndTheReason) {
  QTemporaryDir dir;
  const QString semPasta = dir.filePath(QStringLiteral("sem/pasta/lpt"));
  // The reason is taken from the system, not typed in, because its wording can differ between
  // systems and locales.
  const QString ausente = QString::fromLocal8Bit(std::strerror(ENOENT));
  LibrarySettings::Set(QStringLiteral("ports/LPT7"), QStringLiteral("/dev/qv-nao-existe"));
  // The rows fail at different stages. The path with missing folders cannot be opened, while
  // /dev/full opens and then refuses the write with ENOSPC, which gives the sending message. LPT7
  // uses the setting made above. LPT8 has none and falls back to /dev/usb/lp7, one number lower,
  // so this row needs a machine without that device.
  struct Case {
    QString port;
    QString message;
  } cases[] = {
      {QString(), QStringLiteral("Problemas ao abrir conexão com a porta  da impressora !\rMotivo: nome de porta vazio.")},
      {semPasta, QStringLiteral("Problemas ao abrir a porta %1 da impressora !\rMotivo: %2.").arg(semPasta, ausente)},
      {QStringLiteral("/dev/full"), QStringLiteral("Problemas ao enviar dados para a impressora !\rMotivo: %1.")
                                         .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)))},
      {QStringLiteral("LPT7"), QStringLiteral("Problemas ao abrir a porta LPT7 da impressora !\rA porta LPT7 leva a "
                                              "/dev/qv-nao-existe (configuração ports/LPT7).\rMotivo: %1.")
                                   .arg(ausente)},
      {QStringLiteral("LPT8"), QStringLiteral("Problemas ao abrir a porta LPT8 da impressora !\rA porta LPT8 leva a "
                                              "/dev/usb/lp7 (o padrão: não há a configuração ports/LPT8).\rMotivo: %1.")
                                   .arg(ausente)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZplError([&] { EnviarImpressora(QStringLiteral("^XA^XZ"), c.port, false); }), c.message);
  // The setting is made through static calls and would otherwise stay in force for tests that run
  // later in the same process.
  LibrarySettings::Unset(QStringLiteral("ports/LPT7"));
}

}  // namespace
