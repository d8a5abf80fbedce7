// Fuzzing the ERP database engine: any text goes through the Oracle SQL and
// PL/SQL parsers and translator, and queries, DML and blocks run on a fixture
// database inside a transaction that is rolled back. Nothing may crash, hang or
// behave undefined (AddressSanitizer, UndefinedBehaviorSanitizer), and three
// oracles need no reference:
// - a statement either runs or fails with an Oracle error "ORA-nnnnn: ...",
//   never an internal one (ORA-00600) or another kind of failure;
// - every SQLite text the engine compiles is one statement without comments:
//   the Oracle lexer drops comments, so none may appear in a translation, and
//   no ";" may start a second statement;
// - every number the engine returns prints, reads back and prints the same.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/NumberOracle.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/OraValue.h"
#include "platform/engine/SqlAst.h"

namespace {

engine::SessionImpl* session() {
  static int argc = 1;
  static char name[] = "engine_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static QTemporaryDir dir;
  static std::shared_ptr<engine::Database> db;
  static std::shared_ptr<engine::Session> s;
  if (!s) {
    db = engine::Database::Open(dir.filePath(QStringLiteral("fuzz.db")), true);
    engine::Database::Initialize(db);
    s = db->ConnectInternal();
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/fixtures/engine/conformance.sql"));
    if (f.open(QIODevice::ReadOnly)) s->ExecuteScript(QString::fromUtf8(f.readAll()));
    static_cast<engine::SessionImpl*>(s.get())->SetWorkBudget(20000);
  }
  return static_cast<engine::SessionImpl*>(s.get());
}

void mustBeOracleError(const Exception& e) {
  static const QRegularExpression oracle(QStringLiteral("^ORA-(\\d{5}): "));
  auto m = oracle.match(e.Message());
  if (!m.hasMatch()) fuzzing::Finding("non-Oracle error", e.Message());
  if (m.captured(1) == u"00600") fuzzing::Finding("internal error", e.Message());
}

// SQLite's own reading of a text: outside its quotes ('...', "...", [...],
// `...`), "--" and "/*" open comments and ";" ends the statement.
void mustBeOneStatementWithoutComments(const QString& sql) {
  for (int i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      int k = i + 1;
      for (;; ++k) {
        if (k >= sql.size()) fuzzing::Finding("translation leaves a quote open", sql);
        if (sql[k] == close) {
          if (close != u']' && k + 1 < sql.size() && sql[k + 1] == close) {
            ++k;
            continue;
          }
          break;
        }
      }
      i = k;
      continue;
    }
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) fuzzing::Finding("comment in a translation", sql);
    if (c == u';') fuzzing::Finding("statement break in a translation", sql);
  }
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  engine::SessionImpl* s = session();
  engine::SetCompileObserver(mustBeOneStatementWithoutComments);
  std::vector<engine::Token> tokens;
  try {
    tokens = engine::Tokenize(text);
  } catch (const Exception& e) {
    mustBeOracleError(e);
    return 0;
  }
  // Statements that change the schema or the session are only parsed.
  bool run = !tokens.empty() && (tokens[0].Is("SELECT") || tokens[0].Is("WITH") || tokens[0].Is("INSERT") ||
                                 tokens[0].Is("UPDATE") || tokens[0].Is("DELETE") || tokens[0].Is("BEGIN") ||
                                 tokens[0].Is("DECLARE"));
  for (const auto& t : tokens)
    if (t.Is("COMMIT") || t.Is("ROLLBACK") || t.Is("SAVEPOINT") || t.Is("EXECUTE") || t.Is("ALTER") || t.Is("CREATE") ||
        t.Is("DROP"))
      run = false;
  if (!run) {
    try {
      if (!engine::sql::LooksLikeBlock(tokens)) engine::sql::ParseSql(text);
    } catch (const Exception& e) {
      mustBeOracleError(e);
    }
    return 0;
  }
  s->StartTransaction();
  try {
    engine::Result r =
        s->Execute(text, {{QStringLiteral("1"), 1}, {QStringLiteral("ID"), 2}, {QStringLiteral("X"), QStringLiteral("a")}});
    const engine::NlsSettings nls = s->Nls();
    for (const auto& row : r.rows)
      for (const auto& v : row) fuzzing::MustPrintTheSameTwice(v, nls);
    for (const auto& b : r.outputs) fuzzing::MustPrintTheSameTwice(b.value, nls);
  } catch (const Exception& e) {
    mustBeOracleError(e);
  }
  s->Rollback();
  return 0;
}
