// Queries, update objects and the database component against a recording session.
#include <gtest/gtest.h>

#include "FakeSession.h"
#include "QtPrinters.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"

using engine::ColumnKind;

namespace {
struct Db {
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  TDatabase db;
  Db() {
    db.SetDatabaseName(QStringLiteral("Data_Base"));
    db.SetHandle(session.get());
  }
};

// Rows of KESTO_VEN.ITEM_RECEPCAO_PRODUTO as the items form reads them, keyed by ROWID.
engine::Result boxes() {
  engine::Result r;
  r.columns = {column("ID", ColumnKind::Text, 18), column("ID_ITEM_RECEPCAO_PRODUTO", ColumnKind::Integer, 0, 9),
               column("ID_DESTINO_RECEPCAO_PRODUTO", ColumnKind::Integer, 0, 9),
               column("PESO", ColumnKind::BCD, 0, 12, 3)};
  r.rows = {{QStringLiteral("AAAB1"), 10, 1, 12.5}, {QStringLiteral("AAAB2"), 11, 1, 13.25},
            {QStringLiteral("AAAB3"), 12, 2, 9.0}};
  return r;
}

struct Items : Db {
  TQuery q;
  TUpdateSQL upd;
  Items() {
    session->answer(QStringLiteral("^SELECT"), [](const FakeSession::Call&) { return boxes(); });
    q.SQL.Add(QStringLiteral("SELECT ROWID ID, I.* FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I"));
    q.SQL.Add(QStringLiteral("WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO"));
    q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(77);
    q.CachedUpdates = true;
    upd.ModifySQL.SetText(QStringLiteral(
        "UPDATE /*PRG #316*/ KESTO_VEN.ITEM_RECEPCAO_PRODUTO SET ID_DESTINO_RECEPCAO_PRODUTO = "
        ":ID_DESTINO_RECEPCAO_PRODUTO\nWHERE ID_ITEM_RECEPCAO_PRODUTO = :OLD_ID_ITEM_RECEPCAO_PRODUTO"));
    upd.InsertSQL.SetText(QStringLiteral(
        "INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, PESO) VALUES "
        "(:ID_ITEM_RECEPCAO_PRODUTO, :PESO)"));
    upd.DeleteSQL.SetText(QStringLiteral("DELETE FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ROWID = :OLD_ID"));
    q.SetUpdateObject(&upd);
    q.Open();
    session->calls.clear();
  }
  void setDestination(int row, int destination) {
    q.SetRecNo(row);
    q.Edit();
    q.FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->SetAsInteger(destination);
    q.Post();
  }
};
}  // namespace

