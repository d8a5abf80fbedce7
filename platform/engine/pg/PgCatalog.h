#pragma once
// The catalog's source on the server: the engine's schemas' tables, views and
// sequences read from the server's own catalog (pg_catalog), each column's
// Oracle type read back from its server type (numeric(12,3) -> NUMBER(12,3),
// varchar(40) -> VARCHAR2(40), timestamp(0) -> DATE, ...), and the global
// temporary tables from the dictionary table that keeps their DDL.
// Internal to the engine.

#include "platform/engine/Catalog.h"

namespace engine::pg {

class PgConnection;

class PgCatalogSource final : public CatalogSource {
 public:
  // `conn` is the session's connection; the pointer is read on each call, so
  // a session that reconnects hands its new connection on.
  explicit PgCatalogSource(PgConnection* const& conn) : conn_(conn) {}
  void ReadObjects(QHash<QString, int>& objects, std::vector<std::pair<QString, QString>>& temps,
                   QStringList& sequences) override;
  std::vector<ColumnInfo> ReadColumns(const QString& key, bool temp) override;

 private:
  PgConnection* const& conn_;
};

// The Oracle type a server column type stands for (format_type's text).
QString OracleTypeOf(const QString& serverType);

}  // namespace engine::pg
