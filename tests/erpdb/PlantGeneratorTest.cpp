// The plant generator on a small scale: the row counts it promises, one check
// per table of rows that hang together, values stored as the engine stores
// them, a second call that reuses the cached file, the cache's folder as a
// setting, and the same plant kept on the server as a template database
// holding the same rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/pg/PgConnection.h"
#include "platform/rtl/Exceptions.h"
#include "support/PgTestServer.h"
#include "support/PlantGenerator.h"
#include "support/test_support.h"

namespace {

constexpr double kScale = 0.001;

class Plant : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    // A file of an earlier schema at the same scale, which the build clears.
    stale_ = dir_->filePath(QStringLiteral("plant-0000000000000000-s0_001.db"));
    QFile f(stale_);
    f.open(QIODevice::WriteOnly);
    f.write("old");
    f.close();
    plant_ = new testsupport::PlantDatabase(testsupport::PlantDatabaseFile({kScale, dir_->path()}));
    written_ = QFileInfo(plant_->file).lastModified();
    db_ = engine::Database::Open(plant_->file, false);
  }
  static void TearDownTestSuite() {
    db_.reset();
    delete plant_;
    delete dir_;
  }
  void SetUp() override { s_ = db_->ConnectInternal(); }
  void TearDown() override { s_->Close(); }

  Variant one(const QString& sql, const engine::Binds& binds = {}) {
    engine::Result r = s_->Execute(sql, binds);
    EXPECT_EQ(r.rows.size(), 1u) << sql.toStdString();
    return r.rows.empty() ? Variant::Null() : r.rows[0][0];
  }
  std::int64_t count(const char* table) { return one(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).AsInt64(); }

  static QTemporaryDir* dir_;
  static QString stale_;
  static QDateTime written_;
  static testsupport::PlantDatabase* plant_;
  static std::shared_ptr<engine::Database> db_;
  std::shared_ptr<engine::Session> s_;
};
QTemporaryDir* Plant::dir_ = nullptr;
QString Plant::stale_;
QDateTime Plant::written_;
testsupport::PlantDatabase* Plant::plant_ = nullptr;
std::shared_ptr<engine::Database> Plant::db_;

TEST_F(Plant, RowCountsFollowTheScale) {
  const testsupport::PlantCounts& c = plant_->counts;
  EXPECT_TRUE(plant_->built);
  // The full plant, as the benchmarks get it.
  testsupport::PlantCounts full = testsupport::PlantCountsFor(1);
  EXPECT_EQ(full.lotes, 2000000);
  EXPECT_EQ(full.caixas, 1000000);
  EXPECT_EQ(full.recepcoes, 20000);
  EXPECT_EQ(full.esperadas, 1000000);
  EXPECT_EQ(full.produtos, 2000);
  EXPECT_EQ(full.eans, 2500);
  EXPECT_EQ(full.pedidos, 50000);
  EXPECT_EQ(full.notasSaida + full.compras, 50000);

  const std::pair<const char*, std::int64_t> tables[] = {
      {"KESTO_VEN.PRODUTO", c.produtos},
      {"KESTO_VEN.PRODUTO_EAN", c.eans},
      {"KESTO_FIN.CLIENTE", c.clientes},
      {"KESTO_MAT.FORNECEDOR", c.fornecedores},
      {"KESTO_VEN.ENTIDADE", 2 + c.clientes + c.fornecedores + 20},
      {"KESTO_VEN.RECEPCAO_PRODUTO", c.recepcoes},
      {"KESTO_VEN.ITEM_RECEPCAO_PRODUTO", c.caixas},
      {"KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO", c.esperadas},
      {"KESTO_MAT.NOTA_ENTRADA", c.compras},
      {"KESTO_MAT.ITEM_ENTRADA", c.itensEntrada},
      {"KESTO_VEN.PEDIDO", c.pedidos},
      {"KESTO_VEN.ITEM_PEDIDO", c.itensPedido},
      {"KESTO_VEN.ITEM_PEDIDO_LOTE", c.lotesPedido},
      {"KESTO_MAT.NOTA_SAIDA", c.notasSaida},
      {"KESTO_VEN.ITEM_SAIDA_PRODUTO", c.itensSaida},
      {"KESTO_VEN.ROMANEIO", c.romaneios},
      {"KESTO_PCP.LOTE_ENTRADA", c.lotes},
  };
  for (const auto& [table, n] : tables) EXPECT_EQ(count(table), n) << table;
  EXPECT_GT(c.compras, 0);
  EXPECT_GT(c.caixas, 0);
}

