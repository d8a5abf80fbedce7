#pragma once
// The reception benchmarks' plant on either storage. PlantaServidor: the full
// plant on the PostgreSQL server that QV_PG_SERVER names (the administrator's
// connection string; scripts/pg-cluster.sh start DIR prints one), a copy of
// the plant generator's template database, which the first run builds on the
// cluster, with the benchmark user BENCH ("bench-pass", role KESTO_USER
// "bench-role"), dropped when this goes; without a server the benchmarks
// that need it are skipped with the reason. CopiaDaPlanta: that copy or a
// copy of the plant file, as a benchmark that writes asks. LeLinhasPg: the
// raw side's reading of a libpq result.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/Fixture.h"
#include "platform/engine/Engine.h"
#include "platform/rtl/Exceptions.h"
#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"
#include "support/PlantGenerator.h"

struct PlantaServidor {
  std::unique_ptr<testsupport::PgTestDatabase> copia;
  QString erro;
  QString conninfo;  // the administrator's, on the copy
  QString estacao;   // a station's: without user or password

  PlantaServidor() {
    const testsupport::PgServerSetting servidor = testsupport::PgServer();
    if (servidor.state != testsupport::PgServerSetting::State::Ready) {
      erro = servidor.message;
      return;
    }
    try {
      const testsupport::PlantServerDatabase plant = testsupport::PlantServerTemplate({1.0, {}}, servidor.conninfo);
      if (plant.built) std::fprintf(stderr, "the plant was built on the server in %.1f s\n", plant.seconds);
      copia = std::make_unique<testsupport::PgTestDatabase>(plant.name);
      if (!copia->Ok()) {
        erro = copia->Error();
        return;
      }
      conninfo = copia->ConnectionString();
      testsupport::PgErpUsers(conninfo, QStringLiteral("BENCH"), QStringLiteral("bench-pass"), QStringLiteral("bench-role"), false);
      estacao = testsupport::PgStationConnectionString(conninfo);
    } catch (const Exception& e) {
      erro = e.Message();
    }
  }
  bool Pronta() const { return erro.isEmpty(); }
};

// The full plant copied for a benchmark that writes, on the file (in `dir`)
// or on the server, with the user BENCH: `file` is what a station opens (the
// file, or the server copy's station connection string), `db` the
// administrator's. A server that cannot be had raises.
struct CopiaDaPlanta {
  QTemporaryDir dir;
  QString file;
  std::unique_ptr<PlantaServidor> servidor;
  std::shared_ptr<engine::Database> db;

  explicit CopiaDaPlanta(bool noServidor) {
    if (noServidor) {
      servidor = std::make_unique<PlantaServidor>();
      if (!servidor->Pronta()) throw Exception(servidor->erro);
      file = servidor->estacao;
      db = engine::Database::Open(servidor->conninfo, false);
      return;
    }
    file = dir.filePath(QStringLiteral("plant.db"));
    benchfixture::CopyPlant(testsupport::PlantDatabaseFile({1.0, {}}).file, file);
    db = engine::Database::Open(file, false);
    db->CreateRole(QStringLiteral("KESTO_USER"), QStringLiteral("bench-role"));
    db->CreateUser(QStringLiteral("BENCH"), QStringLiteral("bench-pass"), {QStringLiteral("KESTO_USER")});
  }
  ~CopiaDaPlanta() { db.reset(); }
};

// Reads every value of a libpq result into a Qt string or a number, as the
// engine's datasets read theirs: the raw side on the server.
inline void LeLinhasPg(PGresult* r) {
  for (int row = 0; row < PQntuples(r); ++row) {
    for (int c = 0; c < PQnfields(r); ++c) {
      if (PQgetisnull(r, row, c)) continue;
      switch (PQftype(r, c)) {
        case 20: case 21: case 23: case 700: case 701: case 1700:  // integers, floats, numeric
          benchmark::DoNotOptimize(std::strtod(PQgetvalue(r, row, c), nullptr));
          break;
        default: {
          QString v = QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c));
          benchmark::DoNotOptimize(v.data());
        }
      }
    }
  }
}
