// quorvane-sql: the console of the ERP database (the stand-in for the Oracle
// client tools). Runs the statements of standard input, or of the files named
// after the database, and prints each query's rows. Each statement runs as
// soon as it is complete, so the console serves a person typing as well as a
// pipe.
//
//   quorvane-sql [--init [--demo NAME [--demo-password-file FILE]]] [--station NAME]... [--user NAME [--password-file FILE]]
//                [--now "YYYY-MM-DD HH:MM:SS"] DATABASE [SCRIPT...]
//
// DATABASE is a database file, or a PostgreSQL server's connection string
// ("postgresql://host/erp", "host=/run/pg dbname=erp"): the same statements,
// scripts and blocks then run on the server. Without --user the console is the
// administrator: on a file whoever may open it, on a server the user the
// connection string names. --init builds the schema in a new file, or in the
// server's database, there as the --user given (the administrator's own login,
// its password apart from the connection string) or else the string's user.
// --demo NAME builds the demo plant with it (erpdb::BuildDemoDatabase, as the
// host program builds a file on its first run), NAME its operator.
// --station NAME (repeatable) makes a reception station known: with --demo
// the plant's stations in place of this computer, without --init a station
// added to a database built before (erpdb::RegisterStation). Each thing built
// or registered is reported in a line. --init on a database that holds the
// ERP schema already changes nothing and exits with kAlreadyBuilt.
//
// A user's password never goes on the command line (everyone can read it in
// the process list): it comes from --password-file, from QUORVANE_SQL_PASSWORD,
// or from a prompt on the terminal; the demo operator's from
// --demo-password-file, QUORVANE_SQL_DEMO_PASSWORD or the terminal.

#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "erpdb/demo/DemoBuild.h"
#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Workstation.h"

namespace {

constexpr const char* kPasswordVariable = "QUORVANE_SQL_PASSWORD";
constexpr const char* kDemoPasswordVariable = "QUORVANE_SQL_DEMO_PASSWORD";
// The exit statuses: a failed statement or build 1, a wrong command line 2,
// output that could not be written 3, --init on a built database 4.
constexpr int kAlreadyBuilt = 4;

void usage() {
  std::fprintf(stderr,
               "usage: quorvane-sql [--init [--demo NAME [--demo-password-file FILE]]] [--station NAME]...\n"
               "                    [--user NAME [--password-file FILE]] [--now \"YYYY-MM-DD HH:MM:SS\"] DATABASE [SCRIPT...]\n"
               "  DATABASE is a database file or a server's connection string (postgresql://HOST/DB, \"host=... dbname=...\").\n"
               "  --init builds the ERP database; with --demo NAME also the demo plant, NAME its operator.\n"
               "  --station NAME registers a reception station (with --demo: the plant's stations; without --init: one more).\n"
               "  Exit status: 0 done, 1 a statement or the build failed, 2 a wrong command line, 3 output not written,\n"
               "  4 --init on a database that holds the ERP schema already (nothing changed).\n"
               "  The password of --user comes from --password-file (its first line), from %s, or from a prompt;\n"
               "  the demo operator's from --demo-password-file, from %s, or from a prompt.\n",
               kPasswordVariable, kDemoPasswordVariable);
}

// A name option takes the name alone: a password beside it on the command line
// can be read by anyone in the process list.
bool nameAlone(const char* option, const QString& name, const char* variable, const char* fileOption) {
  if (!name.contains(u'/')) return true;
  std::fprintf(stderr,
               "quorvane-sql: %s takes the name alone: a password on the command line can be read by anyone in the process "
               "list (use %s FILE, %s or the prompt)\n",
               option, fileOption, variable);
  return false;
}

QString oneLine(QString s) {
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(u'\n', u' ');
  return s;
}

// Standard output, checked: a write that fails (a full disk, a closed pipe)
// ends the console with a message and a non-zero exit, never in silence.
class Output {
 public:
  void Line(const QString& text) {
    QByteArray b = text.toUtf8();
    b += '\n';
    if (ok_ && std::fwrite(b.constData(), 1, size_t(b.size()), stdout) != size_t(b.size())) fail();
  }
  // Hands what was written to the reader; false once writing failed.
  bool Flush() {
    if (ok_ && std::fflush(stdout) != 0) fail();
    return ok_;
  }

