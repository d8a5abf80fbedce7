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

// Where a catalog reads the schema from: the storage's own dictionary. Each
// session has one over its connection (private tables are per connection).
class CatalogSource {
 public:
  virtual ~CatalogSource() = default;
  // Tables and views by "SCHEMA.NAME" (1 table, 2 view, 3 private table), the
  // private tables' names with their Oracle DDL, and the sequences' names.
  virtual void ReadObjects(QHash<QString, int>& objects, std::vector<std::pair<QString, QString>>& temps,
                           QStringList& sequences) = 0;
  // A table's or view's columns, in their order, with their Oracle types.
  virtual std::vector<ColumnInfo> ReadColumns(const QString& key, bool temp) = 0;
};

// The SQLite file's dictionary on one connection.
class SqliteCatalogSource final : public CatalogSource {
 public:
  explicit SqliteCatalogSource(sqlite3* db) : db_(db) {}
  void ReadObjects(QHash<QString, int>& objects, std::vector<std::pair<QString, QString>>& temps,
                   QStringList& sequences) override;
  std::vector<ColumnInfo> ReadColumns(const QString& key, bool temp) override;

 private:
  sqlite3* db_;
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
  std::shared_ptr<const TableInfo> ResolveTable(CatalogSource& src, const QStringList& name, const QString& schema);
  // "SCHEMA.NAME" of a sequence, or empty.
  QString ResolveSequence(CatalogSource& src, const QStringList& name, const QString& schema);
  // Names of the session-private (global temporary) tables and their DDL.
  std::vector<std::pair<QString, QString>> TempTables(CatalogSource& src);

 private:
  void load(CatalogSource& src);
  std::shared_ptr<const TableInfo> table(CatalogSource& src, const QString& key, bool temp, bool view);

  std::mutex mu_;
  std::atomic<int> generation_{1};
  int loaded_ = 0;
  QHash<QString, int> objects_;  // key -> 1 table, 2 view, 3 temp table
  QHash<QString, QString> sequences_;
  QHash<QString, std::shared_ptr<const TableInfo>> tables_;
  std::vector<std::pair<QString, QString>> temps_;
};

}  // namespace engine
