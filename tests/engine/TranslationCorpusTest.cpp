// The translator's output, pinned: every statement of a stored corpus (the
// engine fuzzer's seeds, the conformance tables' statements and the guide
// report's query) translated to both dialects against the conformance
// fixture (with the tables those statements make), compared byte for byte with what the translator wrote when the
// corpus was stored (tests/fixtures/engine/translations/expected.txt). A
// change to the translator's structure must leave this as it is; a change to
// what it writes updates the expected file (the actual output is left in the
// artifacts folder, translations.txt) and says why in its commit.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/engine/EngineImpl.h"
#include "platform/engine/Lexer.h"
#include "platform/engine/SqlAst.h"
#include "platform/engine/Translator.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"

namespace {

struct Item {
  QString source;
  QString text;
};

std::vector<Item> corpus() {
  std::vector<Item> items;
  const QString root = testsupport::SourceDir();
  const QDir seeds(root + QStringLiteral("/fuzz/corpus/engine"));
  for (const QString& f : seeds.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    items.push_back({QStringLiteral("fuzz/") + f, testsupport::ReadTextFile(seeds.filePath(f))});
  const QString tables = testsupport::ReadTextFile(root + QStringLiteral("/tests/fixtures/engine/translations/statements.sql"));
  int n = 0;
  for (const QString& s : tables.split(QStringLiteral("\n/\n"), Qt::SkipEmptyParts))
    items.push_back({QStringLiteral("statements/%1").arg(++n), s});
  for (const char* f : {"guide_report_query.sql", "guide_report_query_oneline.sql"})
    items.push_back({QString::fromLatin1(f), testsupport::ReadTextFile(root + QStringLiteral("/tests/fixtures/engine/") + QLatin1String(f))});
  return items;
}

QString translate(engine::SessionCore& session, const Item& item) {
  QString out = QStringLiteral("# ") + item.source + u'\n';
  engine::sql::StmtP stmt;
  try {
    if (engine::sql::LooksLikeBlock(engine::Tokenize(item.text))) return out + QStringLiteral("block\n");
    stmt = engine::sql::ParseSql(item.text);
  } catch (const Exception& e) {
    return out + QStringLiteral("parse\t") + engine::EscapeControls(e.Message()) + u'\n';
  }
  for (engine::Dialect d : {engine::Dialect::Sqlite, engine::Dialect::Postgres}) {
    out += d == engine::Dialect::Sqlite ? QStringLiteral("sqlite\t") : QStringLiteral("pg\t");
    engine::Translator::Context ctx = session.TranslatorContext({});
    ctx.dialect = d;
    try {
      out += engine::DescribeTranslation(engine::Translator(ctx).Statement(*stmt));
    } catch (const Exception& e) {
      out += QStringLiteral("ERROR\t") + engine::EscapeControls(e.Message());
    }
    out += u'\n';
  }
  return out;
}

TEST(TranslationCorpus, BothDialectsWriteWhatTheyWroteWhenStored) {
  testsupport::ErpTestDatabase erp(testsupport::ErpStorage::File);
  erp.RunFixture(QStringLiteral("engine/conformance.sql"));
  auto* session = dynamic_cast<engine::SessionCore*>(erp.session.get());
  ASSERT_NE(session, nullptr);
  const std::vector<Item> items = corpus();
  QString actual;
  // The tables the statements read are made first.
  for (const Item& item : items) {
    if (!item.text.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) continue;
    actual += QStringLiteral("# ") + item.source + u'\n';
    try {
      erp.session->Execute(item.text);
      actual += QStringLiteral("made\n");
    } catch (const Exception& e) {
      actual += QStringLiteral("ERROR\t") + engine::EscapeControls(e.Message()) + u'\n';
    }
  }
  for (const Item& item : items)
    if (!item.text.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) actual += translate(*session, item);

  const QString expectedPath = testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/translations/expected.txt");
  const QString expected = testsupport::ReadTextFile(expectedPath);
  if (actual == expected) return;
  QFile out(testsupport::ArtifactDir() + QStringLiteral("/translations.txt"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(actual.toUtf8());
  out.close();
  const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
  QString source;
  for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
    if (a.value(i).startsWith(QLatin1String("# "))) source = a.value(i);
    if (a.value(i) == e.value(i)) continue;
    FAIL() << "the translation differs at line " << i + 1 << " (" << source.toStdString() << ")\n got:  "
           << a.value(i).toStdString() << "\n want: " << e.value(i).toStdString() << "\nwhole output: "
           << out.fileName().toStdString();
  }
}

}  // namespace
