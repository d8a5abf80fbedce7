#pragma once
// What the translator knows of the schema: tables and views with their Oracle
// column types (kept as the SQLite declared types), session-private tables, and
// sequences. One catalog per database, shared by its sessions; DDL bumps its
// generation so cached translations are made again.

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/Engine.h"

struct sqlite3;

namespace engine {

struct ColumnInfo {
  QString name;
  QString type;  // Oracle type as declared: NUMBER(10,2), VARCHAR2(40), DATE ...
  ColumnKind kind = ColumnKind::Text;
  int size = 0, precision = 0, scale = 0;
  bool notNull = false;
};

struct TableInfo {
  QString key;  // SCHEMA.NAME
  bool temp = false;
  bool view = false;
  std::vector<ColumnInfo> columns;
  const ColumnInfo* Find(const QString& name) const;
};

// Column kind and sizes from an Oracle type text.
ColumnKind KindOfType(const QString& type, int* size = nullptr, int* precision = nullptr, int* scale = nullptr);

class Catalog {
 public:
  // The ten schemas of the ERP plus SYS.
  static const QStringList& Schemas();
  static bool IsSchema(const QString& name);

  int Generation() const { return generation_.load(); }
  void Invalidate();

  // Resolves a table or view name as written (1 or 2 parts). Unqualified names
  // look in `schema` first, then SYS, then the one schema holding that name.
  std::shared_ptr<const TableInfo> ResolveTable(sqlite3* db, const QStringList& name, const QString& schema);
  // "SCHEMA.NAME" of a sequence, or empty.
  QString ResolveSequence(sqlite3* db, const QStringList& name, const QString& schema);
  // Names of the session-private (global temporary) tables and their DDL.
  std::vector<std::pair<QString, QString>> TempTables(sqlite3* db);

 private:
  void load(sqlite3* db);
  std::shared_ptr<const TableInfo> table(sqlite3* db, const QString& key, bool temp, bool view);

  std::mutex mu_;
  std::atomic<int> generation_{1};
  int loaded_ = 0;
  QHash<QString, int> objects_;  // key -> 1 table, 2 view, 3 temp table
  QHash<QString, QString> sequences_;
  QHash<QString, std::shared_ptr<const TableInfo>> tables_;
  std::vector<std::pair<QString, QString>> temps_;
};

}  // namespace engine
