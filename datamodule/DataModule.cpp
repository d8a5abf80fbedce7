/*
 * Sets up the library's Oracle connection and prepares the sessions that it opens. The constructor
 * hooks Database1AfterConnect into Database1, so a connect made through that component enables the
 * role, then sets the NLS parameters, then the company; an exception in one step skips the later
 * ones. SetEmpresa repeats just the company call on the named database. DataModuleCreate is a
 * separate step after construction that switches on the component translations.
 */
#include "datamodule/DataModule.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/engine/Engine.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Empties the query before filling it, so one TQuery can carry several statements in turn; without
// the Clear, the new text would be added to the previous one.
void Run(TQuery& q, const QString& sql) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add(sql);
  q.ExecSQL();
}

}  // namespace

TDatabaseRef BaseDados() {
  TDatabaseRef db = TDatabase::Find(kDataBaseName);
  if (!db) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(kDataBaseName));
  return db;
}

QString RoleStatement() {
  const QString password = LibrarySettings::Value(QString::fromLatin1(engine::kRolePasswordSetting));
  if (password.isEmpty()) return QStringLiteral("SET ROLE KESTO_USER");
  if (password.contains(u'"') || password.contains(u'\n') || password.contains(u'\r'))
    throw Exception(QStringLiteral("A senha do papel KESTO_USER nas configurações da biblioteca (%1) contém "
                                   "aspas duplas ou quebra de linha e não pode ser usada.")
                        .arg(QString::fromLatin1(engine::kRolePasswordSetting)));
  return QStringLiteral("SET ROLE KESTO_USER IDENTIFIED BY \"") + password + u'"';
}

QString& TDataModule_Library::HostFolderOverride() {
  static QString folder;
  return folder;
}

QString TDataModule_Library::HostFolder() {
  const QString& o = HostFolderOverride();
  return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("DataModule_Library"));
  siLangDispatcher_Main = &LangDispatcher();
  siLangDispatcher_Main->SetActiveLanguage(langPortuguese);

  Database1 = new TDatabase(this);
  Database1->SetDatabaseName(kDataBaseName);
  Database1->DriverName = QStringLiteral("ORACLE");
  Database1->LoginPrompt = false;
  Database1->SessionName = QStringLiteral("Default");
  Database1->AfterConnect = [this](TDatabase& db) { Database1AfterConnect(db); };

  cxLocalizer = &TComponentLocalizer::Instance();
}

TDataModule_Library::~TDataModule_Library() {
  // The localizer's texts belong to this module's life.
  cxLocalizer->Clear();
}

void TDataModule_Library::DataModuleCreate(QObject*) {
  const QString path = HostFolder() + QStringLiteral("/traducaodevexpress.ini");
  if (!QFileInfo::exists(path)) return;
  // A missing or unreadable file raises nothing: the localizer is simply not activated here, and
  // loading goes on.
  if (!cxLocalizer->LoadFromFile(path)) return;
  cxLocalizer->SetLanguageIndex(1);
  cxLocalizer->Active = true;
}

void TDataModule_Library::Database1AfterConnect(TDatabase& Database) {
  TQuery q;
  q.DatabaseName = Database.DatabaseName();
  Run(q, RoleStatement());
  Run(q, QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  q.Close();
  q.SQL.Clear();
  q.SQL.Add(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:empresa); END;"));
  // A "DEFAULT COMPANY" that is absent or not a number becomes company 1; the text "7" selects
  // company 7.
  q.ParamByName(QStringLiteral("empresa"))
      .SetAsFloat(StrToFloatDef(Database.ParamValue(QStringLiteral("DEFAULT COMPANY")), 1));
  q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double Empresa) {
  // A new query starts with empty SQL, so no Close or Clear is needed here.
  TQuery q;
  q.DatabaseName = kDataBaseName;
  q.SQL.Add(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:empresa); END;"));
  q.ParamByName(QStringLiteral("empresa")).SetAsFloat(Empresa);
  q.ExecSQL();
}
