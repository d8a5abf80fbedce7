#pragma once
// Building an ERP database and its demo plant, on the embedded file or on a
// server: the one build that the host program (its first run on a file) and
// the console (`quorvane-sql --init [--demo NAME]`) both run.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/engine/Engine.h"

namespace erpdb {

// The demo plant's operator: the user the host program logs in as.
struct DemoOperator {
  QString user;
  QString password;  // never shown, logged or stored in the clear
};

// The ERP database in `db`, opened to be built (a new or empty file, or a
// server database holding nothing yet): the schema and stored routines
// (engine::Database::Initialize, which also makes the role KESTO_USER), and
// that role's privileges on every table, view and sequence of the schema.
// The file keeps no object privileges (they change nothing there); on a
// server they are what lets the role's users read and write.
void BuildDatabase(const std::shared_ptr<engine::Database>& db);

// Raises unless the operator can be made: a plain database name (the build
// names it in statements) and a password.
void CheckDemoOperator(const DemoOperator& demoOperator);

// The demo plant in a database BuildDatabase built: the operator (a user with
// the role KESTO_USER), and in one transaction the demo scripts of
// erpdb/demo, the reception stations (RegisterStation; none given: this
// workstation, WorkstationName) and the operator's KESTO_RH.FUNCIONARIO row.
// A failure leaves none of the plant's rows and takes the operator away again.
void AddDemoPlant(const std::shared_ptr<engine::Database>& db, const DemoOperator& demoOperator,
                  const QStringList& stations = {});

// Raises unless `station` can be a station's name as WorkstationName gives
// it (1 to 60 characters, the settings' column).
void CheckStationName(const QString& station);

// Makes `station` (upper case, as the library looks it up) a reception
// station of every company of the database, with the demo station's
// peripheral settings (KESTO_PCP.PARAMETRO_BALANCA: a reader that types into
// the forms, no scale, no RFID antenna, the label printer on LPT1); a company
// where it has settings already keeps them. The companies it was added to.
int RegisterStation(engine::Session& admin, const QString& station);

// Whether the database holds the ERP schema already.
bool HoldsErpSchema(const std::shared_ptr<engine::Database>& db);

// CheckDemoOperator, BuildDatabase and AddDemoPlant: the demo database.
void BuildDemoDatabase(const std::shared_ptr<engine::Database>& db, const DemoOperator& demoOperator);

// The demo scripts alone, in file-name order, on an administrator session.
void RunDemoScripts(engine::Session& admin);

// The demo's sample files (erpdb/demo/*.txt, such as the storage return file
// retorno_armazenagem_6120.txt) written into `folder`, where a person looks
// for them beside a demo database file; one already there is kept as it is.
void WriteDemoSamples(const QString& folder);

// Removes a database file a failed build made, with its journal files.
void RemoveDatabaseFile(const QString& file);

}  // namespace erpdb
