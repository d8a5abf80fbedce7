// Fuzzing the ERP database engine: any text goes through the Oracle SQL and
// PL/SQL parsers and translator, and queries, DML and blocks run on a fixture
// database inside a transaction that is rolled back. Nothing may crash or hang;
// what the engine does not accept must fail with an Oracle error.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "platform/engine/EngineImpl.h"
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
  if (!e.Message().startsWith(QLatin1String("ORA-")) && !e.Message().contains(QLatin1String("already active"))) {
    std::fprintf(stderr, "non-Oracle error: %s\n", e.Message().toUtf8().constData());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  engine::SessionImpl* s = session();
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
  try {
    s->StartTransaction();
    s->Execute(text, {{QStringLiteral("1"), 1}, {QStringLiteral("ID"), 2}, {QStringLiteral("X"), QStringLiteral("a")}});
  } catch (const Exception& e) {
    mustBeOracleError(e);
  }
  s->Rollback();
  return 0;
}