 private:
  void fail() {
    ok_ = false;
    std::fprintf(stderr, "quorvane-sql: cannot write the output: %s\n", std::strerror(errno));
  }
  bool ok_ = true;
};

// One line of a stream, without its line break; false at the end.
bool readLine(std::FILE* in, QString& line) {
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t n = ::getline(&buffer, &capacity, in);
  if (n >= 0) {
    if (n > 0 && buffer[n - 1] == '\n') --n;
    line = QString::fromUtf8(buffer, qsizetype(n));
  }
  std::free(buffer);
  return n >= 0;
}

// A password: the file's first line, the environment value `variable`, or
// the terminal with echo off, asked for as `whose`. Empty when there is none
// to be had.
QString password(const QString& whose, const QString& file, const char* variable, const char* fileOption, QString& error) {
  if (!file.isEmpty()) {
    error = SecretFileTooOpen(file, QStringLiteral("the password file"));
    if (!error.isEmpty()) return {};
    std::FILE* f = std::fopen(QFile::encodeName(file).constData(), "r");
    QString line;
    if (!f || !readLine(f, line)) error = QStringLiteral("cannot read the password file %1").arg(file);
    if (f) std::fclose(f);
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
  }
  if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
  std::FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) {
    error = QStringLiteral("no password for %1: give %2 FILE or set %3")
                .arg(whose, QLatin1String(fileOption), QLatin1String(variable));
    return {};
  }
  std::fprintf(tty, "Password for %s: ", qPrintable(whose));
  std::fflush(tty);
  termios saved{};
  bool echoOff = tcgetattr(fileno(tty), &saved) == 0;
  if (echoOff) {
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  QString line;
  readLine(tty, line);
  if (echoOff) tcsetattr(fileno(tty), TCSAFLUSH, &saved);
  std::fprintf(tty, "\n");
  std::fclose(tty);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  bool init = false;
  QString user, passwordFile, now, file, demoUser, demoPasswordFile;
  QStringList scripts, stations;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == u"--init") {
      init = true;
    } else if (a == u"--user" && i + 1 < args.size()) {
      user = args[++i];
      if (!nameAlone("--user", user, kPasswordVariable, "--password-file")) return 2;
    } else if (a == u"--password-file" && i + 1 < args.size()) {
      passwordFile = args[++i];
    } else if (a == u"--demo" && i + 1 < args.size()) {
      demoUser = args[++i];
      if (!nameAlone("--demo", demoUser, kDemoPasswordVariable, "--demo-password-file")) return 2;
    } else if (a == u"--demo-password-file" && i + 1 < args.size()) {
      demoPasswordFile = args[++i];
    } else if (a == u"--station" && i + 1 < args.size()) {
      stations << args[++i];
      try {
        erpdb::CheckStationName(stations.back());
      } catch (const Exception& e) {
        std::fprintf(stderr, "quorvane-sql: --station: %s\n", qPrintable(e.Message()));
        return 2;
      }
    } else if (a == u"--now" && i + 1 < args.size()) {
      now = args[++i];
    } else if (a == u"--help" || a == u"-h") {
      usage();
      return 0;
    } else if (a.startsWith(QLatin1String("--"))) {
      usage();
      return 2;
    } else if (file.isEmpty()) {
      file = a;
    } else {
      scripts << a;
    }
  }
  if (file.isEmpty() || (!passwordFile.isEmpty() && user.isEmpty()) || (!demoPasswordFile.isEmpty() && demoUser.isEmpty())) {
    usage();
    return 2;
  }
  if (!demoUser.isEmpty() && !init) {
    std::fprintf(stderr, "quorvane-sql: --demo builds the demo plant with the database: give --init with it\n");
    return 2;
  }
  if (!stations.isEmpty() && init && demoUser.isEmpty()) {
    std::fprintf(stderr,
                 "quorvane-sql: --station with --init needs --demo: a database without companies has no station to "
                 "register (register them once its companies are there, without --init)\n");
    return 2;
  }
  // The role password --init sets comes from the settings: a file others may
  // read is refused, as the host refuses it.
  if (const QString open = LibrarySettings::SettingsFileTooOpen(); !open.isEmpty()) {
    std::fprintf(stderr, "quorvane-sql: %s\n", qPrintable(open));
    return 1;
  }
  const bool server = engine::IsServerName(file);
  // A password on the command line shows in the process list: the console's
  // passwords come from a file, the environment or the terminal only.
  if (engine::ServerNameHoldsPassword(file)) {
    std::fprintf(stderr,
                 "quorvane-sql: the connection string holds a password, which would show in the process list; take it "
                 "out and give --user with --password-file, %s or the terminal prompt\n",
                 kPasswordVariable);
    return 2;
  }
  Output out;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  bool building = false, schemaBuilt = false;
  // Says that nothing was changed on a database built before.
  // Reports go to standard error: standard output is the statements' rows.
  auto report = [](const QString& line) { std::fprintf(stderr, "quorvane-sql: %s\n", qPrintable(line)); };
  auto alreadyBuilt = [&](const QString& name) {
    report(QStringLiteral("the database %1 already holds the ERP schema: nothing was changed (--station NAME without "
                          "--init registers a station in it)")
               .arg(name));
    return kAlreadyBuilt;
  };
  try {
    if (init) {
      // An empty file is no database yet: --init builds in it, as in a missing
      // one. A server's database is no file: the storage decides what it takes.
      QFileInfo fi(file);
      if (!server && fi.exists() && fi.size() > 0) {
        bool built = false;
        try {
          built = erpdb::HoldsErpSchema(engine::Database::Open(file, false));
        } catch (const Exception&) {
          // A file that opens as no database holds no schema: the error below says the file exists.
        }
        if (built) return alreadyBuilt(fi.absoluteFilePath());
        throw Exception(QStringLiteral("the file %1 already exists; --init builds a new one").arg(file));
      }
    }
    // The passwords first: on a server --user is also the administrator's own
    // login for --init (a file has none: whoever may open it builds it).
    QString secret;
    erpdb::DemoOperator demo{demoUser, QString()};
    QString error;
    if (!user.isEmpty()) secret = password(user, passwordFile, kPasswordVariable, "--password-file", error);
    if (error.isEmpty() && !demoUser.isEmpty())
      demo.password = password(QStringLiteral("the demo operator ") + demoUser.toUpper(), demoPasswordFile,
                               kDemoPasswordVariable, "--demo-password-file", error);
    if (!error.isEmpty()) throw Exception(error);
    if (!demoUser.isEmpty()) erpdb::CheckDemoOperator(demo);
    db = user.isEmpty() ? engine::Database::Open(file, init) : engine::Database::OpenAs(file, init, user, secret);
    if (init && server && erpdb::HoldsErpSchema(db)) return alreadyBuilt(db->FileName());
    const QString where = server ? db->FileName() : QFileInfo(file).absoluteFilePath();
    QStringList built;
    if (init) {
      building = true;
      erpdb::BuildDatabase(db);
      schemaBuilt = true;
      built << QStringLiteral("built the ERP schema in %1").arg(where) << QStringLiteral("built the stored routines")
             << QStringLiteral("made the role KESTO_USER (its password: the setting database/role_password)");
      if (!demoUser.isEmpty()) {
        erpdb::AddDemoPlant(db, demo, stations);
        // Beside a file, as the host program's first run leaves them.
        if (!server) erpdb::WriteDemoSamples(QFileInfo(file).absolutePath());
      }
      building = false;
    }
    if (init || !stations.isEmpty()) {
      auto admin = db->ConnectInternal();
      struct Close {
        engine::Session& s;
        ~Close() { s.Close(); }
      } closer{*admin};
      const int companies = admin->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_FIS.EMPRESA")).rows[0][0].AsInteger();
      if (!demoUser.isEmpty())
        built << QStringLiteral("built the demo plant (%1 companies)").arg(companies)
               << QStringLiteral("made the operator %1 (a user with the role KESTO_USER, and its employee row)")
                      .arg(demo.user.toUpper());
      QStringList named = stations;
      if (init && !demoUser.isEmpty() && named.isEmpty()) named << WorkstationName();
      for (const QString& station : named) {
        int added = 0;
        if (!init) {
          admin->StartTransaction();
          added = erpdb::RegisterStation(*admin, station);
          admin->Commit();
        }
        built << (init || added > 0
                       ? QStringLiteral("registered the station %1 in %2 companies (a reader that types, no scale, the "
                                        "label printer on LPT1)")
                             .arg(station.toUpper())
                             .arg(init ? companies : added)
                       : QStringLiteral("the station %1 is registered in every company already: nothing was changed")
                             .arg(station.toUpper()));
      }
    }
    for (const QString& line : built) report(line);
    if (!now.isEmpty()) {
      TDateTime dt;
      if (!engine::ora::ParseIso(now.trimmed(), dt)) throw Exception(QStringLiteral("--now wants \"YYYY-MM-DD HH:MM:SS\""));
      db->SetNow(dt);
    }
    if (user.isEmpty()) {
      session = db->ConnectInternal();
    } else {
      session = db->Connect(user, secret);
    }
    engine::NlsSettings nls = session->Nls();
    nls.dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    session->SetNls(nls);
  } catch (const Exception& e) {
    QString message = e.Message();
    if (building) {
      // A build that fails leaves no file behind; a server's database keeps
      // what the build made (its DDL commits as it runs).
      session.reset();
      db.reset();
      if (!server)
        erpdb::RemoveDatabaseFile(file);
      else if (schemaBuilt)
        message += QStringLiteral(" (the ERP schema is built in the server database, the demo plant is not: drop the "
                                  "database and create it again for another --init --demo)");
    }
    out.Line(QStringLiteral("ERROR: ") + oneLine(message));
    out.Flush();
    return 1;
  }

  bool failed = false;
  auto run = [&](const engine::ScriptStatement& st) {
    try {
      engine::Result r = session->Execute(st.text);
      engine::NlsSettings nls = session->Nls();
      if (!r.columns.empty()) {
        QStringList header;
        for (const auto& c : r.columns) header << c.name;
        out.Line(header.join(u'|'));
        for (const auto& row : r.rows) {
          QStringList cells;
          for (const auto& v : row) cells << oneLine(engine::ora::ToText(v, nls));
          out.Line(cells.join(u'|'));
        }
      }
      for (const auto& b : r.outputs) out.Line(u':' + b.name + u'=' + oneLine(engine::ora::ToText(b.value, nls)));
    } catch (const Exception& e) {
      out.Line(QStringLiteral("ERROR: ") + oneLine(e.Message()));
      failed = true;
    }
    return out.Flush();
  };
  // Runs a stream statement by statement, as its lines arrive.
  auto runStream = [&](std::FILE* in, bool prompt) {
    engine::ScriptSplitter splitter;
    QString line;
    bool fresh = true;
    for (;;) {
      if (prompt) {
        std::fputs(fresh ? "SQL> " : "  > ", stderr);
        std::fflush(stderr);
      }
      if (!readLine(in, line)) break;
      auto done = splitter.AddLine(line);
      for (const auto& st : done)
        if (!run(st)) return false;
      fresh = !done.empty() || (fresh && line.trimmed().isEmpty());
    }
    for (const auto& st : splitter.Finish())
      if (!run(st)) return false;
    return true;
  };

  bool written = true;
  if (scripts.isEmpty() && (init || !stations.isEmpty()) && isatty(fileno(stdin))) {
    // A build or registration typed at a terminal is done: no prompt after it.
  } else if (scripts.isEmpty()) {
    written = runStream(stdin, isatty(fileno(stdin)) != 0);
  } else {
    for (const auto& path : scripts) {
      std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "r");
      if (!f) {
        out.Line(QStringLiteral("ERROR: cannot read ") + path);
        failed = true;
        if (!(written = out.Flush())) break;
        continue;
      }
      written = runStream(f, false);
      std::fclose(f);
      if (!written) break;
    }
  }
  session->Close();
  if (!written) return 3;
  return failed ? 1 : 0;
}
