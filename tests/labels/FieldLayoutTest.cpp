// Field layouts through the label job: the generated SELECT and its formats,
// the label file, the ports and the spooler, and what each failure shows.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LabelsFixture.h"
#include "devices/Perifericos.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/CodePages.h"
#include "platform/data/ClientDataSet.h"
#include "support/CupsTestServer.h"
#include "support/PortCapture.h"
#include "ui/UiTestSupport.h"

using labelstest::BoxLabel;
using labelstest::LabelsDatabase;
using testsupport::PortCapture;

namespace {

// The data query the box layouts share. A layout's "V" fields name its result columns, and the
// label's lot id is bound to :ID_LOTE_ENTRADA.
const QString kDadosCaixa = QStringLiteral(
    "SELECT L.NUMERO_CAIXA, L.PESO, L.QUANTIDADE, L.DATA_PRODUCAO, P.DESCRICAO FROM KESTO_PCP.LOTE_ENTRADA L, "
    "KESTO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA");

// Labels are printed by jobs, so this waits for them to end before the caller looks at files or
// dialogs. A failing ASSERT here leaves just this helper; the calling test goes on.
void PrintLabel(const TEtiqueta& etq) {
  TGeraEtiquetaTesteira::CriarEtq(etq, false);
  ASSERT_TRUE(testsupport::WaitForLabelJobs());
}

// QDir::System brings in broken links and device files too, which a plain file listing would skip.
QStringList LabelFiles() {
  return QDir(PastaTemporaria()).entryList({QStringLiteral("etiqueta_*")}, QDir::Files | QDir::System);
}

// The box layout: a fixed record (box, a constant with an apostrophe, the
// BCD weight with a comma) and a free record (date, constant, product).
void BoxLayout(const LabelsDatabase& base, int id) {
  // Record ids are derived from the layout id, so layouts can live side by side: layout 20 gets
  // records 201 and 202.
  base.FieldLayout(id, kDadosCaixa);
  // The last argument 1 makes the record fixed: each field is cut or padded to its width. The 11
  // digits of the box number in width 12 leave one blank before the constant.
  base.Record(id, id * 10 + 1, 1, 1);
  base.Field(id * 10 + 1, 1, QStringLiteral("V"), QStringLiteral("NUMERO_CAIXA"), Variant::Null(), 12);
  base.Field(id * 10 + 1, 2, QStringLiteral("C"), QStringLiteral("D'ÁGUA"), Variant::Null(), 7);
  // D stands for the decimal separator, printed here as a comma: 19.85 becomes "19,850". The
  // padding up to 8 is gone in the output because it ends the line.
  base.Field(id * 10 + 1, 3, QStringLiteral("V"), QStringLiteral("PESO"), QStringLiteral("9990D000"), 8);
  // A free record: its fields follow one another without padding, so the "-" directly joins date
  // and product.
  base.Record(id, id * 10 + 2, 2, 0);
  base.Field(id * 10 + 2, 1, QStringLiteral("V"), QStringLiteral("DATA_PRODUCAO"), QStringLiteral("DD/MM/YYYY"));
  base.Field(id * 10 + 2, 2, QStringLiteral("C"), QStringLiteral("-"));
  base.Field(id * 10 + 2, 3, QStringLiteral("V"), QStringLiteral("DESCRICAO"));
  base.Field(id * 10 + 2, 4, QStringLiteral("V"), QStringLiteral("QUANTIDADE"), QStringLiteral("00"));
}

TEST(FieldLayout, LinesJoinedAtThePortInCp1252) {
  LabelsDatabase base;
  BoxLayout(base, 20);
  // Fixed widths cut and pad; the line's last blanks go; a null format or
  // width gives an empty field; the characters cp1252 lacks print "?".
  base.FieldLayout(21, QStringLiteral("SELECT 'ABCDEFG' A, 'AB' B, 'XY' C, 5 N, 'é€ő' D, 'solto' E FROM DUAL "
                                      "UNION ALL SELECT 'abc', 'ab', 'xy', 6, 'e', 'e' FROM DUAL ORDER BY 1"));
  // Each data row runs through both records, so two rows give four lines, which the port receives
  // as one.
  base.Record(21, 211, 1, 1);
  base.Field(211, 1, QStringLiteral("V"), QStringLiteral("A"), Variant::Null(), 5);
  base.Field(211, 2, QStringLiteral("V"), QStringLiteral("B"), Variant::Null(), 5);
  base.Field(211, 3, QStringLiteral("V"), QStringLiteral("N"), Variant::Null(), 3);  // null format: empty
  base.Field(211, 4, QStringLiteral("V"), QStringLiteral("C"), Variant::Null(), 5);
  base.Field(211, 5, QStringLiteral("V"), QStringLiteral("E"), Variant::Null(), 9, 1);  // trimmed, no filler
  base.Field(211, 6, QStringLiteral("C"), QStringLiteral("sem largura"));                // null width: empty
  base.Record(21, 212, 2, 0);
  base.Field(212, 1, QStringLiteral("V"), QStringLiteral("D"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  PrintLabel(BoxLabel(20, QStringLiteral("LPT1")));
  PrintLabel(BoxLabel(21, QStringLiteral("LPT1")));
  // Two labels make two captured lines, however many records each of them has.
  ASSERT_TRUE(lpt.WaitForLines(2));
  const QList<QByteArray> labels = lpt.Lines();
  EXPECT_EQ(labels[0], EncodeCp1252(QStringLiteral("00010001001 D'ÁGUA 19,85011/03/2024-COXÃO MOLE 04")) + "\r\n");
  // First row: "ABCDEFG" cut to "ABCDE", "AB" and "XY" padded to five, then "solto" without
  // filler. Of the next record, é is E9 and € is 80 in cp1252, and ő has no place there. The
  // second row follows in the same way.
  EXPECT_EQ(labels[1], QByteArray("ABCDEAB   XY   solto") + "\xE9\x80?" + "abc  ab   xy   e" + "e\r\n")
      << labels[1].toStdString();
  EXPECT_TRUE(LabelFiles().isEmpty()) << "the label file goes once sent";
}

// The data query's column types as the label finds them, not as an earlier
// label of the layout did: its column changes from text to a number (read as
// text it would print unformatted) and back (formatted as a number it would
// fail).
TEST(FieldLayout, AColumnWhoseTypeChangedBetweenLabelsPrintsByItsNewType) {
  LabelsDatabase base;
  // The layout is stored before the table exists; the loop creates the table anew for each label.
  base.FieldLayout(50, QStringLiteral("SELECT VALOR FROM KESTO_VEN.VALOR_ETIQUETA_TESTE"));
  base.Record(50, 501, 1, 0);
  base.Field(501, 1, QStringLiteral("V"), QStringLiteral("VALOR"), QStringLiteral("90D000"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;  // no message
  // The format "90D000" stays the same throughout. It is ignored while the column is text, so
  // "ABC" prints as it is, and applied while it is a number, so 19.85 prints as "19,850".
  const char* const tabelas[] = {"VARCHAR2(10)", "NUMBER(8,3)", "VARCHAR2(10)"};
  const char* const valores[] = {"'ABC'", "19.85", "'XYZ'"};
  for (int i = 0; i < 3; ++i) {
    // The first pass has no table to drop. PrintLabel waits for its job, so no label is still
    // reading the table when the next pass drops it.
    base.Run(QStringLiteral("%1CREATE TABLE KESTO_VEN.VALOR_ETIQUETA_TESTE (VALOR %2);\n"
                            "INSERT INTO KESTO_VEN.VALOR_ETIQUETA_TESTE (VALOR) VALUES (%3);\n")
                 .arg(i ? QStringLiteral("DROP TABLE KESTO_VEN.VALOR_ETIQUETA_TESTE;\n") : QString(),
                      QString::fromLatin1(tabelas[i]), QString::fromLatin1(valores[i])));
    PrintLabel(BoxLabel(50, QStringLiteral("LPT1")));
  }
  ASSERT_TRUE(lpt.WaitForLines(3));
  EXPECT_EQ(lpt.Lines(), (QList<QByteArray>{"ABC\r\n", "19,850\r\n", "XYZ\r\n"}));
}

TEST(FieldLayout, ColumnsComeOnlyFromTheDataQuery) {
  // Plays the part of the opened data query: its field definitions supply the names a field may
  // use and the types that decide how the column is built.
  TClientDataSet dados;
  dados.FieldDefs.Add(QStringLiteral("PESO"), TFieldType::ftBCD);
  dados.FieldDefs.Add(QStringLiteral("NOME"), TFieldType::ftString, 20);
  dados.FieldDefs.Add(QStringLiteral("FOTO"), TFieldType::ftBlob);
  dados.FieldDefs.Add(QStringLiteral("DIA"), TFieldType::ftDateTime);
  dados.CreateDataSet();
  using C = TGeraEtiquetaTesteira::TCampoLayout;
  // The values of campo are, in order: fixed record, kind, content, format, width, trim, and the
  // number that ends the alias. An empty column text means the field is accepted but adds nothing,
  // as for the blob, while nullptr means it is refused.
  struct Case {
    C campo;
    const char* column;  // nullptr: refused
  } cases[] = {
      {{false, "C", QStringLiteral("it's"), Variant::Null(), Variant::Null(), false, 1}, "'it''s' X1"},
      {{true, "V", QStringLiteral("PESO"), QStringLiteral("990.00"), 8, false, 2},
       "RPAD(TRIM(TO_CHAR(\"PESO\", '990.00', 'NLS_NUMERIC_CHARACTERS='',.''')), 8, ' ') X2"},
      {{true, "V", QStringLiteral("NOME"), Variant::Null(), Variant::Null(), false, 3}, "RPAD(\"NOME\", NULL, ' ') X3"},
      {{false, "U", QStringLiteral("NOME"), Variant::Null(), Variant::Null(), true, 4}, "TRIM(\"NOME\") X4UNICODE"},
      {{false, "V", QStringLiteral("DIA"), QStringLiteral("DD'/'MM"), Variant::Null(), false, 5},
       "TO_CHAR(\"DIA\", 'DD''/''MM') X5"},
      {{false, "V", QStringLiteral("FOTO"), Variant::Null(), Variant::Null(), false, 6}, ""},
      {{false, "V", QStringLiteral("nome"), Variant::Null(), Variant::Null(), false, 7}, nullptr},
      {{false, "V", QStringLiteral("NOME\" FROM DUAL --"), Variant::Null(), Variant::Null(), false, 8}, nullptr},
      {{false, "V", QStringLiteral("NOME' X"), Variant::Null(), Variant::Null(), false, 9}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.campo.conteudo.AsString().toStdString());
    if (c.column) {
      // Quotes within constants and formats must come out doubled: it's becomes 'it''s'. In a
      // fixed record a null width is written as NULL, which is what makes that field print empty.
      EXPECT_EQ(TGeraEtiquetaTesteira::MontarColunaLayout(c.campo, dados), QString::fromUtf8(c.column));
    } else {
      // Names must match a definition exactly: "nome" fails although "NOME" exists, and so does a
      // known name with more text after it. Otherwise a layout's content could change the
      // generated statement.
      EXPECT_THROW(TGeraEtiquetaTesteira::MontarColunaLayout(c.campo, dados), Exception);
    }
  }
}

TEST(FieldLayout, FailuresShowTheirMessagesAndSendNothing) {
  LabelsDatabase base;
  // Three faulty layouts: 30 names a column the query lacks, 31 is inactive through its last
  // argument, and 32 has a quote in its column name.
  base.FieldLayout(30, kDadosCaixa);
  base.Record(30, 301, 1, 0);
  base.Field(301, 1, QStringLiteral("V"), QStringLiteral("NAO_EXISTE"));
  base.FieldLayout(31, kDadosCaixa, 0);
  base.FieldLayout(32, kDadosCaixa);
  base.Record(32, 321, 1, 0);
  base.Field(321, 1, QStringLiteral("V"), QStringLiteral("PESO\""));
  PortCapture lpt(QStringLiteral("LPT1"));
  // The dialogs are listed in the order the labels are printed below. Layout 31 raises two, first
  // the reason and then the general message; each of the other labels raises one.
  ScriptedUi script;
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Containing(QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r30 - CAMPOS!\r\r"))
      .Containing(QStringLiteral("NAO_EXISTE"));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("O Layout Informado(31) encontra-se inativo! Por favor, verifique!"));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r31 - CAMPOS!\r\rOperation aborted\r"
                           "A caixa 00010001001 está gravada; a etiqueta não foi impressa."));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("PESO\""));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (20) ! Parametros: ID_LOTE_ENTRADA = 1\r"
                           "Total parametros: 1\rA caixa 00010001001 está gravada; a etiqueta não foi impressa."));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QStringLiteral("Verifique a existência do Layout Informado(99)!"));
  // A sound layout, needed for the label whose lot has no row: there the data fails and not the
  // layout.
  BoxLayout(base, 20);
  for (int layout : {30, 31, 32}) PrintLabel(BoxLabel(layout, QStringLiteral("LPT1")));
  TEtiqueta semLinha = BoxLabel(20, QStringLiteral("LPT1"));
  // No box has this lot id, so the query returns nothing and the message lists the parameter as
  // ID_LOTE_ENTRADA = 1.
  semLinha.idLoteEntrada = 1.0;
  PrintLabel(semLinha);
  PrintLabel(BoxLabel(99, QStringLiteral("LPT1")));
  // The condition never holds, so this is a plain pause in which a stray line could still reach
  // the port before it is checked.
  WaitWhileProcessing([] { return false; }, 100);
  EXPECT_TRUE(lpt.Lines().isEmpty());
  EXPECT_TRUE(LabelFiles().isEmpty()) << LabelFiles().join(u' ').toStdString();
}

