#pragma once
// A fresh ERP database handed to "Data_Base" as the host hands it over (its
// session adopted, its connection parameters set), with the integration
// registry filled per test.

#include <QString>
#include <QStringList>
#include <ostream>

#include "datamodule/DataModule.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Variant.h"
#include "support/ErpTestDatabase.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
  *os << '}';
}

namespace integrationtest {

struct ErpComDataBase {
  testsupport::ErpTestDatabase erp;
  TDatabase base;

  ErpComDataBase() {
    LibrarySettings::Set(QStringLiteral("database/role_password"), erp.rolePassword);
    base.SetDatabaseName(kDataBaseName);
    base.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1")
                              .arg(erp.FileName(), erp.user, erp.password));
    base.SetHandle(erp.session.get());
  }
  ~ErpComDataBase() { LibrarySettings::Unset(QStringLiteral("database/role_password")); }

  // An API of the registry; a null url leaves URL empty.
  void Api(int id, const QString& nome, const QString& url, const QString& usuario = {},
           const QString& senha = {}) const {
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, "
                                        "SENHA) VALUES (:ID, :NOME, :URL, :USUARIO, :SENHA)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("NOME"), nome},
                          {QStringLiteral("URL"), url.isNull() ? Variant::Null() : Variant(url)},
                          {QStringLiteral("USUARIO"), usuario},
                          {QStringLiteral("SENHA"), senha}});
  }
  void Recurso(int id, int api, const QString& nome, const QString& procedimento) const {
    erp.session->Execute(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                                        "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (:ID, :API, :NOME, "
                                        ":PROC)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("API"), api},
                          {QStringLiteral("NOME"), nome},
                          {QStringLiteral("PROC"), procedimento}});
  }
  // The rows of a query as "a|b|c" lines, read on a session of its own (so
  // only committed rows show).
  QStringList Linhas(const QString& sql) const {
    engine::Result r = erp.Connect()->Execute(sql);
    QStringList linhas;
    for (const auto& row : r.rows) {
      QStringList cols;
      for (const Variant& v : row) cols << (v.IsNull() ? QStringLiteral("<null>") : v.AsString());
      linhas << cols.join(u'|');
    }
    return linhas;
  }
};

}  // namespace integrationtest
