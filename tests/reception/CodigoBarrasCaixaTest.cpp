// The internal box-label barcode as pure functions: the layout check's cases
// with their whole messages, the builder (the two worked barcodes, the
// stock-return form, its refusals) and the field cutter.

#include <gtest/gtest.h>

#include <limits>

#include "reception/CodigoBarrasCaixa.h"

namespace {

using namespace codigo_barras_caixa;

// Each refusal starts with the prefix for its length, and the reason follows after the carriage
// return.
const QString kPrefixo37 = QStringLiteral("Parâmetro de Código de Barras de 37 posições inválido!\r");
const QString kPrefixo40 = QStringLiteral("Parâmetro de Código de Barras de 40 posições inválido!\r");

// Each row holds a name, a start counted from 1 and a width. The fields join without gaps: 1+8=9,
// 9+13=22, 22+7=29.
Layout Layout37() {
  return {{QStringLiteral("NUMERO_CAIXA"), 1, 8},
          {QStringLiteral("EAN13"), 9, 13},
          {QStringLiteral("PESO_LIQUIDO"), 22, 7},
          {QStringLiteral("NUMERO_DECIMAIS"), 29, 1}};
}
// The first 11 characters hold either one 11-digit box number, or an 8-digit one with the factory
// code behind it at 9 to 11. The other fields begin at 12 either way, three places further on than
// in the 37 layout.
Layout Layout40(int digitosCaixa, bool fabrica) {
  Layout l = {{QStringLiteral("NUMERO_CAIXA"), 1, digitosCaixa},
              {QStringLiteral("EAN13"), 12, 13},
              {QStringLiteral("PESO_LIQUIDO"), 25, 7},
              {QStringLiteral("NUMERO_DECIMAIS"), 32, 1}};
  if (fabrica) l.push_back({QStringLiteral("CODIGO_FABRICA"), 9, 3});
  return l;
}
// Takes its own copy of the layout, so the caller's rows stay as they were. It drops all rows with
// the given name.
Layout Sem(Layout l, const char* coluna) {
  std::erase_if(l, [&](const LinhaLayout& r) { return r.coluna == QLatin1String(coluna); });
  return l;
}
// Moves or resizes one field and leaves the rest valid, so that a refusal can be traced to that
// field alone.
Layout Muda(Layout l, const char* coluna, int posicao, int digitos) {
  for (LinhaLayout& r : l)
    if (r.coluna == QLatin1String(coluna)) r = {r.coluna, posicao, digitos};
  return l;
}

// Reads as box 00001234, EAN 7891234567895, weight 0012346, decimals 3, date 240305, then 01 and
// the end mark A: 8+13+7+1+6+2+1 = 38.
const QString kCodigo38 = QStringLiteral("0000123478912345678950012346324030501A");
// The same label with an 11-digit box number, 00001234007, which makes it 41 long.
const QString kCodigo41 = QStringLiteral("0000123400778912345678950012346324030501A");

// Runs one barcode after another against a good or a deliberately spoiled layout. A label counts
// as internal only when it is 38 or 41 long and ends in a capital A; anything else goes on
// unverified and must not ask for a layout.
TEST(CodigoBarrasCaixa, LayoutCheckCases) {
  struct Caso {
    const char* nome;
    QString texto;
    QString empresa;
    Layout linhas;  // rows of the checked length; empty = none
    ResultadoVerificacao resultado;
    QString esperado;  // passed/skipped: the text going on; refused: the whole message
  };
  // The message for a layout without any rows, which is a case of its own and not the complaint
  // about the first missing column.
  const QString semLayout37 =
      kPrefixo37 +
      QStringLiteral("É necessário parametrizar o Código de Barras de 37 posições no Parâmetros de Código de Barra!\n\r"
                     "Código de Barras lido com 37 posições.\n\rVerifique se o produto possui Código de Barras com 13 posições.");
  // An approved text goes on without its end mark, hence left(37) and left(40). In the case with
  // blanks around, 2+38+1 makes 41 characters, so the length has to be taken after trimming or the
  // label would be measured as the longer kind. With company code 007 the box row must be 8 wide
  // with a factory row and 11 wide without one. With no code a 40 layout's box row isn't checked
  // at all, so even 5/3 passes.
  const std::vector<Caso> casos = {
      {"38 passes", kCodigo38, QString(), Layout37(), ResultadoVerificacao::Aprovado, kCodigo38.left(37)},
      {"38 blanks around", QStringLiteral("  ") + kCodigo38 + QStringLiteral(" "), QString(), Layout37(),
       ResultadoVerificacao::Aprovado, kCodigo38.left(37)},
      {"weight at 23", kCodigo38, QString(), Muda(Layout37(), "PESO_LIQUIDO", 23, 7), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("O campo PESO_LIQUIDO dever ter posição inicial 22 com 7 dígitos.")},
      {"no rows 37", kCodigo38, QString(), Layout(), ResultadoVerificacao::Recusado, semLayout37},
      {"no box row", kCodigo38, QString(), Sem(Layout37(), "NUMERO_CAIXA"), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("É necessário parametrizar a coluna NUMERO_CAIXA.")},
      {"box 1/11 in 37", kCodigo38, QString(), Muda(Layout37(), "NUMERO_CAIXA", 1, 11), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos.")},
      {"37 with company code: still 1/8", kCodigo38, QStringLiteral("007"),
       Muda(Layout37(), "NUMERO_CAIXA", 2, 8), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos.")},
      {"no EAN row", kCodigo38, QString(), Sem(Layout37(), "EAN13"), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("É necessário parametrizar a coluna EAN13.")},
      {"EAN at 10", kCodigo38, QString(), Muda(Layout37(), "EAN13", 10, 13), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("O campo EAN13 dever ter posição inicial 9 com 13 dígitos.")},
      {"no weight row", kCodigo38, QString(), Sem(Layout37(), "PESO_LIQUIDO"), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("É necessário parametrizar a coluna PESO_LIQUIDO.")},
      {"no decimals row", kCodigo38, QString(), Sem(Layout37(), "NUMERO_DECIMAIS"), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("É necessário parametrizar a coluna NUMERO_DECIMAIS.")},
      {"decimals 2 wide", kCodigo38, QString(), Muda(Layout37(), "NUMERO_DECIMAIS", 29, 2), ResultadoVerificacao::Recusado,
       kPrefixo37 + QStringLiteral("O campo NUMERO_DECIMAIS dever ter posição inicial 29 com 1 dígito.")},
      {"41 code 007 box 1/8 + factory", kCodigo41, QStringLiteral("007"), Layout40(8, true),
       ResultadoVerificacao::Aprovado, kCodigo41.left(40)},
      {"41 code 007 box 1/11 no factory", kCodigo41, QStringLiteral("007"), Layout40(11, false),
       ResultadoVerificacao::Aprovado, kCodigo41.left(40)},
      {"41 code 007 box 1/8 no factory", kCodigo41, QStringLiteral("007"), Layout40(8, false),
       ResultadoVerificacao::Recusado,
       kPrefixo40 + QStringLiteral("O campo NUMERO_CAIXA dever ter posição inicial 1 com 11 dígitos.")},
      {"41 code 007 box 1/11 with factory", kCodigo41, QStringLiteral("007"), Layout40(11, true),
       ResultadoVerificacao::Recusado,
       kPrefixo40 + QStringLiteral("O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos.")},
      {"41 no code: box row left alone", kCodigo41, QString(), Muda(Layout40(11, false), "NUMERO_CAIXA", 5, 3),
       ResultadoVerificacao::Aprovado, kCodigo41.left(40)},
      {"41 no code: EAN at 9", kCodigo41, QString(), Muda(Layout40(11, false), "EAN13", 9, 13),
       ResultadoVerificacao::Recusado, kPrefixo40 + QStringLiteral("O campo EAN13 dever ter posição inicial 12 com 13 dígitos.")},
      {"41 no code: weight at 22", kCodigo41, QString(), Muda(Layout40(11, false), "PESO_LIQUIDO", 22, 7),
       ResultadoVerificacao::Recusado, kPrefixo40 + QStringLiteral("O campo PESO_LIQUIDO dever ter posição inicial 25 com 7 dígitos.")},
      {"41 no code: decimals at 29", kCodigo41, QString(), Muda(Layout40(11, false), "NUMERO_DECIMAIS", 29, 1),
       ResultadoVerificacao::Recusado, kPrefixo40 + QStringLiteral("O campo NUMERO_DECIMAIS dever ter posição inicial 32 com 1 dígito.")},
      {"38th not A", kCodigo38.left(37) + u'B', QString(), Layout(), ResultadoVerificacao::NaoVerificado,
       kCodigo38.left(37) + u'B'},
      {"37 with A", kCodigo38.left(36) + u'A', QString(), Layout(), ResultadoVerificacao::NaoVerificado,
       kCodigo38.left(36) + u'A'},
      {"41 lower a", kCodigo41.left(40) + u'a', QString(), Layout(), ResultadoVerificacao::NaoVerificado,
       kCodigo41.left(40) + u'a'},
      {"blank", QStringLiteral("   "), QString(), Layout(), ResultadoVerificacao::NaoVerificado, QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Stays 0 unless the check asks for a layout, which is how the test sees whether it did.
    int pedido = 0;
    const Verificacao v = VerificaLayout(
        c.texto,
        [&](int tamanho) {
          // Records the length asked for and hands back the case's rows whatever it is; the length
          // is checked at the end of the loop.
          pedido = tamanho;
          return c.linhas;
        },
        c.empresa);
    // Compared as integers, so that a failure prints readable numbers.
    EXPECT_EQ(int(v.resultado), int(c.resultado));
    if (c.resultado == ResultadoVerificacao::Recusado) {
      EXPECT_EQ(v.mensagem, c.esperado);
      // The reason alone must be the tail of the full message, so a caller can show it without the
      // prefix.
      EXPECT_TRUE(c.esperado.endsWith(v.motivo));
    } else {
      EXPECT_EQ(v.texto, c.esperado);
    }
    // The length asked for excludes the end mark: 38 characters give 37 and 41 give 40. An
    // unverified text never reaches the layout lookup, so 0 is expected.
    EXPECT_EQ(pedido, c.resultado == ResultadoVerificacao::NaoVerificado ? 0 : int(c.texto.trimmed().size()) - 1);
  }
}

TEST(CodigoBarrasCaixa, BuildsTheWorkedBarcodesAndTheStockReturnForm) {
  // The date goes in as year, month, day with two digits each: 240305.
  const QDate data(2024, 3, 5);
  // 12.3456 kg is 12345.6 g, which rounds to 12346 and is padded to 0012346. The company code
  // makes the box number 11 wide; the one given here already ends in 007 and is used as it is.
  Montagem m = MontaCodigoBarras({QStringLiteral("00001234007"), QStringLiteral("7891234567895"), 12.3456, data},
                                 QStringLiteral("007"));
  ASSERT_TRUE(m.Ok()) << m.erro.toStdString();
  EXPECT_EQ(m.codigo, kCodigo41);
  // Without a company code the box number is 8 wide, so "1234" is padded to 00001234.
  m = MontaCodigoBarras({QStringLiteral("1234"), QStringLiteral("7891234567895"), 12.3456, data}, QString());
  EXPECT_EQ(m.codigo, kCodigo38);
  // Without the end mark; the EAN padded or as read.
  m = MontaCodigoBarras({QStringLiteral("1234"), QStringLiteral("789123"), 12.3456, data}, QString(),
                        OpcoesMontagem{false, false});
  // Written in pieces, one for each field: 8+13+7+1+6+2 = 37, with the short EAN padded to 13 by
  // seven zeros.
  EXPECT_EQ(m.codigo, QStringLiteral("00001234" "0000000789123" "0012346" "3" "240305" "01"));
  m = MontaCodigoBarras({QStringLiteral("123"), QStringLiteral(" 789123 "), 2.5, data}, QStringLiteral("007"),
                        FormaRetornoEstoque());
  // In this form the EAN is trimmed but not padded, so the result is 11+6+7+1+6+2 = 33 long. The
  // fields behind the EAN then have no fixed position, and a layout with fixed starts can't cut
  // them. The box number is still padded, to 11.
  EXPECT_EQ(m.codigo, QStringLiteral("00000000123" "789123" "0002500" "3" "240305" "01"));
  // Whole grams to the nearest; the largest weight that fits.
  m = MontaCodigoBarras({QStringLiteral("1"), QStringLiteral("1"), 9999.999, data}, QString());
  // 9999.999 kg is 9999999 g and fills all seven digits. Index 21 is position 22, as mid counts
  // from 0.
  EXPECT_EQ(m.codigo.mid(21, 7), QStringLiteral("9999999"));
  m = MontaCodigoBarras({QStringLiteral("1"), QStringLiteral("1"), 0.0015, data}, QString());
  // 1.5 g rounds up to 2.
  EXPECT_EQ(m.codigo.mid(21, 7), QStringLiteral("0000002"));
  // The check takes what the builder makes.
  for (const QString& empresa : {QString(), QStringLiteral("007")}) {
    // Builder and check must agree on the field positions. This guards against one of them being
    // changed without the other, for both label lengths.
    m = MontaCodigoBarras({QStringLiteral("42"), QStringLiteral("7891234567895"), 1, data}, empresa);
    const Verificacao v = VerificaLayout(
        m.codigo, [&](int) { return empresa.isEmpty() ? Layout37() : Layout40(11, false); }, empresa);
    EXPECT_EQ(int(v.resultado), int(ResultadoVerificacao::Aprovado));
  }
}

// The message for each bad value is compared in full, and the code must come back empty so that no
// partly built label can be printed.
TEST(CodigoBarrasCaixa, BuilderRefusesBadValuesAndBuildsNothing) {
  const QDate data(2024, 3, 5);
  const QString ean = QStringLiteral("7891234567895");
  struct Caso {
    CaixaInterna caixa;
    QString empresa;
    QString erro;
  };
  // The weight in the message has three decimals and is the rounded one, as the cases near the
  // limits show.
  const QString pesoRuim = QStringLiteral("Peso líquido inválido (%1 kg): o peso deve ser maior que 0 e menor que 10.000 kg.");
  // The limits apply after rounding to grams. 9999.9996 kg becomes 10000000 g, which needs eight
  // digits, and 0.0004 kg becomes 0 g; both are refused although the raw values lie within the
  // range. NaN has to be caught too, and is shown as "?". A box number may have 8 digits, or 11
  // with a company code. Signs, letters and empty texts are refused rather than padded into
  // something that looks valid.
  const std::vector<Caso> casos = {
      {{QStringLiteral("1"), ean, 0, data}, QString(), pesoRuim.arg(QStringLiteral("0.000"))},
      {{QStringLiteral("1"), ean, -1.5, data}, QString(), pesoRuim.arg(QStringLiteral("-1.500"))},
      {{QStringLiteral("1"), ean, 10000, data}, QString(), pesoRuim.arg(QStringLiteral("10000.000"))},
      {{QStringLiteral("1"), ean, 9999.9996, data}, QString(), pesoRuim.arg(QStringLiteral("10000.000"))},
      {{QStringLiteral("1"), ean, 0.0004, data}, QString(), pesoRuim.arg(QStringLiteral("0.000"))},
      {{QStringLiteral("1"), ean, std::nan(""), data}, QString(), pesoRuim.arg(QStringLiteral("?"))},
      {{QStringLiteral("123456789"), ean, 1, data}, QString(),
       QStringLiteral("Número da caixa inválido (123456789): informe somente dígitos, no máximo 8.")},
      {{QStringLiteral("123456789012"), ean, 1, data}, QStringLiteral("007"),
       QStringLiteral("Número da caixa inválido (123456789012): informe somente dígitos, no máximo 11.")},
      {{QStringLiteral("12a4"), ean, 1, data}, QString(),
       QStringLiteral("Número da caixa inválido (12a4): informe somente dígitos, no máximo 8.")},
      {{QStringLiteral("-12"), ean, 1, data}, QString(),
       QStringLiteral("Número da caixa inválido (-12): informe somente dígitos, no máximo 8.")},
      {{QString(), ean, 1, data}, QString(), QStringLiteral("Número da caixa inválido (): informe somente dígitos, no máximo 8.")},
      {{QStringLiteral("1"), QStringLiteral("78912345678951"), 1, data}, QString(),
       QStringLiteral("Código EAN inválido (78912345678951): informe somente dígitos, no máximo 13.")},
      {{QStringLiteral("1"), QStringLiteral("7891%"), 1, data}, QString(),
       QStringLiteral("Código EAN inválido (7891%): informe somente dígitos, no máximo 13.")},
      {{QStringLiteral("1"), QString(), 1, data}, QString(),
       QStringLiteral("Código EAN inválido (): informe somente dígitos, no máximo 13.")},
      {{QStringLiteral("1"), ean, 1, QDate()}, QString(), QStringLiteral("Data de recepção inválida.")},
      // A year before year 1 has no two-digit form: the date field would not be six digits.
      {{QStringLiteral("1"), ean, 1, QDate(-5, 3, 5)}, QString(), QStringLiteral("Data de recepção inválida.")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.erro.toStdString());
    // The refusals must not depend on the form: the stock-return form skips the padding of the EAN
    // but not its check.
    for (const OpcoesMontagem& o : {OpcoesMontagem(), FormaRetornoEstoque()}) {
      const Montagem m = MontaCodigoBarras(c.caixa, c.empresa, o);
      EXPECT_FALSE(m.Ok());
      EXPECT_TRUE(m.codigo.isEmpty());
      EXPECT_EQ(m.erro, c.erro);
    }
  }
}

TEST(CodigoBarrasCaixa, NewBoxNumbers) {
  // The width includes the company code: 12 is padded to 8 digits and 007 follows, which makes 11.
  EXPECT_EQ(NovoNumeroCaixa(12, QStringLiteral("007"), 11), QStringLiteral("00000012007"));
  EXPECT_EQ(NovoNumeroCaixa(12, QString(), 8), QStringLiteral("00000012"));
  // A company-code field of its own behind an 8-digit box number: 8 wide, ends in the code.
  EXPECT_EQ(NovoNumeroCaixa(12, QStringLiteral("007"), 8), QStringLiteral("00012007"));
  // Nine digits don't fit into 8. The result is empty and not cut, since a cut number could equal
  // that of another box.
  EXPECT_EQ(NovoNumeroCaixa(123456789, QString(), 8), QString());
  // Zero and negative numbers give an empty result as well, so a caller has to check for it.
  EXPECT_EQ(NovoNumeroCaixa(0, QString(), 8), QString());
  EXPECT_EQ(NovoNumeroCaixa(-3, QString(), 8), QString());
  // A width no box number is stored with (a damaged layout row) builds nothing.
  EXPECT_EQ(NovoNumeroCaixa(12, QString(), 30), QString(28, u'0') + QStringLiteral("12"));
  // 30 is the largest width that is built. Above it the result is empty, so a damaged width near
  // the integer limit can't ask for a string of two thousand million zeros.
  EXPECT_EQ(NovoNumeroCaixa(12, QString(), 31), QString());
  EXPECT_EQ(NovoNumeroCaixa(12, QString(), std::numeric_limits<int>::max()), QString());
  // 8 digits, or 11 when a company code is set: the same widths that the builder allows for a box
  // number.
  EXPECT_EQ(LarguraNumeroCaixa(QString()), 8);
  EXPECT_EQ(LarguraNumeroCaixa(QStringLiteral("007")), 11);
}

TEST(CodigoBarrasCaixa, CutterTakesEachFieldAndWidensTheBoxNumberByTheFactoryCode) {
  const QString texto = kCodigo41.left(40);
  // The box row says 8 wide and the factory row sits at 9 to 11, so the full box number is spread
  // over two rows.
  Layout l = Layout40(8, true);
  l.push_back({QStringLiteral("DATA_PRODUCAO"), 33, 6});
  l.push_back({QStringLiteral("EAN13"), 1, 2});  // a second row of a name does not count
  auto campos = CortaCampos(texto, l, QStringLiteral("007"));
  // The box row is read 8+3 = 11 characters from position 1, which takes in the factory code
  // behind it.
  EXPECT_EQ(campos[QStringLiteral("NUMERO_CAIXA")].valor, QStringLiteral("00001234007"));
  EXPECT_EQ(campos[QStringLiteral("NUMERO_CAIXA")].largura, 11);
  // The factory code is still delivered as a field of its own, although its digits are now part of
  // the box number too.
  EXPECT_EQ(campos[QStringLiteral("CODIGO_FABRICA")].valor, QStringLiteral("007"));
  // The first row of a name wins. The second EAN13 row would have given "00".
  EXPECT_EQ(campos[QStringLiteral("EAN13")].valor, QStringLiteral("7891234567895"));
  EXPECT_EQ(campos[QStringLiteral("PESO_LIQUIDO")].valor, QStringLiteral("0012346"));
  EXPECT_EQ(campos[QStringLiteral("NUMERO_DECIMAIS")].valor, QStringLiteral("3"));
  EXPECT_EQ(campos[QStringLiteral("DATA_PRODUCAO")].valor, QStringLiteral("240305"));
  // Company code empty: the factory row does not widen the box number.
  campos = CortaCampos(texto, l, QString());
  EXPECT_EQ(campos[QStringLiteral("NUMERO_CAIXA")].valor, QStringLiteral("00001234"));
  // A short text: the box number comes out short, so the path can refuse it.
  Campo caixa;
  // Only 7 characters are there for a width of 8. The cut still returns true, because the layout
  // has a box row; Completo is what tells that the value is short.
  ASSERT_TRUE(CortaNumeroCaixa(QStringLiteral("0000123"), Layout37(), QString(), caixa));
  EXPECT_EQ(caixa.valor, QStringLiteral("0000123"));
  EXPECT_FALSE(caixa.Completo());
  // False means that the layout has no box row at all, however good the text is.
  EXPECT_FALSE(CortaNumeroCaixa(texto, Sem(Layout37(), "NUMERO_CAIXA"), QString(), caixa));
  // Positions below 1 count from 1; negative widths and positions past the end give nothing.
  campos = CortaCampos(QStringLiteral("ABCDEF"),
                       {{QStringLiteral("A"), 0, 2}, {QStringLiteral("B"), 3, -1}, {QStringLiteral("C"), 9, 2}}, QString());
  // Position 0 is treated as 1, so two characters from the start are "AB".
  EXPECT_EQ(campos[QStringLiteral("A")].valor, QStringLiteral("AB"));
  EXPECT_EQ(campos[QStringLiteral("B")].valor, QString());
  EXPECT_EQ(campos[QStringLiteral("C")].valor, QString());
  // Widths of damaged rows add up without overflowing: a negative sum gives nothing.
  const int minimo = std::numeric_limits<int>::min();
  campos = CortaCampos(QStringLiteral("ABCDEF"),
                       {{QStringLiteral("NUMERO_CAIXA"), 1, -1}, {QStringLiteral("CODIGO_FABRICA"), 1, minimo}},
                       QStringLiteral("007"));
  // -1 added to the smallest integer would overflow, which is undefined for int. The sum must stop
  // at the smallest value, and a negative width then cuts nothing.
  EXPECT_EQ(campos[QStringLiteral("NUMERO_CAIXA")].largura, minimo);
  EXPECT_EQ(campos[QStringLiteral("NUMERO_CAIXA")].valor, QString());
}

// Every field read as a number holds digits only, or the box is refused with
// that field's message; the box number and EAN only on an internal label.
TEST(CodigoBarrasCaixa, NumericFieldsHoldDigitsOnly) {
  // Extends the 37 layout with fields behind the decimals: the date at 30 to 35, the pieces at 36
  // and 37, the total tare at 38 and 39.
  Layout l = Layout37();
  l.push_back({QStringLiteral("DATA_PRODUCAO"), 30, 6});
  l.push_back({QStringLiteral("QUANTIDADE"), 36, 2});
  l.push_back({QStringLiteral("TARA_TOTAL"), 38, 2});
  // A width of 0 means the field isn't used, so the letter that one case puts at position 40 must
  // not matter.
  l.push_back({QStringLiteral("TARA_CAIXA"), 40, 0});  // not read
  // 41 characters of digits only. It is never checked for its length or end mark here, as these
  // functions work on fields that are already cut.
  const QString bom = QStringLiteral("00001234789123456789500123463240305010000");
  // The message quotes the refused value as it was read, with the quote and the letter in it.
  const QString caixaRecusada =
      QStringLiteral("Número da caixa (0000'23A) inválido!\rCódigo de Barras de 37 posições exige caixa com 8 dígitos.");
  // An EAN with a character that isn't a digit gets the same message as an EAN that isn't
  // registered.
  const QString ean = QStringLiteral("Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos "
                                     "diferente no cadastro de \"Parâmetros de Código de Barras\"!");
  // With interno 0 the box number and the EAN may hold anything, as in "0000'23A"; with 37 both
  // must be digits. A row with an empty column, message and size 0 expects no refusal.
  const struct {
    const char* nome;
    int posicao;  // where the text is changed (from 1)
    QString troca;
    int interno;
    QString coluna, mensagem;
    int tamanho;
  } casos[] = {
      {"all digits", 1, {}, 37, {}, {}, 0},
      {"a letter in the decimals", 29, QStringLiteral("X"), 0, QStringLiteral("NUMERO_DECIMAIS"),
       QStringLiteral("Problema ao Obter os \"Decimais\" dos pesos !"), 25},
      {"a blank in the weight", 22, QStringLiteral(" 012345"), 0, QStringLiteral("PESO_LIQUIDO"),
       QStringLiteral("Peso do produto deve ser maior que zero!"), 26},
      {"a sign in the weight", 22, QStringLiteral("-001234"), 0, QStringLiteral("PESO_LIQUIDO"),
       QStringLiteral("Peso do produto deve ser maior que zero!"), 26},
      {"a quote in the date", 30, QStringLiteral("24'305"), 0, QStringLiteral("DATA_PRODUCAO"),
       QStringLiteral("Data inválida!"), 28},
      {"a point in the pieces", 36, QStringLiteral("1."), 0, QStringLiteral("QUANTIDADE"),
       QStringLiteral("Problemas com o valor informado no campo \"Peças\" !"), 26},
      {"a letter in the total tare", 38, QStringLiteral("0x"), 0, QStringLiteral("TARA_TOTAL"),
       QStringLiteral("Problemas ao obter a \"Tara Total\" !"), 26},
      {"the decimals before the weight", 22, QStringLiteral("00A2346X"), 0, QStringLiteral("NUMERO_DECIMAIS"),
       QStringLiteral("Problema ao Obter os \"Decimais\" dos pesos !"), 25},
      {"a letter in a field not read", 40, QStringLiteral("Z"), 0, {}, {}, 0},
      {"a letter and a quote in the box number, any layout", 1, QStringLiteral("0000'23A"), 0, {}, {}, 0},
      {"the same on an internal label", 1, QStringLiteral("0000'23A"), 37, QStringLiteral("NUMERO_CAIXA"), caixaRecusada,
       20},
      {"an underscore in the EAN, any layout", 9, QStringLiteral("78900_"), 0, {}, {}, 0},
      {"the same on an internal label", 9, QStringLiteral("78900_"), 37, QStringLiteral("EAN13"), ean, 19},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QString texto = bom;
    // Each replacement has the length of what it covers, so the fields behind it don't shift.
    // "00A2346X" from position 22 spoils the weight and the decimals at once, and the decimals
    // must be the ones reported.
    texto.replace(c.posicao - 1, c.troca.size(), c.troca);
    const auto campos = CortaCampos(texto, l, QString());
    // At most one refusal comes back, so the order in which the fields are checked decides which
    // message the user sees.
    const CampoRecusado r = VerificaCamposNumericos(campos, c.interno);
    EXPECT_EQ(r.coluna, c.coluna);
    EXPECT_EQ(r.mensagem, c.mensagem);
    EXPECT_EQ(r.tamanho, c.tamanho);
  }
  // The decimals: the digit, or the default without a field or a position.
  EXPECT_EQ(DecimaisDoPeso(CortaCampos(bom, l, QString()), 2), 3);
  // The label says 3 and the default is 2, so the result shows which of the two was used. Here the
  // row is missing and the default applies.
  EXPECT_EQ(DecimaisDoPeso(CortaCampos(bom, Sem(l, "NUMERO_DECIMAIS"), QString()), 2), 2);
  // Position 0 counts as no field for the decimals, whereas the cutter on its own would read from
  // position 1.
  EXPECT_EQ(DecimaisDoPeso(CortaCampos(bom, Muda(l, "NUMERO_DECIMAIS", 0, 1), QString()), 2), 2);
  // A decimals field with a position and no width reads nothing: refused.
  EXPECT_EQ(VerificaCamposNumericos(CortaCampos(bom, Muda(l, "NUMERO_DECIMAIS", 29, 0), QString())).coluna,
            QStringLiteral("NUMERO_DECIMAIS"));
}

}  // namespace
