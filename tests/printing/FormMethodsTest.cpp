// The certificate form's own methods that every print routine calls: the
// "DIVERSOS" decision and the line-break removal (and its stand-alone twin).

#include <gtest/gtest.h>

#include "printing/PrintingFixture.h"

namespace {

struct Pessoa {
  const char* consignatario;  // nullptr: NULL in the report row
  const char* destino;
};

struct DiversosCase {
  const char* name;
  const char* metodo;  // billing method; "null": a NULL column, "none": no configuration row
  Pessoa primeiro;     // PrimeiroConsignatario / PrimeiroDestino as the host set them
  Pessoa guardado;     // ConsignatarioGuardado / DestinoGuardado
  int registros;       // QuantidadeRegistros
  std::vector<Pessoa> rows;
  bool diversos;
  Pessoa primeiroDepois;
  Pessoa atualDepois;
};

// clang-format off
const DiversosCase kDiversos[] = {
    {"consignee differs only", "METODO_A", {"A", "X"}, {"A", "X"}, 2, {{"A", "X"}, {"B", "X"}}, false, {"A", "X"}, {"B", "X"}},
    {"both differ, one order", "METODO_A", {"A", "X"}, {"A", "X"}, 1, {{"A", "X"}, {"B", "Y"}}, false, {"A", "X"}, {"B", "Y"}},
    {"both differ, two orders", "METODO_A", {"A", "X"}, {"A", "X"}, 2, {{"A", "X"}, {"B", "Y"}}, true, {"A", "X"}, {"B", "Y"}},
    // A first order of several lines: the rows after its own decide.
    {"decided on every row, not the second only", "METODO_A", {"A", "X"}, {"A", "X"}, 2,
     {{"A", "X"}, {"A", "X"}, {"B", "Y"}}, true, {"A", "X"}, {"B", "Y"}},
    {"another consignee and another destination on different rows", "METODO_A", {"A", "X"}, {"A", "X"}, 2,
     {{"A", "X"}, {"B", "X"}, {"A", "Y"}}, true, {"A", "X"}, {"A", "Y"}},
    {"another customer in the same city", "METODO_A", {"A", "X"}, {"A", "X"}, 2,
     {{"A", "X"}, {"A", "X"}, {"A", "X"}, {"B", "X"}}, false, {"A", "X"}, {"B", "X"}},
    {"a decided DIVERSOS stays", "METODO_A", {"A", "X"}, {"A", "X"}, 2,
     {{"A", "X"}, {"B", "Y"}, {"A", "X"}}, true, {"A", "X"}, {"A", "X"}},
    {"case matters", "METODO_A", {"Loja A", "X"}, {"Loja A", "X"}, 2,
     {{"Loja A", "X"}, {"LOJA A", "Y"}}, true, {"Loja A", "X"}, {"LOJA A", "Y"}},
    {"METODO_C takes the kept values first", "METODO_C", {"A", "X"}, {"B", "Y"}, 2,
     {{"B", "Y"}, {"B", "Y"}}, false, {"B", "Y"}, {"B", "Y"}},
    {"another method keeps the host's", "METODO_A", {"A", "X"}, {"B", "Y"}, 2,
     {{"A", "X"}, {"B", "Y"}}, true, {"A", "X"}, {"B", "Y"}},
    {"a NULL method is not METODO_C", "null", {"A", "X"}, {"B", "Y"}, 2,
     {{"A", "X"}, {"B", "Y"}}, true, {"A", "X"}, {"B", "Y"}},
    {"no configuration row is not METODO_C", "none", {"A", "X"}, {"B", "Y"}, 2,
     {{"A", "X"}, {"B", "Y"}}, true, {"A", "X"}, {"B", "Y"}},
    {"NULL columns read as empty texts", "METODO_A", {"A", "X"}, {"A", "X"}, 2,
     {{"A", "X"}, {nullptr, nullptr}}, true, {"A", "X"}, {"", ""}},
};
// clang-format on

Variant Texto(const char* s) { return s ? Variant(QString::fromUtf8(s)) : Variant::Null(); }

}  // namespace

