#pragma once
// A fresh ERP database adopted as "Data_Base" for the device routines, with
// helpers that write station, item, model and antenna rows.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "datamodule/DataModule.h"
#include "platform/data/DBTables.h"
#include "support/ErpTestDatabase.h"

namespace devicestest {

class DevicesDatabase {
 public:
  DevicesDatabase() {
    db.SetDatabaseName(kDataBaseName);
    db.SetHandle(erp.session.get());
  }
  ~DevicesDatabase() { db.SetHandle(nullptr); }

  // One row of a table from "COLUMN=value" pairs (values as SQL literals).
  void Insert(const QString& table, const QStringList& pairs) const {
    QStringList columns, values;
    for (const QString& p : pairs) {
      columns << p.section(u'=', 0, 0);
      values << p.section(u'=', 1);
    }
    erp.session->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
  }
  void Station(int id, const QString& estacao, const QStringList& more = {}, int empresa = 1) const {
    Insert(QStringLiteral("KESTO_PCP.PARAMETRO_BALANCA"),
           QStringList{QStringLiteral("ID_PARAMETRO_BALANCA=%1").arg(id), QStringLiteral("CODIGO_EMPRESA=%1").arg(empresa),
                       QStringLiteral("ESTACAO='%1'").arg(estacao)} +
               more);
  }
  void Item(int id, int station, const QStringList& more = {}) const {
    Insert(QStringLiteral("KESTO_PCP.PARAMETRO_BALANCA_ITEM"),
           QStringList{QStringLiteral("ID_PARAMETRO_BALANCA_ITEM=%1").arg(id),
                       QStringLiteral("ID_PARAMETRO_BALANCA=%1").arg(station)} +
               more);
  }
  Variant Value(const QString& sql) const {
    engine::Result r = erp.session->Execute(sql);
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }

  testsupport::ErpTestDatabase erp;
  TDatabase db;
};

}  // namespace devicestest
