#include "platform/engine/pg/PgStationTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <mutex>

#include "platform/engine/Lexer.h"

namespace engine::pg {

namespace {

constexpr const char* kStationTables[] = {"KESTO.KESTO_SESSION"};

bool stationTable(const QString& key) {
  for (const char* name : kStationTables)
    if (key == QLatin1String(name)) return true;
  return false;
}

// One embedded database per process, in a private folder removed at exit. It
// holds the tables' definitions only: their rows are each connection's own,
// in its memory, never in the file.
struct StationStore {
  std::mutex mu;
  std::unique_ptr<QTemporaryDir> folder;
  std::shared_ptr<Database> db;
  QStringList made;
};
StationStore& store() {
  static auto* s = new StationStore;
  return *s;
}

}  // namespace

bool NamesStationTable(const QString& sql) {
  // Most statements name none: the tokens only for a text that may.
  bool any = false;
  for (const char* name : kStationTables)
    any = any || sql.contains(QLatin1String(std::strchr(name, '.') + 1), Qt::CaseInsensitive);
  if (!any) return false;
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(sql);
  } catch (const Exception&) {
    return false;  // the server's own parse says what is wrong
  }
  // Queries and DML only: the table's definition is the server's (the
  // catalog), which the station's copy is made from.
  if (tokens.empty() || !(tokens[0].Is("SELECT") || tokens[0].Is("INSERT") || tokens[0].Is("UPDATE") ||
                          tokens[0].Is("DELETE") || tokens[0].Is("WITH")))
    return false;
  for (size_t i = 0; i + 2 < tokens.size(); ++i)
    if ((tokens[i].type == Tok::Ident || tokens[i].type == Tok::QIdent) && tokens[i + 1].IsOp(".") &&
        (tokens[i + 2].type == Tok::Ident || tokens[i + 2].type == Tok::QIdent) &&
        stationTable(tokens[i].text + u'.' + tokens[i + 2].text))
      return true;
  return false;
}

std::shared_ptr<Session> OpenStationSession(const std::vector<std::pair<QString, QString>>& temps) {
  StationStore& s = store();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.db) {
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("quorvane-station-XXXXXX")));
    if (!folder->isValid())
      throw OracleError(1034, QStringLiteral("ORACLE not available (cannot make the station's private folder: %1)")
                                  .arg(folder->errorString()));
    s.db = Database::Open(folder->filePath(QStringLiteral("station.db")), true);
    // The store lives as long as the process (sessions may be open until its
    // very end): its folder goes when the process exits, the database
    // object with it unfreed.
    static std::string path;
    path = QFile::encodeName(folder->path()).toStdString();
    folder->setAutoRemove(false);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    });
    s.folder = std::move(folder);
  }
  std::shared_ptr<Session> session = s.db->ConnectInternal();
  for (const auto& [name, ddl] : temps) {
    if (!stationTable(name) || s.made.contains(name)) continue;
    for (const QString& statement : ddl.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) session->Execute(statement);
    s.made << name;
  }
  return session;
}

}  // namespace engine::pg
