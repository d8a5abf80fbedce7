#include "platform/engine/Catalog.h"

#include <sqlite3.h>

namespace engine {

const ColumnInfo* TableInfo::Find(const QString& name) const {
  for (const auto& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

ColumnKind KindOfType(const QString& typeIn, int* size, int* precision, int* scale) {
  QString type = typeIn.toUpper().trimmed();
  int a = 0, b = 0;
  bool hasArgs = false;
  int open = int(type.indexOf(u'('));
  QString base = open < 0 ? type : type.left(open).trimmed();
  if (open >= 0) {
    QString inner = type.mid(open + 1, type.indexOf(u')') - open - 1);
    QStringList parts = inner.split(u',');
    a = parts.value(0).trimmed().toInt();
    b = parts.value(1).trimmed().toInt();
    hasArgs = true;
  }
  if (size) *size = 0;
  if (precision) *precision = 0;
  if (scale) *scale = 0;
  if (base == u"NUMBER" || base == u"NUMERIC" || base == u"DECIMAL") {
    if (precision) *precision = a;
    if (scale) *scale = b;
    if (!hasArgs) return ColumnKind::Float;
    if (b > 0 || a > 9) return ColumnKind::BCD;
    return ColumnKind::Integer;
  }
  if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT") {
    if (precision) *precision = 38;
    return ColumnKind::Integer;
  }
  if (base == u"FLOAT" || base == u"REAL" || base == u"DOUBLE PRECISION" || base == u"BINARY_DOUBLE" ||
      base == u"BINARY_FLOAT")
    return ColumnKind::Float;
  if (base == u"DATE" || base.startsWith(QLatin1String("TIMESTAMP"))) return ColumnKind::DateTime;
  if (base == u"CLOB" || base == u"NCLOB" || base == u"LONG" || base == u"LONG VARCHAR") return ColumnKind::Memo;
  if (base == u"BLOB" || base == u"RAW" || base == u"LONG RAW") {
    if (size) *size = a;
    return ColumnKind::Blob;
  }
  if (size) *size = hasArgs ? a : (base == u"CHAR" || base == u"NCHAR" ? 1 : 4000);
  return ColumnKind::Text;
}

const QStringList& Catalog::Schemas() {
  static const QStringList schemas = {
      QStringLiteral("KESTO"),     QStringLiteral("KESTO_VEN"), QStringLiteral("KESTO_MAT"), QStringLiteral("KESTO_PCP"),
      QStringLiteral("KESTO_FIS"), QStringLiteral("KESTO_FIN"), QStringLiteral("KESTO_PEC"), QStringLiteral("KESTO_PDV"),
      QStringLiteral("KESTO_FRO"), QStringLiteral("KESTO_RH"),  QStringLiteral("SYS"),
  };
  return schemas;
}
bool Catalog::IsSchema(const QString& name) { return Schemas().contains(name); }

void Catalog::Invalidate() {
  std::lock_guard<std::mutex> lock(mu_);
  ++generation_;
  loaded_ = 0;
  tables_.clear();
}

void SqliteCatalogSource::ReadObjects(QHash<QString, int>& objects, std::vector<std::pair<QString, QString>>& temps,
                                      QStringList& sequences) {
  sqlite3* db = db_;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM main.sqlite_master WHERE type IN ('table','view')", -1, &st,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      if (name.contains(u'.')) objects.insert(name, type == u"view" ? 2 : 1);
    }
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT NAME, DDL FROM \"SYS.TEMP_TABLES\"", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      QString ddl = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      objects.insert(name, 3);
      temps.emplace_back(name, ddl);
    }
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT NAME FROM \"SYS.SEQUENCES\"", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      sequences << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
}

std::vector<ColumnInfo> SqliteCatalogSource::ReadColumns(const QString& key, bool temp) {
  std::vector<ColumnInfo> out;
  QByteArray sql = QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(temp ? QStringLiteral("temp") : QStringLiteral("main"), key).toUtf8();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      ColumnInfo c;
      c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      c.type = t ? QString::fromUtf8(t) : QString();
      c.kind = KindOfType(c.type, &c.size, &c.precision, &c.scale);
      c.notNull = sqlite3_column_int(st, 3) != 0;
      out.push_back(c);
    }
  }
  sqlite3_finalize(st);
  return out;
}

void Catalog::load(CatalogSource& src) {
  if (loaded_ == generation_.load()) return;
  objects_.clear();
  sequences_.clear();
  temps_.clear();
  QStringList sequences;
  src.ReadObjects(objects_, temps_, sequences);
  for (const QString& name : sequences) sequences_.insert(name, name);
  loaded_ = generation_.load();
}

std::shared_ptr<const TableInfo> Catalog::table(CatalogSource& src, const QString& key, bool temp, bool view) {
  auto it = tables_.find(key);
  if (it != tables_.end()) return it.value();
  auto info = std::make_shared<TableInfo>();
  info->key = key;
  info->temp = temp;
  info->view = view;
  info->columns = src.ReadColumns(key, temp);
  // The catalog is shared by the file's connections: a private table read on
  // a connection that has not made its copy yet is not kept without columns.
  if (info->columns.empty() && temp) return info;
  tables_.insert(key, info);
  return info;
}

std::shared_ptr<const TableInfo> Catalog::ResolveTable(CatalogSource& src, const QStringList& name, const QString& schema) {
  std::lock_guard<std::mutex> lock(mu_);
  load(src);
  auto found = [&](const QString& key) -> std::shared_ptr<const TableInfo> {
    auto it = objects_.find(key);
    if (it == objects_.end()) return nullptr;
    return table(src, key, it.value() == 3, it.value() == 2);
  };
  if (name.size() == 2) return found(name[0] + u'.' + name[1]);
  if (name.size() != 1) return nullptr;
  if (!schema.isEmpty())
    if (auto t = found(schema + u'.' + name[0])) return t;
  if (auto t = found(QStringLiteral("SYS.") + name[0])) return t;
  QString hit;
  QString suffix = u'.' + name[0];
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if (it.key().endsWith(suffix)) {
      if (!hit.isEmpty()) return nullptr;
      hit = it.key();
    }
  }
  return hit.isEmpty() ? nullptr : found(hit);
}

QString Catalog::ResolveSequence(CatalogSource& src, const QStringList& name, const QString& schema) {
  std::lock_guard<std::mutex> lock(mu_);
  load(src);
  if (name.size() == 2) return sequences_.value(name[0] + u'.' + name[1]);
  if (name.size() != 1) return {};
  if (!schema.isEmpty() && sequences_.contains(schema + u'.' + name[0])) return schema + u'.' + name[0];
  QString hit;
  QString suffix = u'.' + name[0];
  for (auto it = sequences_.begin(); it != sequences_.end(); ++it) {
    if (it.key().endsWith(suffix)) {
      if (!hit.isEmpty()) return {};
      hit = it.key();
    }
  }
  return hit;
}

std::vector<std::pair<QString, QString>> Catalog::TempTables(CatalogSource& src) {
  std::lock_guard<std::mutex> lock(mu_);
  load(src);
  return temps_;
}

}  // namespace engine
