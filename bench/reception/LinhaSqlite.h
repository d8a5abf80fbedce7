#pragma once
// Reads every value of the row a SQLite statement stands on into a Qt string
// or a number, as the engine's datasets read theirs: the raw side of the
// reception benchmarks.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <vector>

inline void LeLinhaSqlite(sqlite3_stmt* st) {
  for (int c = 0; c < sqlite3_column_count(st); ++c) {
    switch (sqlite3_column_type(st, c)) {
      case SQLITE_INTEGER:
        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
        break;
      case SQLITE_FLOAT:
        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        break;
      case SQLITE_TEXT: {
        QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
        benchmark::DoNotOptimize(v.data());
        break;
      }
      default:
        break;
    }
  }
}

// A connection of its own on the database file, set as the engine sets its
// own: none of the engine's functions or row hooks (temporary triggers of the
// engine's connections) run on it.
inline sqlite3* ConexaoCrua(const QString& file) {
  sqlite3* c = nullptr;
  sqlite3_open_v2(QFile::encodeName(file).constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_busy_timeout(c, 5000);
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA temp_store=MEMORY",
                             "PRAGMA cache_size=-16384"})
    sqlite3_exec(c, pragma, nullptr, nullptr, nullptr);
  return c;
}

// Prepared statements, finalized with the holder.
struct PassosSqlite {
  std::vector<sqlite3_stmt*> passos;
  ~PassosSqlite() {
    for (sqlite3_stmt* st : passos) sqlite3_finalize(st);
  }
  // Prepares each text on `c`; false, with the state told why, when one does not prepare.
  template <size_t N>
  bool Prepara(benchmark::State& state, sqlite3* c, const char* const (&sql)[N]) {
    for (const char* s : sql) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(c, s, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(c));
        return false;
      }
      passos.push_back(st);
    }
    return true;
  }
};