TEST_F(Plant, RowsHangTogether) {
  const testsupport::PlantCounts& c = plant_->counts;
  // Products and their EAN codes per company.
  EXPECT_EQ(one(QStringLiteral("SELECT CODIGO_PRODUTO FROM KESTO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1")).AsString(), QStringLiteral("10001"));
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT CODIGO_EMPRESA) FROM KESTO_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 1")).AsInteger(), 2);

  // A transfer reception: its box, the box's inbound lot and its expected box
  // on the sister plant's shipping list.
  const QString first = testsupport::PlantReceivedBox(0);
  engine::Result box = s_->Execute(QStringLiteral(
      "SELECT R.TIPO_RECEPCAO, R.TIPO_DOCUMENTO, RO.CODIGO_EMPRESA, I.PESO, L.PESO, L.ID_ITEM_RECEPCAO_PRODUTO, C.ID_ITEM_RECEPCAO_PRODUTO, "
      "       C.CODIGO_EMPRESA_DESTINO, TO_CHAR(I.DATA_PRODUCAO, 'YYYY') ANO"
      "  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.ITEM_RECEPCAO_PRODUTO I, KESTO_PCP.LOTE_ENTRADA L,"
      "       KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C, KESTO_VEN.ROMANEIO RO"
      " WHERE I.NUMERO_CAIXA = :CAIXA AND R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO AND L.NUMERO_CAIXA = I.NUMERO_CAIXA"
      "   AND C.NUMERO_CAIXA = I.NUMERO_CAIXA AND RO.SEQUENCIAL_ROMANEIO = TO_NUMBER(R.NUMERO_ROMANEIO)"),
      {{QStringLiteral("CAIXA"), first}});
  ASSERT_EQ(box.rows.size(), 1u);
  const auto& b = box.rows[0];
  EXPECT_EQ(b[0].AsString(), QStringLiteral("E"));
  EXPECT_EQ(b[1].AsString(), QStringLiteral("R"));
  EXPECT_EQ(b[2].AsInteger(), 2);
  EXPECT_EQ(b[3].AsDouble(), b[4].AsDouble());
  EXPECT_EQ(b[5].AsInt64(), 1);
  EXPECT_EQ(b[6].AsInt64(), 1);
  EXPECT_EQ(b[7].AsInteger(), 1);
  EXPECT_TRUE(b[8].AsString() == u"2021" || b[8].AsString() == u"2022") << b[8].AsString().toStdString();

  // Every reception expected one box it never got and got one it did not expect.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_ITEM_RECEPCAO_PRODUTO IS NULL")).AsInt64(),
            c.recepcoes);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE NOT EXISTS (SELECT 1 FROM "
                               "KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO C WHERE C.ID_ITEM_RECEPCAO_PRODUTO = I.ID_ITEM_RECEPCAO_PRODUTO)"))
                .AsInt64(),
            c.recepcoes);

  // A purchase: the fourth reception, on its entry invoice with two items.
  engine::Result compra = s_->Execute(QStringLiteral(
      "SELECT R.TIPO_RECEPCAO, N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR - R.ID_ENTIDADE, COUNT(*)"
      "  FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_MAT.NOTA_ENTRADA N, KESTO_MAT.ITEM_ENTRADA IE"
      " WHERE R.ID_RECEPCAO_PRODUTO = 4 AND N.SEQUENCIAL_NOTA_ENTRADA = R.SEQUENCIAL_NOTA_ENTRADA"
      "   AND IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
      " GROUP BY R.TIPO_RECEPCAO, N.NOTA_ENTRADA, N.CODIGO_FORNECEDOR - R.ID_ENTIDADE"));
  ASSERT_EQ(compra.rows.size(), 1u);
  EXPECT_EQ(compra.rows[0][0].AsString(), QStringLiteral("C"));
  EXPECT_EQ(compra.rows[0][1].AsInteger(), 50001);
  EXPECT_EQ(compra.rows[0][2].AsInteger(), 0);
  EXPECT_EQ(compra.rows[0][3].AsInteger(), 2);

  // An order: items as the sum of their lots, the lots marked with the guide,
  // the invoice repeating the items; the tenth order is not invoiced.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = 1 AND IP.PESO = "
                               "(SELECT ROUND(SUM(L.PESO), 3) FROM KESTO_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)"))
                .AsInteger(),
            4);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.ITEM_PEDIDO IP, KESTO_VEN.ITEM_PEDIDO_LOTE IPL, KESTO_PCP.LOTE_ENTRADA LE"
                               " WHERE IP.SEQUENCIAL_PEDIDO = 1 AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
                               "   AND LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND LE.NUMERO_CAIXA = IPL.NUMERO_CAIXA"
                               "   AND LE.TIPO_DOCUMENTO = 'G' AND LE.EXPEDIDO = 1"))
                .AsInteger(),
            20);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_MAT.NOTA_SAIDA N, KESTO_VEN.ITEM_SAIDA_PRODUTO I, KESTO_VEN.ITEM_PEDIDO IP"
                               " WHERE N.SEQUENCIAL_PEDIDO = 1 AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
                               "   AND IP.SEQUENCIAL_PEDIDO = 1 AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND IP.PESO = I.PESO"))
                .AsInteger(),
            4);
  EXPECT_EQ(one(QStringLiteral("SELECT P.SITUACAO || COUNT(N.SEQUENCIAL_NOTA_SAIDA) FROM KESTO_VEN.PEDIDO P, KESTO_MAT.NOTA_SAIDA N"
                               " WHERE P.SEQUENCIAL_PEDIDO = 10 AND N.SEQUENCIAL_PEDIDO(+) = P.SEQUENCIAL_PEDIDO GROUP BY P.SITUACAO"))
                .AsString(),
            QStringLiteral("A0"));
  EXPECT_EQ(one(QStringLiteral("SELECT NUMERO_CAIXA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_ITEM_PEDIDO_LOTE = 1")).AsString(),
            testsupport::PlantProducedBox(0));
  // Customers and carriers are entities, under the entity's own code.
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.PEDIDO P, KESTO_FIN.CLIENTE C, KESTO_VEN.V_ENTIDADE E"
                               " WHERE P.SEQUENCIAL_PEDIDO = 1 AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND E.ID_ENTIDADE = C.ID_ENTIDADE"
                               "   AND E.CODIGO_ENTIDADE = C.CODIGO_CLIENTE"))
                .AsInteger(),
            1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.RECEPCAO_PRODUTO R, KESTO_VEN.TRANSPORTADORA T, KESTO_VEN.ENTIDADE E,"
                               "       KESTO_FRO.EQUIPAMENTO Q"
                               " WHERE R.ID_RECEPCAO_PRODUTO = 1 AND T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
                               "   AND E.ID_ENTIDADE = T.ID_ENTIDADE AND Q.PLACA = R.PLACA_VEICULO"))
                .AsInteger(),
            1);

  // The print's report query runs on the plant's first shipping list (in a
  // transaction rolled back: the cached file stays as built).
  s_->StartTransaction();
  s_->Execute(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) SELECT 0, SEQUENCIAL_PEDIDO FROM KESTO_VEN.PEDIDO "
                             "WHERE SEQUENCIAL_ROMANEIO = 1"));
  engine::Result guia = s_->Execute(
      testsupport::ReadTextFile(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/engine/guide_report_query.sql")));
  EXPECT_EQ(guia.rows.size(), 20u);  // five orders of four products
  s_->Rollback();

  // Identifiers drawn now follow the generated ones.
  s_->StartTransaction();
  EXPECT_EQ(one(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).AsInt64(), c.lotes + 1);
  EXPECT_EQ(one(QStringLiteral("SELECT KESTO_VEN.SQ_RECEPCAO_PRODUTO.NEXTVAL FROM DUAL")).AsInt64(), c.recepcoes + 1);
  s_->Rollback();
}

// Every value as the engine would have written it: dates as
// "YYYY-MM-DD HH:MM:SS" text, integral numbers as integers, no more decimals
// than the column's scale, texts neither empty nor longer than the column
// (the bulk load itself does not check lengths).
TEST_F(Plant, ValuesAreStoredAsTheEngineStoresThem) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(plant_->file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::pair<QString, QString>> tables;
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'KESTO%'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) tables.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), {}});
    sqlite3_finalize(st);
  }
  static const QRegularExpression number(QStringLiteral(R"(^NUMBER\((\d+)(?:,(\d+))?\)$)"));
  int checkedColumns = 0;
  for (const auto& [table, unused] : tables) {
    sqlite3_stmt* info = nullptr;
    QByteArray pragma = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
    sqlite3_prepare_v2(raw, pragma.constData(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
      const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
      const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2))).remove(u' ');
      QString bad;  // a condition a stored value must never meet
      const QString c = u'"' + column + u'"';
      auto m = number.match(type);
      if (type == u"DATE")
        bad = QStringLiteral("typeof(%1) <> 'text' OR %1 NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'").arg(c);
      else if (m.hasMatch() && m.captured(2).toInt() == 0)
        bad = QStringLiteral("typeof(%1) <> 'integer'").arg(c);
      else if (m.hasMatch())
        bad = QStringLiteral("typeof(%1) NOT IN ('integer', 'real') OR (typeof(%1) = 'real' AND (%1 = CAST(%1 AS INTEGER) OR "
                             "abs(%1 * %2 - round(%1 * %2)) > 1e-6))")
                  .arg(c)
                  .arg(std::pow(10, m.captured(2).toInt()));
      else if (type.startsWith(QLatin1String("VARCHAR2")))
        bad = QStringLiteral("typeof(%1) <> 'text' OR %1 = '' OR length(%1) > %2").arg(c, type.mid(9).chopped(1));
      if (bad.isEmpty()) continue;
      QByteArray sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2 IS NOT NULL AND (%3)").arg(table, c, bad).toUtf8();
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int64(st, 0), 0) << table.toStdString() << '.' << column.toStdString() << " (" << type.toStdString() << ")";
      sqlite3_finalize(st);
      ++checkedColumns;
    }
    sqlite3_finalize(info);
  }
  sqlite3_close_v2(raw);
  EXPECT_GT(checkedColumns, 200);

  // And the engine reads them back with their kinds.
  engine::Result r = s_->Execute(QStringLiteral("SELECT DATA_PRODUCAO, PESO, NUMERO_CAIXA FROM KESTO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 1"));
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].Type(), VarType::Date);
  EXPECT_GT(r.rows[0][1].AsDouble(), 10.0);
  EXPECT_EQ(r.rows[0][2].AsString(), testsupport::PlantReceivedBox(0));
}