TEST(Query, OpensWithFieldsFromTheColumnsAndBindsByName) {
  Db d;
  d.session->answer(QStringLiteral("FROM T"), [](const FakeSession::Call&) {
    engine::Result r;
    r.columns = {column("NOME", ColumnKind::Text, 40), column("QTD", ColumnKind::Integer, 0, 4),
                 column("ID", ColumnKind::Integer, 0, 9), column("PESO", ColumnKind::BCD, 0, 12, 3),
                 column("FATOR", ColumnKind::Float), column("DATA", ColumnKind::DateTime),
                 column("OBS", ColumnKind::Memo), column("LOGO", ColumnKind::Blob), column("ID", ColumnKind::Integer),
                 column("ID", ColumnKind::Integer)};
    r.rows = {{QStringLiteral("x"), 1, 2, 1.5, 0.5, Variant::FromDate(45000), QStringLiteral("m"),
               Variant::FromBytes("b"), 3, 4}};
    return r;
  });
  TQuery q;
  q.DatabaseName = QStringLiteral("data_base");  // names ignore case
  q.SQL.SetText(QStringLiteral("SELECT * FROM T\nWHERE A = :A AND B = :b AND C = :C AND D = :D AND E = :E AND F = :1"));
  q.ParamByName(QStringLiteral("A")).SetAsString(QStringLiteral("txt"));
  q.ParamByName(QStringLiteral("B")).SetAsInteger(3);
  q.ParamByName(QStringLiteral("C")).SetAsFloat(2.5);
  q.ParamByName(QStringLiteral("D")).SetAsDateTime(EncodeDate(2024, 5, 6));
  q.ParamByName(QStringLiteral("E")).Clear();
  EXPECT_THROW(q.Open(), EDatabaseError);  // :1 has no value
  EXPECT_TRUE(d.session->calls.empty());
  q.ParamByName(QStringLiteral("1")).SetAsString(QStringLiteral("one"));
  q.Open();
  ASSERT_EQ(d.session->calls.size(), 1u);
  const auto& call = d.session->calls[0];
  EXPECT_EQ(call.sql, u"SELECT * FROM T\nWHERE A = :A AND B = :b AND C = :C AND D = :D AND E = :E AND F = :1\n");
  EXPECT_EQ(call.bind(QStringLiteral("a")), u"UnicodeString:txt");
  EXPECT_EQ(call.bind(QStringLiteral("b")), u"Integer:3");
  EXPECT_EQ(call.bind(QStringLiteral("c")), u"Double:2,5");
  EXPECT_EQ(call.bind(QStringLiteral("d")), u"Date:06/05/2024");
  EXPECT_EQ(call.bind(QStringLiteral("e")), u"Null:");
  EXPECT_EQ(call.bind(QStringLiteral("1")), u"UnicodeString:one");

  EXPECT_EQ(q.FieldNames(), (QStringList{"NOME", "QTD", "ID", "PESO", "FATOR", "DATA", "OBS", "LOGO", "ID_1", "ID_2"}));
  QStringList classes;
  for (int i = 0; i < q.FieldCount(); ++i) classes.append(q.Fields(i)->ClassName());
  EXPECT_EQ(classes, (QStringList{"TStringField", "TSmallintField", "TIntegerField", "TBCDField", "TFloatField",
                                  "TDateTimeField", "TMemoField", "TBlobField", "TIntegerField", "TIntegerField"}));
  EXPECT_EQ(q.FieldByName(QStringLiteral("nome"))->Size(), 40);
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID_2"))->AsInteger(), 4);
  EXPECT_EQ(d.db.DataSetCount(), 1);
  q.Close();
  EXPECT_EQ(d.db.DataSetCount(), 0);
}

TEST(Query, ChangingTheTextClosesAndKeepsParameterValuesByName) {
  Db d;
  d.session->answer(QStringLiteral("SELECT"), [](const FakeSession::Call&) {
    engine::Result r;
    r.columns = {column("X", ColumnKind::Integer)};
    r.rows = {{1}};
    return r;
  });
  TQuery q;
  q.SQL.SetText(QStringLiteral("SELECT X FROM T WHERE A = :A AND B = :B"));
  q.ParamByName(QStringLiteral("A")).SetAsInteger(1);
  q.ParamByName(QStringLiteral("B")).SetAsInteger(2);
  q.Open();
  q.SQL.Put(0, QStringLiteral("SELECT X FROM T WHERE B = :b AND C = :C"));
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.ParamByName(QStringLiteral("B")).AsInteger(), 2);
  EXPECT_FALSE(q.ParamByName(QStringLiteral("C")).Bound());
  EXPECT_THROW(q.ParamByName(QStringLiteral("A")), EDatabaseError);
  // The same text again closes too; the values stay, and the parameters are
  // the text's own again (one made by hand since goes).
  q.ParamByName(QStringLiteral("C")).SetAsInteger(3);
  q.Open();
  q.Params.CreateParam(TFieldType::ftInteger, QStringLiteral("D"));
  for (int vez = 0; vez < 2; ++vez) {
    q.SQL.Assign({QStringLiteral("SELECT X FROM T WHERE B = :b AND C = :C")});
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("B")).AsInteger(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("C")).AsInteger(), 3);
    q.Open();
  }
  q.SQL.Add(QStringLiteral("AND D = :D"));
  EXPECT_EQ(q.SQL.Text(), QStringLiteral("SELECT X FROM T WHERE B = :b AND C = :C\nAND D = :D\n"));
  EXPECT_EQ(q.ParamCount(), 3);

  TQuery noDb;
  noDb.DatabaseName = QStringLiteral("Other");
  noDb.SQL.Add(QStringLiteral("SELECT 1 FROM DUAL"));
  EXPECT_THROW(noDb.Open(), EDatabaseError);
  TQuery exec;
  exec.SQL.Add(QStringLiteral("DELETE FROM T"));
  d.session->defaultRowsAffected = 4;
  exec.ExecSQL();
  EXPECT_EQ(exec.RowsAffected(), 4);
  EXPECT_THROW(exec.Open(), EDatabaseError);  // a statement without rows opens no cursor
}

