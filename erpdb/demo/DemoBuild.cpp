#include "erpdb/demo/DemoBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/rtl/Workstation.h"

namespace erpdb {

namespace {

constexpr const char* kSchemaFolder = ":/erpdb/schema";
constexpr const char* kDemoFolder = ":/erpdb/demo";
constexpr const char* kRole = "KESTO_USER";

QString readResource(const QDir& dir, const QString& name) {
  QFile f(dir.filePath(name));
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1 cannot be read").arg(f.fileName()));
  return QString::fromUtf8(f.readAll());
}

// The role's privileges on what the schema scripts make: tables, views and
// sequences (a session-private table needs none: every connection makes its
// own copy of it).
QStringList roleGrants() {
  static const QRegularExpression created(
      QStringLiteral("^CREATE\\s+(?:OR\\s+REPLACE\\s+)?(TABLE|VIEW|SEQUENCE)\\s+([A-Z][A-Z0-9_$#]*\\.[A-Z][A-Z0-9_$#]*)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression comments(QStringLiteral("^(\\s*--[^\\n]*\\n|\\s+)+"));
  const QDir dir(QString::fromLatin1(kSchemaFolder));
  QStringList grants;
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    for (const engine::ScriptStatement& st : engine::SplitScript(readResource(dir, name))) {
      const QRegularExpressionMatch m = created.match(QString(st.text).remove(comments));
      if (!m.hasMatch()) continue;
      const QString kind = m.captured(1).toUpper();
      const QString privileges =
          kind == u"TABLE" ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE") : QStringLiteral("SELECT");
      grants << QStringLiteral("GRANT %1 ON %2 TO %3").arg(privileges, m.captured(2).toUpper(), QLatin1String(kRole));
    }
  }
  return grants;
}

void demoPlant(engine::Session& admin, const DemoOperator& demoOperator, const QStringList& stations) {
  RunDemoScripts(admin);
  for (const QString& station : stations.isEmpty() ? QStringList{WorkstationName()} : stations) RegisterStation(admin, station);
  admin.Execute(QStringLiteral("INSERT INTO KESTO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, PESO_MANUAL, "
                               "PERMITIR_PESAGEM_RECEPCAO_AUT, PERMITE_ESTORNAR_RECEPCAO, IMPRIME_RECEPCAO_PRODUTO) "
                               "VALUES (1, 'Operador de demonstração', :USERNAME, 1, 1, 1, 1)"),
                {{QStringLiteral("USERNAME"), demoOperator.user.toUpper()}});
}

}  // namespace

void RunDemoScripts(engine::Session& admin) {
  const QDir dir(QString::fromLatin1(kDemoFolder));
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    const QString script = readResource(dir, name);
    try {
      admin.ExecuteScript(script);
    } catch (const Exception& e) {
      throw EDatabaseError(QStringLiteral("%1: %2").arg(name, e.Message()));
    }
  }
}

void BuildDatabase(const std::shared_ptr<engine::Database>& db) {
  engine::Database::Initialize(db);
  auto admin = db->ConnectInternal();
  try {
    for (const QString& grant : roleGrants()) admin->Execute(grant);
  } catch (...) {
    admin->Close();
    throw;
  }
  admin->Close();
}

void CheckDemoOperator(const DemoOperator& demoOperator) {
  // An unquoted Oracle name: the build names the operator in a statement of
  // its own (taking it away again), so nothing else may pass.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
  if (!plain.match(demoOperator.user).hasMatch())
    throw Exception(QStringLiteral("The demo operator's name must be a plain database name (a letter, then letters, digits, "
                                   "_, $ or #), not \"%1\"")
                        .arg(demoOperator.user));
  if (demoOperator.password.isEmpty())
    throw Exception(QStringLiteral("The demo operator %1 needs a password").arg(demoOperator.user.toUpper()));
}

void CheckStationName(const QString& station) {
  // As WorkstationName gives it: the terminal client's name, else the host
  // name cut to 15 characters; the settings' column holds 60.
  if (station.isEmpty() || station.size() > 60 || station.trimmed() != station || station.contains(u'?') ||
      station.contains(QChar(0x00FF)))
    throw Exception(QStringLiteral("A station's name has 1 to 60 characters, without spaces around it or \"?\" (a "
                                   "station is known by its ClientName, else its host name cut to 15), not \"%1\"")
                        .arg(station));
}

int RegisterStation(engine::Session& admin, const QString& stationIn) {
  const QString station = stationIn.toUpper();
  // A reader that types into the forms, no scale port and no antenna, so the
  // reception forms open without device messages, and the label printer on
  // LPT1 (palletizing needs the station's printer); a company where the
  // station has its settings keeps them.
  return admin
      .Execute(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA "
                              "(ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, UTILIZA_RFID, PORTA_IMPRESSORA_1) "
                              "SELECT KESTO_PCP.SQ_PARAMETRO_BALANCA.NEXTVAL, E.CODIGO_EMPRESA, :ESTACAO, 'L', 0, 'LPT1' "
                              "FROM KESTO_FIS.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM KESTO_PCP.PARAMETRO_BALANCA P "
                              "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO)"),
               {{QStringLiteral("ESTACAO"), station}})
      .rowsAffected;
}

bool HoldsErpSchema(const std::shared_ptr<engine::Database>& db) {
  std::shared_ptr<engine::Session> admin;
  try {
    admin = db->ConnectInternal();
    admin->Execute(QStringLiteral("SELECT 1 FROM KESTO_FIS.EMPRESA WHERE 1 = 0"));
  } catch (const Exception&) {
    if (admin) admin->Close();
    return false;
  }
  admin->Close();
  return true;
}

void AddDemoPlant(const std::shared_ptr<engine::Database>& db, const DemoOperator& demoOperator, const QStringList& stations) {
  CheckDemoOperator(demoOperator);
  for (const QString& station : stations) CheckStationName(station);
  db->CreateUser(demoOperator.user, demoOperator.password, {QString::fromLatin1(kRole)});
  auto admin = db->ConnectInternal();
  try {
    admin->StartTransaction();
    demoPlant(*admin, demoOperator, stations);
    admin->Commit();
  } catch (...) {
    // Nothing of the plant stays, nor its operator (a server's users belong
    // to the whole server: one left behind would refuse the next build).
    try {
      if (admin->InTransaction()) admin->Rollback();
      admin->Execute(QStringLiteral("DROP USER ") + demoOperator.user);
    } catch (const Exception&) {
      LogException("quorvane: the demo plant's failed build could not be taken back whole");
    }
    admin->Close();
    throw;
  }
  admin->Close();
}

void BuildDemoDatabase(const std::shared_ptr<engine::Database>& db, const DemoOperator& demoOperator) {
  CheckDemoOperator(demoOperator);
  BuildDatabase(db);
  AddDemoPlant(db, demoOperator);
}

void WriteDemoSamples(const QString& folder) {
  // Only a copy made here gets a mode: the resource's own is read-only.
  const QDir dir(QString::fromLatin1(kDemoFolder));
  for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
    if (QFile::copy(dir.filePath(name), target))
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

void RemoveDatabaseFile(const QString& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(file + QLatin1String(suffix));
}

}  // namespace erpdb
