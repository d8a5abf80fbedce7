#include "hostsim/ErpSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/rtl/Workstation.h"

namespace hostsim {

void RunDemoScripts(engine::Session& admin) {
  QDir dir(QStringLiteral(":/erpdb/demo"));
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Demo data %1 cannot be read").arg(name));
    try {
      admin.ExecuteScript(QString::fromUtf8(f.readAll()));
    } catch (const Exception& e) {
      throw EDatabaseError(QStringLiteral("%1: %2").arg(name, e.Message()));
    }
  }
}

namespace {

void Build(const std::shared_ptr<engine::Database>& db, const ConnectionOptions& options) {
  engine::Database::Initialize(db);
  auto admin = db->ConnectInternal();
  RunDemoScripts(*admin);
  // This workstation is the demo's reception station in every company: a
  // reader that types into the forms, no scale port and no antenna, so the
  // reception forms open without device messages, and its label printer on
  // LPT1 (palletizing needs the station's printer). The name is the one the
  // library looks the station up by.
  admin->Execute(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA "
                                "(ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, TIPO_LEITOR, UTILIZA_RFID, PORTA_IMPRESSORA_1) "
                                "SELECT KESTO_PCP.SQ_PARAMETRO_BALANCA.NEXTVAL, CODIGO_EMPRESA, :ESTACAO, 'L', 0, 'LPT1' "
                                "FROM KESTO_FIS.EMPRESA"),
                 {{QStringLiteral("ESTACAO"), WorkstationName()}});
  db->CreateUser(options.user, options.password, {QStringLiteral("KESTO_USER")});
  admin->Execute(QStringLiteral("INSERT INTO KESTO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, PESO_MANUAL, "
                                "PERMITIR_PESAGEM_RECEPCAO_AUT, PERMITE_ESTORNAR_RECEPCAO, IMPRIME_RECEPCAO_PRODUTO) "
                                "VALUES (1, 'Operador de demonstração', :USERNAME, 1, 1, 1, 1)"),
                 {{QStringLiteral("USERNAME"), options.user.toUpper()}});
  admin->Close();
}

// The demo's sample files (a storage warehouse's return file) beside the
// database, where a person looks for them; one already there is kept as it
// is, its mode included. Only a copy made here gets a mode: the resource's
// own is read-only.
void WriteDemoSamples(const QString& folder) {
  QDir dir(QStringLiteral(":/erpdb/demo"));
  for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    const QString target = QDir(folder).filePath(name);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
    if (QFile::copy(dir.filePath(name), target))
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

}  // namespace

std::shared_ptr<engine::Database> OpenOrCreateDatabase(const ConnectionOptions& options, bool* created) {
  // An empty file is no database yet: it is built, as a missing one is.
  const QFileInfo file(options.databaseFile);
  const bool exists = file.exists() && !(file.isFile() && file.size() == 0);
  if (created) *created = !exists;
  if (exists) return engine::Database::Open(options.databaseFile, false);
  if (options.user.trimmed().isEmpty() || options.password.isEmpty())
    throw Exception(QStringLiteral("A new database needs a user and a password for its demo operator"));
  QDir().mkpath(QFileInfo(options.databaseFile).absolutePath());
  std::shared_ptr<engine::Database> db;
  try {
    db = engine::Database::Open(options.databaseFile, true);
    Build(db, options);
  } catch (...) {
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(options.databaseFile + QLatin1String(suffix));
    throw;
  }
  WriteDemoSamples(QFileInfo(options.databaseFile).absolutePath());
  return db;
}

std::shared_ptr<engine::Session> Login(engine::Database& db, const ConnectionOptions& options) {
  auto session = db.Connect(options.user, options.password);
  session->Execute(QStringLiteral("BEGIN KESTO.SET_NLS_PARAMETERS; END;"));
  session->Execute(QStringLiteral("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(:EMPRESA); END;"),
                   {{QStringLiteral("EMPRESA"), double(options.company)}});
  return session;
}

void WriteConnectionParameters(engine::Session& session, const ConnectionOptions& options) {
  const std::pair<const char*, QString> rows[] = {
      {"SERVER NAME", options.databaseFile},
      {"USER NAME", options.user},
      {"PASSWORD", options.password},
      {"DEFAULT COMPANY", QString::number(options.company)},
      {"LANGUAGE", QString::number(options.language)},
  };
  int order = 0;
  for (const auto& [name, value] : rows)
    session.Execute(QStringLiteral("INSERT INTO KESTO.KESTO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :VALOR, :ORDEM)"),
                    {{QStringLiteral("NAME"), QStringLiteral("*BDE*") + QLatin1String(name)},
                     {QStringLiteral("VALOR"), value},
                     {QStringLiteral("ORDEM"), ++order}});
}

int PendingConnectionParameters(engine::Session& session) {
  engine::Result r = session.Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO.KESTO_SESSION WHERE NAME LIKE '*BDE*%'"));
  return r.rows.empty() ? 0 : r.rows[0][0].AsInteger();
}

}  // namespace hostsim
