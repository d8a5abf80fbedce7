// The generic scale parser: weights, stability and TCP frame cutting.

#include <gtest/gtest.h>

#include "devices/U_RotinaBalanca.h"

namespace {

// Weight at 1, seven characters, three decimals, stability by three repeats.
TBalanca RepeatRule() {
  TBalanca b;
  b.FPosicaoInicioPeso = 1;
  b.FTamanhoPeso = 7;
  b.FCasasDecimaisPeso = 3;
  b.FUtilizaEstabilizacaoBalanca = 0;
  b.FQuantidadeVerificacoesPeso = 3;
  return b;
}

// The stability verdict of each frame in turn.
std::vector<bool> Stability(TBalanca& b, const QStringList& frames) {
  std::vector<bool> out;
  for (const QString& f : frames) {
    b.processarString(Variant(f));
    out.push_back(b.FPesoEstavel);
  }
  return out;
}

TEST(TBalanca, RepeatedReadingsMakeAWeightStable) {
  TBalanca b = RepeatRule();
  EXPECT_EQ(Stability(b, {"0012345", "0012345", "0012345", "0012345"}), (std::vector<bool>{false, false, false, true}));
  EXPECT_DOUBLE_EQ(double(b.FPeso), 12.345);
  EXPECT_TRUE(b.FStringProcessada);

  TBalanca c = RepeatRule();
  EXPECT_EQ(Stability(c, {"0001000", "0012345", "0012345", "0012345", "0012345"}),
            (std::vector<bool>{false, false, false, false, true}));
}

TEST(TBalanca, WeightFields) {
  struct Case {
    const char* frame;
    int decimals;
    double expected;  // -1: the previous weight (7.5)
  } cases[] = {
      {"0012345", 3, 12.345},
      {"12.345 ", 0, 12345},    // the first point goes
      {"12,3.45", 2, 123.45},   // the first comma, then the first point
      {" 12345 ", 3, 12.345},   // blanks around the number
      {"-012345", 3, -1},       // a sign
      {"0012a45", 3, -1},       // a letter
      {"1,2,345", 3, -1},       // two commas
      {"1.2.3.4", 0, -1},       // a third point
      {"1.23.45", 0, -1},       // two points pass the check but do not convert
      {"12 345 ", 3, -1},       // a blank inside
      {"       ", 3, -1},       // nothing
      {"00\r\n12345", 3, 12.345},  // line breaks do not count
      {"00١٢٣  ", 0, -1},  // digits of another script are no digits
  };
  for (const Case& c : cases) {
    TBalanca b = RepeatRule();
    b.FCasasDecimaisPeso = std::int16_t(c.decimals);
    b.FPesoAnterior = 7.5L;
    b.processarString(QString::fromUtf8(c.frame));
    EXPECT_DOUBLE_EQ(double(b.FPeso), c.expected < 0 ? 7.5 : c.expected) << c.frame;
  }
}

TEST(TBalanca, UnreadableFieldRepeatsThePreviousWeightAndCountsAsARepeat) {
  TBalanca b = RepeatRule();
  EXPECT_EQ(Stability(b, {"0012345", "00x2345", "-012345", "0012345"}), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(b.QuantidadeVezesPesoVerificado, 3);
}

TEST(TBalanca, StabilityRules) {
  // By the stable character, counted in the frame as received.
  TBalanca s;
  s.FUtilizaEstabilizacaoBalanca = 1;
  s.FCaracterPesoEstavel = "S";
  s.FPosicaoCaracterEstabilizacao = 2;
  s.FPosicaoInicioPeso = 2;
  s.FTamanhoPeso = 5;
  s.processarString(QString("\rS01250"));
  EXPECT_TRUE(s.FPesoEstavel);
  EXPECT_DOUBLE_EQ(double(s.FPeso), 1250) << "the field is counted without the carriage return";
  s.processarString(QString("\rM01250"));
  EXPECT_FALSE(s.FPesoEstavel);

  TBalanca never = RepeatRule();
  never.FQuantidadeVerificacoesPeso = 0;
  EXPECT_EQ(Stability(never, {"0000100", "0000100", "0000100"}), (std::vector<bool>{false, false, false}));
  never.FUtilizaProtocoloPrt1 = true;
  EXPECT_EQ(Stability(never, {"0000100", "0000200"}), (std::vector<bool>{true, true}));

  TBalanca other = RepeatRule();
  other.FUtilizaEstabilizacaoBalanca = 2;
  EXPECT_EQ(Stability(other, {"0000100", "0000100", "0000100", "0000100"}), (std::vector<bool>(4, false)));
}

TEST(TBalanca, FrameOfTheWrongLengthChangesNothing) {
  TBalanca b = RepeatRule();
  b.FTamanhoBuffer = 18;
  b.FPosicaoInicioPeso = 1;
  b.processarString(QString("0012345") + QString(11, u' '));
  const long double peso = b.FPeso;
  const int repeats = b.QuantidadeVezesPesoVerificado;
  for (const char* frame : {"00123450000000000", "001234500000000000000", ""}) {
    b.processarString(QString(frame));
    EXPECT_EQ(b.FPeso, peso) << frame;
    EXPECT_FALSE(b.FStringProcessada) << frame;
    EXPECT_EQ(b.QuantidadeVezesPesoVerificado, repeats) << frame;
  }
  b.processarString(QString::fromLatin1("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18));
  EXPECT_DOUBLE_EQ(double(b.FPeso), 12.345) << "NULs are no weight";
  EXPECT_TRUE(b.FStringProcessada);
  b.processarString(Variant::Null());
  b.processarString(Variant(42));
}

TEST(TBalanca, CutsFramesFromTcpText) {
  TBalanca b;
  b.FCaracterInicioString = 2;
  b.FTamanhoBuffer = 5;
  EXPECT_EQ(b.geraStringLeitura("AB"), "");
  EXPECT_EQ(b.geraStringLeitura("\x02" "123"), "");
  EXPECT_EQ(b.geraStringLeitura("45X"), "12345");
  EXPECT_EQ(b.FStringSerial, "X");

  TBalanca noise;
  noise.FCaracterInicioString = 2;
  EXPECT_EQ(noise.geraStringLeitura(QString(300, u'9')), "");
  EXPECT_EQ(noise.FStringSerial.size(), 200) << "the last 200 characters stay";

  TBalanca def;  // frames of 25 without a length
  def.FCaracterInicioString = 2;
  const QString frame = QString(25, u'7');
  EXPECT_EQ(def.geraStringLeitura("\x02" + frame + "\x02"), frame);
  EXPECT_EQ(def.FStringSerial, "\x02");

  // A read with many frames hands over all of them, in order, however many
  // there are (more than the buffer keeps between reads), and keeps the tail.
  TBalanca drena;
  drena.FCaracterInicioString = 2;
  drena.FTamanhoBuffer = 5;
  QString muitos, esperado;
  QStringList quadros;
  for (int i = 0; i < 100; ++i) {
    const QString q = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
    muitos += u'\x02' + q;
    quadros << q;
  }
  EXPECT_EQ(drena.geraStringsLeitura("AB" + muitos + "\x02" "12"), quadros);
  EXPECT_EQ(drena.FStringSerial, "\x02" "12") << "an incomplete frame waits";
  EXPECT_EQ(drena.geraStringsLeitura("345"), QStringList{"12345"});
  EXPECT_TRUE(drena.geraStringsLeitura("").isEmpty());
}

}  // namespace