TEST(FieldLayout, SpoolerAndDefaultPrinterGetRawJobs) {
  LabelsDatabase base;
  BoxLayout(base, 20);
  // The server is shared between tests, so this one empties the queue first and undoes its
  // rejection at the end.
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  ASSERT_TRUE(cups.AddQueue(QStringLiteral("PADRAO")));
  ASSERT_TRUE(cups.SetDefault(QStringLiteral("PADRAO")));
  cups.ClearJobs(QStringLiteral("PADRAO"));
  ScriptedUi script;

  TEtiqueta spool = BoxLabel(20, QStringLiteral("LPT9"));
  // The flag decides over the port: LPT9 is named, yet the job is expected in the default
  // printer's queue.
  spool.usaSpoolImpressora = true;
  PrintLabel(spool);  // the file byte for byte: its lines each with CR LF
  PrintLabel(BoxLabel(20, QStringLiteral("PRN")));  // the joined lines and one CR LF
  const QList<QByteArray> jobs = cups.WaitForJobs(QStringLiteral("PADRAO"), 2);
  ASSERT_EQ(jobs.size(), 2);
  // The two jobs carry the same text and differ in the break: the spooled file keeps CR LF after
  // each record, while the PRN job joins the records as a port does.
  EXPECT_EQ(jobs[0], EncodeCp1252(QStringLiteral("00010001001 D'ÁGUA 19,850\r\n11/03/2024-COXÃO MOLE 04\r\n")));
  EXPECT_EQ(jobs[1], EncodeCp1252(QStringLiteral("00010001001 D'ÁGUA 19,85011/03/2024-COXÃO MOLE 04\r\n")));

  ASSERT_TRUE(cups.RejectJobs(QStringLiteral("PADRAO")));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Containing(QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => "));
  PrintLabel(spool);
  // Accepting again before the default is removed makes the missing default the sole reason for
  // the next failure.
  ASSERT_TRUE(cups.AcceptJobs(QStringLiteral("PADRAO")));
  ASSERT_TRUE(cups.SetDefault(QString()));
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Containing(QStringLiteral("Impressora Padrão não localizada !\r"));
  PrintLabel(spool);
  // Still the two jobs from above, so neither failing label left one behind.
  EXPECT_EQ(cups.Jobs(QStringLiteral("PADRAO")).size(), 2);
  EXPECT_TRUE(LabelFiles().isEmpty());
}

TEST(FieldLayout, UnicodeLayoutsGoAsUtf8AndLeaveNoFile) {
  LabelsDatabase base;
  // HEX holds characters as hexadecimal text. Its "U" field must print as the characters
  // themselves, "Olá", followed by the "é" of the ordinary field.
  base.FieldLayout(40, QStringLiteral("SELECT '4F006C00E100' HEX, 'é' T FROM DUAL"));
  base.Record(40, 401, 1, 0);
  base.Field(401, 1, QStringLiteral("U"), QStringLiteral("HEX"));
  base.Field(401, 2, QStringLiteral("V"), QStringLiteral("T"));
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  PrintLabel(BoxLabel(40, QStringLiteral("LPT1")));
  ASSERT_TRUE(lpt.WaitForLines(1));
  // The "U" field switches the whole label to UTF-8, the ordinary "é" included; the box layouts
  // above go out in cp1252.
  EXPECT_EQ(lpt.Lines()[0], QStringLiteral("Oláé\r\n").toUtf8());
  EXPECT_TRUE(LabelFiles().isEmpty());
  // A send that fails says so, why, and that the box has no label; the job goes on.
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao enviar dados para a impressora !\rMotivo: %1.\rA caixa 00010001001 está gravada; "
                           "a etiqueta não foi impressa.")
                .arg(QString::fromLocal8Bit(std::strerror(ENOSPC))));
  // On Linux /dev/full can be opened but refuses writes with ENOSPC, so the failure comes from
  // sending and not from opening the port.
  PrintLabel(BoxLabel(40, QStringLiteral("/dev/full")));
}