TEST_F(PrintingTest, VerificaDiversosDecidesOnceFromTheFirstOrderAndEveryRow) {
  for (const DiversosCase& c : kDiversos) {
    SCOPED_TRACE(c.name);
    if (QLatin1String(c.metodo) == QLatin1String("none"))
      erp.session->Execute(QStringLiteral("DELETE FROM KESTO.CONFIG_KESTO"));
    else if (QLatin1String(c.metodo) == QLatin1String("null"))
      erp.session->Execute(QStringLiteral("UPDATE KESTO.CONFIG_KESTO SET CALCULO_FATURAMENTO = NULL"));
    else
      BillingMethod(QLatin1String(c.metodo));

    testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
    std::vector<std::vector<Variant>> rows;
    for (const Pessoa& p : c.rows) rows.push_back({Texto(p.consignatario), Texto(p.destino)});
    cf.FromRows({QStringLiteral("CONSIGNATARIO"), QStringLiteral("DESTINO")}, rows);
    auto& f = cf.Form();
    f.PrimeiroConsignatario = QString::fromUtf8(c.primeiro.consignatario);
    f.PrimeiroDestino = QString::fromUtf8(c.primeiro.destino);
    f.ConsignatarioGuardado = QString::fromUtf8(c.guardado.consignatario);
    f.DestinoGuardado = QString::fromUtf8(c.guardado.destino);
    f.QuantidadeRegistros = c.registros;
    // As the routines do: after each item, once the report has moved on (past
    // the last row it stays there).
    for (f.Q_Relatorio->First(); !f.Q_Relatorio->Eof();) {
      f.Q_Relatorio->Next();
      f.VerificaDiversos();
    }
    EXPECT_EQ(f.ImprimeDiversos, c.diversos);
    EXPECT_TRUE(f.DiversosVerificado);
    EXPECT_EQ(f.PrimeiroConsignatario, QString::fromUtf8(c.primeiroDepois.consignatario));
    EXPECT_EQ(f.PrimeiroDestino, QString::fromUtf8(c.primeiroDepois.destino));
    EXPECT_EQ(f.ConsignatarioAtual, QString::fromUtf8(c.atualDepois.consignatario));
    EXPECT_EQ(f.DestinoAtual, QString::fromUtf8(c.atualDepois.destino));
    erp.RunScript(QStringLiteral(
        "DELETE FROM KESTO.CONFIG_KESTO;\n"
        "INSERT INTO KESTO.CONFIG_KESTO (ID_CONFIG_KESTO, CALCULO_FATURAMENTO) VALUES (1, 'METODO_A');"));
  }
}

// The latch the host did not clear keeps the flag, whatever the rows say.
TEST_F(PrintingTest, VerificaDiversosKeepsAnEarlierDecisionUntilTheLatchIsCleared) {
  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
  cf.FromRows({QStringLiteral("CONSIGNATARIO"), QStringLiteral("DESTINO")},
              {{QStringLiteral("A"), QStringLiteral("X")}, {QStringLiteral("B"), QStringLiteral("Y")}});
  auto& f = cf.Form();
  f.PrimeiroConsignatario = QStringLiteral("A");
  f.PrimeiroDestino = QStringLiteral("X");
  f.QuantidadeRegistros = 2;
  f.DiversosVerificado = true;
  f.VerificaDiversos();
  EXPECT_FALSE(f.ImprimeDiversos);
  f.DiversosVerificado = false;
  f.VerificaDiversos();
  EXPECT_TRUE(f.ImprimeDiversos);
}

TEST_F(PrintingTest, VerificaDiversosRaisesForAReportWithoutTheConsigneeAndDecidesNothing) {
  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
  cf.FromRows({QStringLiteral("DESTINO")}, {{QStringLiteral("X")}});
  EXPECT_THROW(cf.Form().VerificaDiversos(), Exception);
  EXPECT_FALSE(cf.Form().DiversosVerificado);
}

TEST_F(PrintingTest, RemoveQuebraLinhaBlanksTheBreaksWithinTheTrimmedLengthOnBothForms) {
  struct Case {
    QString texto, resultado;
  };
  const Case cases[] = {
      {QStringLiteral("A\r\nB"), QStringLiteral("A  B")},
      {QStringLiteral("A\nB\rC"), QStringLiteral("A B C")},
      // The trimmed text is one character long: the break after it stays.
      {QStringLiteral("A\r\n"), QStringLiteral("A\r\n")},
      // Leading blanks count in the length but not in it: the last break stays.
      {QStringLiteral("  A\r\nB"), QStringLiteral("  A \nB")},
      {QStringLiteral("\r\nA"), QStringLiteral(" \nA")},
      {QString(), QString()},
  };
  TF_CertificadoInspecao form;
  TF_CertificadoInspecaoAvulsa avulsa;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(form.RemoveQuebraLinha(c.texto), c.resultado);
    EXPECT_EQ(avulsa.RemoveQuebraLinha(c.texto), c.resultado);
    EXPECT_EQ(form.RemoveQuebraLinha(c.texto).size(), c.texto.size());
  }
}