TEST(Query, OutputParametersOfABlock) {
  Db d;
  d.session->answer(QStringLiteral("^BEGIN"), [](const FakeSession::Call& call) {
    engine::Result r;
    r.outputs = {engine::Bind{QStringLiteral("TOTAL"), 42, true}};
    EXPECT_TRUE(call.binds[0].output);  // :TOTAL comes first
    EXPECT_FALSE(call.binds[1].output);
    return r;
  });
  TQuery q;
  q.SQL.Add(QStringLiteral("BEGIN :TOTAL := KESTO.PKG.SOMA(:A); END;"));
  q.ParamByName(QStringLiteral("A")).SetAsInteger(40);
  q.ParamByName(QStringLiteral("TOTAL")).ParamType = TParamType::ptOutput;
  q.ParamByName(QStringLiteral("TOTAL")).SetDataType(TFieldType::ftInteger);
  q.ExecSQL();
  EXPECT_EQ(q.ParamByName(QStringLiteral("TOTAL")).AsInteger(), 42);
}

TEST(UpdateSQL, AppliesChangesWithOldValuesAndRowIdInItsOwnTransaction) {
  Items it;
  it.setDestination(1, 5);
  it.q.SetRecNo(3);
  it.q.Delete();
  it.q.AppendRecord({Variant(), 99, Variant(), 1.25});
  EXPECT_TRUE(it.session->calls.empty());
  it.q.ApplyUpdates();
  ASSERT_EQ(it.session->calls.size(), 3u);
  const auto& c = it.session->calls;
  EXPECT_TRUE(c[0].sql.startsWith(u"UPDATE /*PRG #316*/"));
  EXPECT_EQ(c[0].bind(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO")), u"Integer:5");
  EXPECT_EQ(c[0].bind(QStringLiteral("OLD_ID_ITEM_RECEPCAO_PRODUTO")), u"Integer:10");
  EXPECT_EQ(c[1].bind(QStringLiteral("OLD_ID")), u"UnicodeString:AAAB3");
  EXPECT_EQ(c[2].bind(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO")), u"Integer:99");
  EXPECT_EQ(c[2].bind(QStringLiteral("PESO")), u"Currency:1,25");
  EXPECT_TRUE(c[0].inTransaction && c[2].inTransaction);
  EXPECT_EQ(it.session->commits, 1);
  EXPECT_FALSE(it.db.InTransaction());
  it.q.CommitUpdates();
  EXPECT_FALSE(it.q.UpdatesPending());
}

TEST(UpdateSQL, FailureRollsBackAndKeepsTheCacheForTheRetry) {
  Items it;
  it.setDestination(1, 5);
  it.setDestination(2, 6);
  it.session->fail(QStringLiteral("^UPDATE"), QStringLiteral("ORA-02291: integrity constraint violated"));
  // The caller's own transaction is joined, and left to the caller to end.
  it.db.StartTransaction();
  EXPECT_THROW(it.q.ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(it.db.InTransaction());
  it.db.Rollback();
  EXPECT_TRUE(it.q.UpdatesPending());
  // Without a transaction of the caller's the dataset opens and rolls back its own.
  EXPECT_THROW(it.q.ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(it.session->rollbacks, 2);
  EXPECT_FALSE(it.db.InTransaction());

  it.session->answers.erase(it.session->answers.end() - 1);
  it.session->calls.clear();
  it.db.ApplyUpdates({&it.q});
  EXPECT_EQ(it.session->statements().size(), 2u);
  EXPECT_FALSE(it.q.UpdatesPending());  // the database's apply commits the cache too
  EXPECT_EQ(it.q.FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->OldValue().AsInteger(), 6);
}

TEST(UpdateSQL, StatementsThatMustTouchOneRowAndCommentOnlyStatements) {
  Items it;
  it.session->defaultRowsAffected = 0;  // the row is gone
  it.setDestination(1, 5);
  try {
    it.q.ApplyUpdates();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Update failed");
  }
  EXPECT_EQ(it.session->rollbacks, 1);

  // Statements made only of comments let rows be changed without anything reaching the database.
  it.upd.ModifySQL.SetText(QStringLiteral("/* inserido para permitir alterar */"));
  it.session->calls.clear();
  it.q.ApplyUpdates();
  EXPECT_TRUE(it.session->calls.empty());

  // A block is not held to one row.
  it.upd.ModifySQL.SetText(QStringLiteral("/*PRG #316*/ BEGIN KESTO_VEN.PKG.ALTERA(:OLD_ID); END;"));
  it.q.ApplyUpdates();
  EXPECT_EQ(it.session->calls.size(), 1u);

  EXPECT_TRUE(IsEmptyStatement(QStringLiteral("  -- nada\n /* x */ ")));
  EXPECT_FALSE(IsEmptyStatement(QStringLiteral("/* x */ SELECT '/*' FROM DUAL")));
  EXPECT_TRUE(IsBlockStatement(QStringLiteral("/* a */ declare x number; begin null; end;")));
  EXPECT_FALSE(IsBlockStatement(QStringLiteral("UPDATE T SET BEGIN_AT = 1")));
}

TEST(UpdateSQL, AQueryWithoutUpdateObjectRefusesToApply) {
  Items it;
  it.q.SetUpdateObject(nullptr);
  it.setDestination(1, 5);
  EXPECT_THROW(it.q.ApplyUpdates(), EDatabaseError);
  EXPECT_TRUE(it.q.UpdatesPending());
}

TEST(Database, NamesParametersAndHandles) {
  auto host = std::make_shared<FakeSession>();
  TDatabase db;
  db.SetDatabaseName(QStringLiteral("Data_Base"));
  EXPECT_EQ(TDatabase::Find(QStringLiteral("DATA_BASE")).get(), &db);
  TDatabase other;
  other.SessionName = QStringLiteral("Webhook");
  EXPECT_THROW(other.SetDatabaseName(QStringLiteral("data_base")), EDatabaseError);

  int connects = 0;
  db.AfterConnect = [&connects](TDatabase&) { ++connects; };
  db.Params().SetText(QStringLiteral("LANGUAGE=3\nDEFAULT COMPANY=2"));
  db.SetHandle(host.get());
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(db.Handle(), host.get());
  EXPECT_EQ(connects, 0);  // attaching is no connect
  EXPECT_EQ(db.ParamValue(QStringLiteral("language")), u"3");

  TQuery q;
  host->answer(QStringLiteral("SELECT"), [](const FakeSession::Call&) {
    engine::Result r;
    r.columns = {column("X", ColumnKind::Integer)};
    r.rows = {{1}};
    return r;
  });
  q.SQL.Add(QStringLiteral("SELECT X FROM T"));
  q.Open();
  db.SetHandle(nullptr);  // detaching closes the datasets and never the session
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(db.Connected());
  EXPECT_TRUE(host->IsOpen());
  db.Params().SetText(QString());
  db.SetHandle(host.get());

  // A handle of another client session is refused.
  try {
    other.SetHandle(host.get());
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Database handle owned by a different session");
  }
  EXPECT_FALSE(other.Connected());
  host->open = false;
  TDatabase third;
  EXPECT_THROW(third.SetHandle(host.get()), EDatabaseError);  // nor can a closed session be adopted
  host->open = true;

  db.StartTransaction();
  EXPECT_TRUE(db.InTransaction());
  db.Commit();
  EXPECT_EQ(host->commits, 1);
  TParams params;
  params.CreateParam(TFieldType::ftInteger, QStringLiteral("K")).SetAsInteger(0);
  host->defaultRowsAffected = 3;
  EXPECT_EQ(db.Execute(QStringLiteral("DELETE FROM KESTO.CLAUSULA_IN WHERE CHAVE = :K"), params), 3);
  EXPECT_EQ(host->calls.back().bind(QStringLiteral("K")), u"Integer:0");
}
