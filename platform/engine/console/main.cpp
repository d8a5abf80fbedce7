// quorvane-sql: the console of the ERP database (the stand-in for the Oracle
// client tools). Runs the statements of standard input, or of the files named
// after the database file, and prints each query's rows.
//
//   quorvane-sql [--init] [--user NAME/PASSWORD] [--now "YYYY-MM-DD HH:MM:SS"] DBFILE [SCRIPT...]

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/OraValue.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: quorvane-sql [--init] [--user NAME/PASSWORD] [--now \"YYYY-MM-DD HH:MM:SS\"] DBFILE [SCRIPT...]\n");
}

QString oneLine(QString s) {
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(u'\n', u' ');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  bool init = false;
  QString user, password, now, file;
  QStringList scripts;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == u"--init") {
      init = true;
    } else if (a == u"--user" && i + 1 < args.size()) {
      QString v = args[++i];
      int slash = int(v.indexOf(u'/'));
      user = slash < 0 ? v : v.left(slash);
      password = slash < 0 ? QString() : v.mid(slash + 1);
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
  if (file.isEmpty()) {
    usage();
    return 2;
  }
  QTextStream out(stdout);
  out.setEncoding(QStringConverter::Utf8);
  bool failed = false;
  std::shared_ptr<engine::Database> db;
  std::shared_ptr<engine::Session> session;
  try {
    if (init) {
      if (QFileInfo::exists(file)) throw Exception(QStringLiteral("the file %1 already exists; --init builds a new one").arg(file));
      db = engine::Database::Open(file, true);
      engine::Database::Initialize(db);
    } else {
      db = engine::Database::Open(file, false);
    }
    if (!now.isEmpty()) {
      TDateTime dt;
      if (!engine::ora::ParseIso(now.trimmed(), dt)) throw Exception(QStringLiteral("--now wants \"YYYY-MM-DD HH:MM:SS\""));
      db->SetNow(dt);
    }
    session = user.isEmpty() ? db->ConnectInternal() : db->Connect(user, password);
    engine::NlsSettings nls = session->Nls();
    nls.dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    session->SetNls(nls);
  } catch (const Exception& e) {
    out << "ERROR: " << oneLine(e.Message()) << Qt::endl;
    return 1;
  }

  auto run = [&](const QString& text) {
    for (const auto& st : engine::SplitScript(text)) {
      try {
        engine::Result r = session->Execute(st.text);
        if (!r.columns.empty()) {
          engine::NlsSettings nls = session->Nls();
          QStringList header;
          for (const auto& c : r.columns) header << c.name;
          out << header.join(u'|') << '\n';
          for (const auto& row : r.rows) {
            QStringList cells;
            for (const auto& v : row) cells << oneLine(engine::ora::ToText(v, nls));
            out << cells.join(u'|') << '\n';
          }
          out.flush();
        }
        for (const auto& b : r.outputs) out << ':' << b.name << '=' << oneLine(engine::ora::ToText(b.value, session->Nls())) << '\n';
      } catch (const Exception& e) {
        out << "ERROR: " << oneLine(e.Message()) << Qt::endl;
        failed = true;
      }
    }
  };

  if (scripts.isEmpty()) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return 1;
    run(QString::fromUtf8(in.readAll()));
  } else {
    for (const auto& path : scripts) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) {
        out << "ERROR: cannot read " << path << Qt::endl;
        failed = true;
        continue;
      }
      run(QString::fromUtf8(f.readAll()));
    }
  }
  out.flush();
  session->Close();
  return failed ? 1 : 0;
}
