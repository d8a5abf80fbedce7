#pragma once
// What the framework forms' tests share: a fresh ERP database with the sample
// product table, the "Data_Base" database component on its session, the
// scripted user interface, and pictures of forms for the artefact folder.

#include <gtest/gtest.h>

#include <memory>

#include "datamodule/DataModule.h"
#include "framework/ClausulasSQL.h"
#include "platform/data/DBTables.h"
#include "platform/ui/Pictures.h"
#include "support/ErpTestDatabase.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

namespace formstest {

// The marker comments as the tests write them into expected SQL.
inline const QString W = kClausulaWhere;
inline const QString O = kClausulaOrderBy;

class FormsDatabase {
 public:
  FormsDatabase() {
    erp.RunFixture(QStringLiteral("framework/produtos.sql"));
    db = std::make_unique<TDatabase>();
    db->SetDatabaseName(kDataBaseName);
    db->SetHandle(erp.session.get());
  }
  ~FormsDatabase() {
    db->SetHandle(nullptr);
    db.reset();
  }
  // Permission flags of the session's user (1 = forbidden; Null = unset).
  void SetPermission(const char* flag, const Variant& value) {
    erp.session->SetPackageVariable(QStringLiteral("KESTO.PKG_KESTO.") + QLatin1String(flag), value);
  }
  // One value read straight from the database.
  Variant Value(const QString& sql) {
    engine::Result r = erp.session->Execute(sql, {});
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }

  testsupport::ErpTestDatabase erp;
  std::unique_ptr<TDatabase> db;
};

// Saves a picture of the widget as <artefacts>/framework/<name>.png.
inline void SaveFormPicture(QWidget* widget, const QString& name) {
  const QString path = testsupport::ArtifactDir() + QStringLiteral("/framework/") + name + QStringLiteral(".png");
  EXPECT_TRUE(SavePicture(widget, path)) << path.toStdString();
}

// The lines of a query text, for comparing with expected texts.
inline QStringList Lines(const TQuery& q) { return q.SQL.Lines(); }

// The CODIGO of every row, in order (the dataset is left on its first row).
inline std::vector<int> Codigos(TDataSet& ds) {
  std::vector<int> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(QStringLiteral("CODIGO"))->AsInteger());
  ds.First();
  return out;
}

}  // namespace formstest