TEST(FieldLayout, LabelFilesAreCreatedAfreshNeverThroughLinks) {
  LabelsDatabase base;
  BoxLayout(base, 20);
  // The slash and the colon can't stay in the file name; both become "_", which gives
  // etiqueta_CX_9_1.
  base.Run(QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET NUMERO_CAIXA = 'CX/9:1' WHERE ID_LOTE_ENTRADA = 700101;"));
  const QString pasta = PastaTemporaria();
  QTemporaryDir fora;
  // Lies outside the label folder, so LabelFiles does not list it and a changed content would
  // prove that the link was followed.
  const QString alvo = fora.filePath(QStringLiteral("alvo"));
  { QFile f(alvo); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("intocado"); }
  const QString existente = pasta + QStringLiteral("etiqueta_CX_9_1");
  ASSERT_TRUE(QFile::link(alvo, existente));  // a planted link under the box's name
  PortCapture lpt(QStringLiteral("LPT1"));
  ScriptedUi script;
  // Two labels of the same box, so the second must also cope with the name being taken.
  PrintLabel(BoxLabel(20, QStringLiteral("LPT1"), QStringLiteral("CX/9:1")));
  PrintLabel(BoxLabel(20, QStringLiteral("LPT1"), QStringLiteral("CX/9:1")));
  ASSERT_TRUE(lpt.WaitForLines(2));
  EXPECT_TRUE(lpt.Lines()[1].startsWith("CX/9:1"));
  QFile f(alvo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("intocado"));
  // The job neither writes through the link nor deletes it, and its own files are gone.
  EXPECT_EQ(LabelFiles(), QStringList{QStringLiteral("etiqueta_CX_9_1")}) << "only the planted link is left";
  // Removes the link, not its target. Left in place it would make later tests fail that expect no
  // label files.
  QFile::remove(existente);
}

TEST(FieldLayout, APortThatCannotBeCreatedFailsTheLabel) {
  LabelsDatabase base;
  BoxLayout(base, 20);
  QTemporaryDir dir;
  { QFile f(dir.filePath(QStringLiteral("arquivo"))); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  // The parent is a regular file, so opening fails with ENOTDIR, the reason the dialog must show.
  const QString port = dir.filePath(QStringLiteral("arquivo/lpt"));  // under a file: no folder to create it in
  ScriptedUi script;
  script.ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk)
      .Text(QStringLiteral("Problemas ao abrir a porta %1 da impressora !\rMotivo: %2.\rA caixa 00010001001 está gravada; "
                           "a etiqueta não foi impressa.")
                .arg(port, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
  PrintLabel(BoxLabel(20, port));
  EXPECT_TRUE(LabelFiles().isEmpty());
}

}  // namespace
