#include <gtest/gtest.h>

#include <limits>

#include "framework/Rotinas.h"

namespace {

struct TextCase {
  const char16_t* input;
  int width;
  const char16_t* expected;
};

QString S(const char16_t* s) { return QString::fromUtf16(s); }

TEST(Rotinas, AlinharDireitaCountsPaddingBeforeTrimming) {
  const TextCase cases[] = {
      {u"123", 6, u"   123"},
      {u"1234567", 6, u"1234567"},  // longer than the width: whole, unpadded
      {u" 12 ", 6, u"  12"},        // the two blanks removed shorten the result
      {u"", 3, u"   "},
      {u"abc", 0, u"abc"},
      {u"abc", -2, u"abc"},
      {u"\t1", 4, u"  \t1"},  // a tab is no blank
      {u"Março", 7, u"  Março"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlinharDireita(S(c.input), c.width), S(c.expected)) << "[" << S(c.input).toStdString() << "] " << c.width;
}

TEST(Rotinas, TrimCompletoRemovesOnlyBlanks) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"   ab  ", u"ab"}, {u"    ", u""}, {u"", u""}, {u"a b", u"a b"},
      {u"\tab\t", u"\tab\t"}, {u" \u00a0x ", u"\u00a0x"},  // tab and no-break space stay
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TrimCompleto(S(in)), S(out)) << S(in).toStdString();
}

TEST(Rotinas, Replicar) {
  EXPECT_EQ(ReplicarCaractere(u'-', 0), "");
  EXPECT_EQ(ReplicarCaractere(u'-', -3), "");
  EXPECT_EQ(ReplicarCaractere(u'-', 4), "----");
  EXPECT_EQ(ReplicarCaractere(u'ç', 2), S(u"çç"));
  EXPECT_EQ(ReplicarTexto("ab", -1), "");
  EXPECT_EQ(ReplicarTexto("ab", 0), "");
  EXPECT_EQ(ReplicarTexto("ab", 3), "ababab");
  EXPECT_EQ(ReplicarTexto("", 5), "");
}

TEST(Rotinas, JustificarTexto) {
  const TextCase cases[] = {
      {u"abcdef", 4, u"abcd"},            // cut to the width
      {u"abcd", 4, u"abcd"},              // already the width
      {u"abc", 6, u"abc"},                // no blank: unchanged, shorter
      {u"ab cd", 8, u"ab    cd"},         // one gap takes every blank
      {u"a b c d", 12, u"a  b  c    d"},  // one pass left to right, the rest at the last gap
      {u"a b c d", 9, u"a  b  c d"},      // fewer blanks than gaps: the leftmost gaps widen
      {u"a b c", 7, u"a  b  c"},
      {u"ab ", 5, u"ab   "},              // a trailing blank counts as a gap
      {u" ab", 5, u"   ab"},
      {u"a  b", 6, u"a    b"},            // the scan moves past both blanks of a widened gap
      {u"a b", 0, u""},
      {u"a b", -1, u""},
      {u"", 3, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JustificarTexto(S(c.input), c.width), S(c.expected)) << "[" << S(c.input).toStdString() << "] " << c.width;
  // A text that holds a blank always comes out exactly the width, cut or widened.
  for (int w = 0; w < 40; ++w) EXPECT_EQ(JustificarTexto("um dois tres", w).size(), w);
}

TEST(Rotinas, SomenteNumerosAndTrocarCaractere) {
  EXPECT_EQ(SomenteNumeros("12.345-6/7"), "1234567");
  EXPECT_EQ(SomenteNumeros("abc"), "");
  EXPECT_EQ(SomenteNumeros(""), "");
  // Only ASCII digits count: Arabic-Indic and full-width digits are dropped.
  EXPECT_EQ(SomenteNumeros(S(u"1\u0663\uff142")), "12");
  EXPECT_EQ(TrocarCaractere("P123;45", u';', u','), "P123,45");
  EXPECT_EQ(TrocarCaractere("", u';', u','), "");
  EXPECT_EQ(TrocarCaractere("C12C", u'C', u' '), " 12 ");
  EXPECT_EQ(TrocarCaractere("c12C", u'C', u' '), "c12 ");  // case matters
}

TEST(Rotinas, MesExtenso) {
  const char16_t* nomes[] = {u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
                             u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MesExtenso(m), S(nomes[m - 1])) << m;
  EXPECT_EQ(MesExtenso(0), "");
  EXPECT_EQ(MesExtenso(13), "");
}

TEST(Rotinas, DecodificarDataHora) {
  EXPECT_EQ(DecodificarDataHora(EncodeDateTime(2026, 3, 9, 14, 5, 59, 123)), (TDataHora{2026, 3, 9, 14, 5, 59, 123}));
  EXPECT_EQ(DecodificarDataHora(EncodeDate(2024, 2, 29)), (TDataHora{2024, 2, 29, 0, 0, 0, 0}));
  EXPECT_EQ(DecodificarDataHora(0), (TDataHora{1899, 12, 30, 0, 0, 0, 0}));
  // Before the epoch the fraction is still the time of day.
  EXPECT_EQ(DecodificarDataHora(-1.25), (TDataHora{1899, 12, 29, 6, 0, 0, 0}));
  // A moment a fraction of a millisecond before midnight is the next day.
  EXPECT_EQ(DecodificarDataHora(EncodeDate(2026, 12, 31) + (MSecsPerDay - 0.3) / MSecsPerDay),
            (TDataHora{2027, 1, 1, 0, 0, 0, 0}));
}

TEST(Rotinas, ArredondarDecimaisTiesToEven) {
  struct Case {
    int decimals;
    double input, expected;
  };
  const Case cases[] = {
      {2, 1.006, 1.01}, {0, 2.5, 2},      {0, 3.5, 4},      {0, -2.5, -2},   {0, -3.5, -4},
      {1, 0.25, 0.2},   {1, 0.75, 0.8},   {3, 1.23456, 1.235}, {3, 12.3454, 12.345},
      {2, 0.015, 0.01},  // 0.015 is stored just below the tie and stays below it
      {2, 0.125, 0.12},  // an exact binary tie goes to the even neighbour
      {1, 12.35, 12.3},  // stored as 12.3499999...
      {0, 0.0, 0.0},    {2, -0.004, -0.0}, {2, 1e15 + 0.25, 1e15 + 0.25},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ArredondarDecimais(std::uint8_t(c.decimals), c.input), c.expected)
        << c.decimals << " " << c.input;
  // Many decimals leave the number as it is, even where the power of ten is huge.
  EXPECT_DOUBLE_EQ(ArredondarDecimais(200, 1.0 / 3.0), 1.0 / 3.0);
  EXPECT_TRUE(std::isnan(ArredondarDecimais(2, std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
