#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "QtPrinters.h"

#include "platform/data/Strings.h"
#include "platform/rtl/Exceptions.h"

TEST(StringList, TextSplitsAnyLineBreakAndEndsEachLine) {
  TStringList l;
  l.SetText(QStringLiteral("a\r\nb\nc\r"));
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l[2], u"c");
  EXPECT_EQ(l.Text(), u"a\nb\nc\n");
  l.SetText(QString());
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, ValuesFindTheFirstNameIgnoringCase) {
  TStringList l;
  l.SetText(QStringLiteral("SERVER NAME=erp.db\nlanguage=3\nLANGUAGE=2\nNOEQUALS"));
  EXPECT_EQ(l.Values(QStringLiteral("Language")), u"3");
  EXPECT_EQ(l.Values(QStringLiteral("server name")), u"erp.db");
  EXPECT_EQ(l.Values(QStringLiteral("NOEQUALS")), u"");
  l.SetValue(QStringLiteral("LANGUAGE"), QStringLiteral("1"));
  EXPECT_EQ(l[1], u"LANGUAGE=1");
  l.SetValue(QStringLiteral("USER NAME"), QStringLiteral("kesto"));
  EXPECT_EQ(l[4], u"USER NAME=kesto");
  l.SetValue(QStringLiteral("user name"), QString());
  EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, ChangesAreToldOnceInsideAnUpdateBracket) {
  TStringList l;
  int told = 0;
  l.OnChange = [&] { ++told; };
  l.Add(QStringLiteral("x"));
  EXPECT_EQ(told, 1);
  l.BeginUpdate();
  l.Add(QStringLiteral("y"));
  l.Put(0, QStringLiteral("z"));
  l.Delete(1);
  EXPECT_EQ(told, 1);
  l.EndUpdate();
  EXPECT_EQ(told, 2);
  EXPECT_THROW(l.Delete(5), Exception);
  TStringList copy;
  copy = l;
  EXPECT_EQ(told, 2);  // assigning to another list does not tell this one
  EXPECT_EQ(copy.Text(), u"z\n");
  // Each change, inside a bracket too, reads in the text at once; the same
  // lines set again are told as a change all the same.
  const std::vector<std::pair<std::function<void()>, QString>> passos = {
      {[&] { copy.Add(QStringLiteral("w")); }, QStringLiteral("z\nw\n")},
      {[&] { copy.Put(1, QStringLiteral("v")); }, QStringLiteral("z\nv\n")},
      {[&] { copy.Insert(0, QStringLiteral("u")); }, QStringLiteral("u\nz\nv\n")},
      {[&] { copy.Delete(1); }, QStringLiteral("u\nv\n")},
      {[&] { copy.Assign({QStringLiteral("u"), QStringLiteral("v")}); }, QStringLiteral("u\nv\n")},
      {[&] { copy.BeginUpdate(); copy.SetValue(QStringLiteral("k"), QStringLiteral("1")); }, QStringLiteral("u\nv\nk=1\n")},
      {[&] { copy.EndUpdate(); copy.Clear(); }, QString()},
  };
  int contados = 0;
  copy.OnChange = [&] { ++contados; };
  for (const auto& [passo, texto] : passos) {
    passo();
    EXPECT_EQ(copy.Text(), texto);
  }
  EXPECT_EQ(contados, 7);
}
