#pragma once
// TDataModule_Library: the library's data module. It holds the one database
// component "Data_Base" on which every query of the library runs, the
// translation dispatcher the forms' texts follow, and the component localizer.
// It is the bottom of the library's own code: every area reaches the database
// through it; the library's load and release (host/Library.cpp) create and free it.
//
// Adopting the host's connection (DBSync) is no connect. Only when the library
// connects "Data_Base" itself from its parameters does Database1AfterConnect
// set the session up: the role KESTO_USER with the role password of the
// library's settings, the ERP's NLS parameters, and the default company.

#include <QLatin1StringView>
#include <QObject>
#include <QString>

#include "platform/data/DBTables.h"
#include "platform/i18n/Translations.h"

// The name of the data module's database component: every query of the
// library runs on it unless it names another database.
inline constexpr QLatin1StringView kDataBaseName{"Data_Base"};

// That component, found by its name: the one way the library's code reaches
// it. Raises "Database 'Data_Base' not found" while the library holds none
// (before its load, after its release).
TDatabaseRef BaseDados();

class TDataModule_Library : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule_Library(QObject* owner);
  ~TDataModule_Library() override;

  TLangDispatcher* siLangDispatcher_Main;
  TDatabase* Database1;
  TComponentLocalizer* cxLocalizer;

  // Creation: loads the component translations from "traducaodevexpress.ini"
  // beside the host program, when it exists.
  void DataModuleCreate(QObject* Sender);
  // The three session statements, on the database that connected.
  void Database1AfterConnect(TDatabase& Database);
  // Sets the session's company on "Data_Base".
  void SetEmpresa(double Empresa);

  // The folder of the host program (where the component translations live).
  // Tests point it elsewhere; empty means the running program's folder.
  static QString& HostFolderOverride();
  static QString HostFolder();
};

// The data module, from load until release.
extern TDataModule_Library* DataModule_Library;

// The statement that enables the role KESTO_USER with the role password of the
// library's settings ("database/role_password"). The password is written as a
// quoted identifier; one holding a double quote or a line break cannot be
// written so and is refused (without showing it). Shared with the webhook's
// own connection.
QString RoleStatement();