TEST_F(Plant, SecondCallReusesTheCachedFile) {
  testsupport::PlantDatabase again = testsupport::PlantDatabaseFile({kScale, dir_->path()});
  EXPECT_FALSE(again.built);
  EXPECT_EQ(again.file, plant_->file);
  EXPECT_EQ(QFileInfo(again.file).lastModified(), written_);
  EXPECT_EQ(QFileInfo(again.file).fileName(), testsupport::PlantDatabaseName({kScale, {}}));
  // Another scale is another file; the earlier schema's file is gone.
  EXPECT_NE(testsupport::PlantDatabaseName({kScale * 2, {}}), testsupport::PlantDatabaseName({kScale, {}}));
  EXPECT_FALSE(QFileInfo::exists(stale_));
  EXPECT_TRUE(QDir(dir_->path()).entryList({QStringLiteral("*.part-*")}).isEmpty());
}

// Without a folder in the options the cache is the one QV_PLANT_CACHE_DIR
// names, else the user's cache folder; a folder that cannot be made or
// written is refused with its name before anything is built.
TEST_F(Plant, CacheFolderIsASetting) {
  const QByteArray saved = qgetenv("QV_PLANT_CACHE_DIR"), savedXdg = qgetenv("XDG_CACHE_HOME");
  const auto restore = qScopeGuard([&] {
    saved.isNull() ? qunsetenv("QV_PLANT_CACHE_DIR") : qputenv("QV_PLANT_CACHE_DIR", saved);
    savedXdg.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedXdg);
  });
  QTemporaryDir home;
  qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
  qunsetenv("QV_PLANT_CACHE_DIR");
  EXPECT_EQ(testsupport::PlantCacheDir(), home.path() + QStringLiteral("/quorvane/plant"));
  qputenv("QV_PLANT_CACHE_DIR", "");
  EXPECT_EQ(testsupport::PlantCacheDir(), home.path() + QStringLiteral("/quorvane/plant"));

  qputenv("QV_PLANT_CACHE_DIR", QFile::encodeName(dir_->path()));
  testsupport::PlantDatabase cached = testsupport::PlantDatabaseFile({kScale, {}});
  EXPECT_FALSE(cached.built);
  EXPECT_EQ(cached.file, plant_->file);

  // A file where a folder of the path should be (nothing can be made), and a
  // folder no one may write in, root included (/proc).
  const QString blocked = home.filePath(QStringLiteral("file"));
  QFile f(blocked);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  for (const QString& folder : {blocked + QStringLiteral("/plant"), QStringLiteral("/proc")}) {
    qputenv("QV_PLANT_CACHE_DIR", QFile::encodeName(folder));
    try {
      testsupport::PlantDatabaseFile({kScale, {}});
      ADD_FAILURE() << "no error for " << folder.toStdString();
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(folder) && e.Message().contains(QLatin1String("QV_PLANT_CACHE_DIR")))
          << e.Message().toStdString();
    }
  }
  EXPECT_TRUE(QFileInfo(blocked).isFile());
}

// A value as both storages must agree on it: numbers by their value (the file
// keeps an integral NUMBER as an integer, the server a numeric), dates and
// texts by their text.
QString comparavel(const Variant& v) {
  if (v.IsNull()) return QStringLiteral("<null>");
  if (v.IsNumeric()) return QString::number(v.AsDouble(), 'g', 15);
  return v.AsString();
}

TEST_F(Plant, ServerTemplateHoldsTheSameRows) {
  QV_REQUIRE_PG_SERVER();
  const QString server = testsupport::PgServer().conninfo;
  // A template of an earlier schema at the same scale, which the call drops.
  QString error;
  auto admin = engine::pg::PgConnection::Connect(server, {}, {}, &error);
  ASSERT_TRUE(admin) << error.toStdString();
  const QString stale = QStringLiteral("qv_plant_0000000000000000_s0_001");
  auto staleExists = [&] {
    return admin->Exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(stale)).Rows() == 1;
  };
  if (!staleExists()) { ASSERT_TRUE(admin->Exec(QStringLiteral("CREATE DATABASE ") + stale).Ok()); }
  ASSERT_TRUE(admin->Exec(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(stale)).Ok());

  const testsupport::PlantServerDatabase plant = testsupport::PlantServerTemplate({kScale, {}}, server);
  EXPECT_FALSE(staleExists());
  // Named by the same hash as the file.
  EXPECT_EQ(plant.name.toStdString(),
            (QStringLiteral("qv_plant_") + testsupport::PlantDatabaseName({kScale, {}}).mid(6).chopped(3).replace(u'-', u'_')).toStdString());
  // A second call finds it; a run takes a copy.
  EXPECT_FALSE(testsupport::PlantServerTemplate({kScale, {}}, server).built);
  testsupport::PgTestDatabase copy(plant.name);
  ASSERT_TRUE(copy.Ok()) << copy.Error().toStdString();
  auto db = engine::Database::Open(copy.ConnectionString(), false);
  auto pg = db->ConnectInternal();

  // Every table of the plant, row by row in the same order, on both.
  std::vector<QString> tables;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(plant_->file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'KESTO%' ORDER BY name", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) tables.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  sqlite3_finalize(st);
  sqlite3_close_v2(raw);
  ASSERT_GT(tables.size(), 50u);
  std::int64_t rows = 0;
  for (const QString& table : tables) {
    const engine::Result first = s_->Execute(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ROWNUM = 1"));
    QStringList order;
    for (size_t c = 1; c <= first.columns.size(); ++c) order << QString::number(c);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order.join(u','));
    const engine::Result onFile = s_->Execute(sql), onServer = pg->Execute(sql);
    ASSERT_EQ(onFile.rows.size(), onServer.rows.size()) << table.toStdString();
    ASSERT_EQ(onFile.columns.size(), onServer.columns.size()) << table.toStdString();
    for (size_t r = 0; r < onFile.rows.size(); ++r)
      for (size_t c = 0; c < onFile.columns.size(); ++c)
        ASSERT_EQ(comparavel(onFile.rows[r][c]), comparavel(onServer.rows[r][c]))
            << table.toStdString() << " row " << r << " column " << onFile.columns[c].name.toStdString();
    rows += std::int64_t(onFile.rows.size());
  }
  EXPECT_GT(rows, plant.counts.lotes);

  // Identifiers drawn now follow the generated ones there too; the row hooks
  // run on the copy (a received box writes its lot).
  pg->StartTransaction();
  EXPECT_EQ(pg->Execute(QStringLiteral("SELECT KESTO_PCP.SQ_LOTE_ENTRADA.NEXTVAL FROM DUAL")).rows[0][0].AsInt64(), plant.counts.lotes + 1);
  pg->Execute(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                             " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (KESTO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, 1, 1, '77700001', 1, 20)"));
  EXPECT_EQ(pg->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_PCP.LOTE_ENTRADA WHERE NUMERO_CAIXA = '77700001'")).rows[0][0].AsInt64(), 1);
  pg->Rollback();
  pg->Close();
}

}  // namespace
