// The dataset layer on the ERP database engine: column kinds, update objects
// with old values and ROWID keys inside transactions, connecting from the
// parameters, and threads sharing "Data_Base".
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "QtPrinters.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "support/ErpTestDatabase.h"

using testsupport::ErpTestDatabase;

namespace {
// A fresh ERP database with a box table, attached to "Data_Base" as the host hands it over.
struct Erp {
  ErpTestDatabase erp;
  TDatabase db;
  Erp() {
    erp.Admin()->ExecuteScript(QStringLiteral(
        "CREATE TABLE KESTO_VEN.TESTE_CAIXA (\n"
        "  ID_CAIXA NUMBER(9) NOT NULL,\n"
        "  NUMERO_CAIXA VARCHAR2(20),\n"
        "  QTD NUMBER(4),\n"
        "  PESO NUMBER(12,3),\n"
        "  FATOR NUMBER,\n"
        "  DATA_PRODUCAO DATE,\n"
        "  OBS CLOB,\n"
        "  FOTO BLOB,\n"
        "  CONSTRAINT PK_TESTE_CAIXA PRIMARY KEY (ID_CAIXA));\n"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON KESTO_VEN.TESTE_CAIXA TO KESTO_USER;\n"));
    erp.RunScript(QStringLiteral(
        "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, QTD, PESO, FATOR, DATA_PRODUCAO) VALUES "
        "(1, '00000001', 2, 12.5, 0.5, TO_DATE('06/05/2024', 'DD/MM/YYYY'));\n"
        "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, QTD, PESO, DATA_PRODUCAO) VALUES "
        "(2, '00000002', 3, 13.25, TO_DATE('06/05/2024 14:30', 'DD/MM/YYYY HH24:MI'));\n"
        "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, QTD, PESO) VALUES (3, '00000003', 1, 9);\n"));
    db.SetDatabaseName(QStringLiteral("Data_Base"));
    db.SetHandle(erp.session.get());
  }
  int count(const QString& where = QStringLiteral("1 = 1")) {
    return erp.Connect()
        ->Execute(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.TESTE_CAIXA WHERE ") + where)
        .rows[0][0]
        .AsInteger();
  }
};

struct Boxes {
  TQuery q;
  TUpdateSQL upd;
  Boxes() {
    q.SQL.SetText(QStringLiteral(
        "SELECT ROWID ID, C.ID_CAIXA, C.NUMERO_CAIXA, C.PESO FROM KESTO_VEN.TESTE_CAIXA C ORDER BY C.ID_CAIXA"));
    q.CachedUpdates = true;
    upd.ModifySQL.SetText(QStringLiteral(
        "UPDATE KESTO_VEN.TESTE_CAIXA SET NUMERO_CAIXA = :NUMERO_CAIXA, PESO = :PESO WHERE ID_CAIXA = :OLD_ID_CAIXA"));
    upd.InsertSQL.SetText(QStringLiteral(
        "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, PESO) VALUES (:ID_CAIXA, :NUMERO_CAIXA, :PESO)"));
    upd.DeleteSQL.SetText(QStringLiteral("DELETE FROM KESTO_VEN.TESTE_CAIXA WHERE ROWID = :OLD_ID"));
    q.SetUpdateObject(&upd);
    q.Open();
  }
};
}  // namespace

TEST(EngineDataSets, ColumnKindsAndTextForms) {
  Erp e;
  TQuery q;
  q.SQL.Add(QStringLiteral("SELECT C.*, C.ID_CAIXA FROM KESTO_VEN.TESTE_CAIXA C WHERE C.ID_CAIXA <= :ATE ORDER BY 1"));
  q.ParamByName(QStringLiteral("ATE")).SetAsInteger(2);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  QStringList classes;
  for (int i = 0; i < q.FieldCount(); ++i) classes.append(q.Fields(i)->FieldName() + u' ' + q.Fields(i)->ClassName());
  EXPECT_EQ(classes, (QStringList{"ID_CAIXA TIntegerField", "NUMERO_CAIXA TStringField", "QTD TSmallintField",
                                  "PESO TBCDField", "FATOR TFloatField", "DATA_PRODUCAO TDateTimeField",
                                  "OBS TMemoField", "FOTO TBlobField", "ID_CAIXA_1 TIntegerField"}));
  EXPECT_EQ(q.FieldByName(QStringLiteral("numero_caixa"))->Size(), 20);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO"))->AsString(), u"12,5");
  EXPECT_EQ(q.FieldByName(QStringLiteral("FATOR"))->AsString(), u"0,5");
  EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_PRODUCAO"))->AsString(), u"06/05/2024");
  q.Next();
  EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_PRODUCAO"))->AsString(), u"06/05/2024 14:30:00");
  EXPECT_TRUE(q.FieldByName(QStringLiteral("FATOR"))->IsNull());
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID_CAIXA_1"))->AsInteger(), 2);
}

TEST(EngineDataSets, CachedUpdatesWithOldValuesAndRowIdKeyedDelete) {
  Erp e;
  Boxes b;
  ASSERT_TRUE(b.q.Locate(QStringLiteral("ID_CAIXA"), 2));
  b.q.Edit();
  b.q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->SetAsString(QStringLiteral("X2"));
  b.q.Post();
  ASSERT_TRUE(b.q.Locate(QStringLiteral("ID_CAIXA"), 3));
  b.q.Delete();
  b.q.AppendRecord({Variant(), 4, QStringLiteral("00000004"), 7.125});
  EXPECT_EQ(e.count(), 3);  // nothing written before applying
  e.db.ApplyUpdates({&b.q});
  EXPECT_EQ(e.count(), 3);
  EXPECT_EQ(e.count(QStringLiteral("ID_CAIXA = 2 AND NUMERO_CAIXA = 'X2'")), 1);
  EXPECT_EQ(e.count(QStringLiteral("ID_CAIXA = 3")), 0);
  EXPECT_EQ(e.count(QStringLiteral("ID_CAIXA = 4 AND PESO = 7.125")), 1);
  EXPECT_FALSE(b.q.UpdatesPending());
}

TEST(EngineDataSets, AFailedApplyRollsBackEverythingAndCanBeRetried) {
  Erp e;
  Boxes b;
  b.q.Edit();
  b.q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->SetAsString(QStringLiteral("FIRST"));
  b.q.Post();
  b.q.AppendRecord({Variant(), 2, QStringLiteral("DUPLICATE KEY")});  // ID_CAIXA 2 exists
  EXPECT_THROW(b.q.ApplyUpdates(), EDatabaseError);
  EXPECT_FALSE(e.db.InTransaction());
  EXPECT_EQ(e.count(QStringLiteral("NUMERO_CAIXA = 'FIRST'")), 0);  // the first change was undone too
  EXPECT_TRUE(b.q.UpdatesPending());

  b.q.Edit();
  b.q.FieldByName(QStringLiteral("ID_CAIXA"))->SetAsInteger(9);
  b.q.Post();
  b.q.ApplyUpdates();
  b.q.CommitUpdates();
  EXPECT_EQ(e.count(QStringLiteral("NUMERO_CAIXA = 'FIRST'")), 1);
  EXPECT_EQ(e.count(QStringLiteral("ID_CAIXA = 9")), 1);

  // A change whose row another session removed is not reported as saved.
  e.erp.Connect()->Execute(QStringLiteral("DELETE FROM KESTO_VEN.TESTE_CAIXA WHERE ID_CAIXA = 1"));
  b.q.First();
  b.q.Edit();
  b.q.FieldByName(QStringLiteral("PESO"))->SetAsFloat(1);
  b.q.Post();
  EXPECT_THROW(b.q.ApplyUpdates(), EDatabaseError);
}

TEST(EngineDataSets, ConnectingFromTheParametersRunsAfterConnect) {
  ErpTestDatabase erp;
  TDatabase db;
  db.SetDatabaseName(QStringLiteral("Conn_Base"));
  db.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=wrong").arg(erp.FileName(), erp.user));
  EXPECT_THROW(db.Open(), EDatabaseError);
  EXPECT_FALSE(db.Connected());
  db.Params().SetValue(QStringLiteral("PASSWORD"), erp.password);
  QStringList users;
  db.AfterConnect = [&users](TDatabase& d) {
    TQuery q;
    q.DatabaseName = d.DatabaseName();
    q.SQL.Add(QStringLiteral("SELECT USER FROM DUAL"));
    q.Open();
    users.append(q.Fields(0)->AsString());
  };
  TQuery q;
  q.DatabaseName = QStringLiteral("conn_base");
  q.SQL.Add(QStringLiteral("SELECT COUNT(*) N FROM KESTO.CLAUSULA_IN"));
  q.Open();  // connects the database on the way
  EXPECT_EQ(users, QStringList{erp.user});
  EXPECT_EQ(q.FieldByName(QStringLiteral("N"))->AsInteger(), 0);
  std::shared_ptr<engine::Session> own = db.Session();
  db.Close();
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(own->IsOpen());  // a session of its own is closed with it

  db.AfterConnect = [](TDatabase&) { throw EDatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role")); };
  EXPECT_THROW(db.Open(), EDatabaseError);
  EXPECT_FALSE(db.Connected());
}

TEST(EngineDataSets, LabelJobThreadsShareDataBaseWithTheMainThread) {
  Erp e;
  constexpr int kThreads = 4, kEach = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> jobs;
  for (int t = 0; t < kThreads; ++t)
    jobs.emplace_back([t, &failures] {
      try {
        for (int i = 0; i < kEach; ++i) {
          TQuery ins;
          ins.SQL.Add(QStringLiteral("INSERT INTO KESTO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)"));
          ins.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(100 + t);
          ins.ParamByName(QStringLiteral("NUMERO")).SetAsFloat(i);
          ins.ExecSQL();
          TQuery sel;
          sel.SQL.Add(QStringLiteral("SELECT COUNT(*) N FROM KESTO.CLAUSULA_IN WHERE CHAVE = :CHAVE"));
          sel.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(100 + t);
          sel.Open();
          if (sel.FieldByName(QStringLiteral("N"))->AsInteger() != i + 1) ++failures;
        }
      } catch (const Exception&) {
        ++failures;
      }
    });
  // The main thread reads the box table meanwhile.
  for (int i = 0; i < 50; ++i) {
    TQuery q;
    q.SQL.Add(QStringLiteral("SELECT NUMERO_CAIXA FROM KESTO_VEN.TESTE_CAIXA ORDER BY ID_CAIXA"));
    q.Open();
    if (q.RecordCount() != 3 || q.Fields(0)->AsString() != u"00000001") ++failures;
  }
  for (auto& j : jobs) j.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(e.count(), 3);
  TQuery all;
  all.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE >= 100"));
  all.Open();
  EXPECT_EQ(all.Fields(0)->AsInteger(), kThreads * kEach);
}

// A query's rows stay packed as the engine read them until a record is
// written: values read earlier outlive the moves and edits after them, an
// edited row keeps its edit while others are read, and searching, reading
// other rows, cached updates and their undoing read the packed rows alike.
TEST(EngineDataSets, PackedRowsReadEditAndUndoLikeTheirOwnValues) {
  Erp e;
  e.erp.RunScript(QStringLiteral(
      "UPDATE KESTO_VEN.TESTE_CAIXA SET NUMERO_CAIXA = 'Ação 😀 ñ' WHERE ID_CAIXA = 2;\n"
      "UPDATE KESTO_VEN.TESTE_CAIXA SET OBS = 'linha longa' WHERE ID_CAIXA = 3;\n"));
  e.erp.session->Execute(QStringLiteral("UPDATE KESTO_VEN.TESTE_CAIXA SET FOTO = :F WHERE ID_CAIXA = 3"),
                         {{QStringLiteral("F"), Variant::FromBytes(QByteArray::fromHex("00FF10"))}});
  Boxes b;
  TQuery& q = b.q;
  ASSERT_EQ(q.RecordCount(), 3);
  const Variant first = q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->Value();
  q.Next();
  const QString accented = q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString();
  EXPECT_EQ(accented, QStringLiteral("Ação 😀 ñ"));
  q.Next();
  EXPECT_EQ(first.AsString(), QStringLiteral("00000001")) << "a value read stays what it was";
  EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("PESO"))->AsFloat(), 9.0);

  // The second row edited after the third was read, then the third.
  q.Prior();
  q.Edit();
  q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->SetAsString(QStringLiteral("EDITADA"));
  q.Post();
  q.Last();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString(), QStringLiteral("00000003"));
  q.Prior();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString(), QStringLiteral("EDITADA"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->OldValue().AsString(), accented);
  EXPECT_EQ(q.ValueAt(0, q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->Index()).AsString(), QStringLiteral("00000001"));
  EXPECT_EQ(q.DisplayTextAt(2, q.FieldByName(QStringLiteral("PESO"))->Index()), QStringLiteral("9"));

  EXPECT_TRUE(q.Locate(QStringLiteral("NUMERO_CAIXA"), Variant(QStringLiteral("00000003"))));
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_TRUE(q.Locate(QStringLiteral("NUMERO_CAIXA"), Variant(QStringLiteral("editada")), true));
  EXPECT_EQ(q.RecNo(), 2);
  q.First();
  q.Delete();
  EXPECT_EQ(q.RecordCount(), 2);
  q.CancelUpdates();
  ASSERT_EQ(q.RecordCount(), 3);
  q.First();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString(), QStringLiteral("00000001"));
  q.Next();
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString(), accented);

  // Applied: the edit reaches the table, and a refresh reads it back packed.
  q.Edit();
  q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->SetAsString(QStringLiteral("APLICADA"));
  q.Post();
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(e.count(QStringLiteral("NUMERO_CAIXA = 'APLICADA'")), 1);
  q.Refresh();
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_CAIXA"))->AsString(), QStringLiteral("APLICADA"));

  // Texts longer than any other in a computed column, memos, blobs and nulls.
  TQuery all;
  all.SQL.Add(QStringLiteral(
      "SELECT NUMERO_CAIXA || '😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀' LONGA, OBS, FOTO, DATA_PRODUCAO, FATOR "
      "FROM KESTO_VEN.TESTE_CAIXA ORDER BY ID_CAIXA"));
  all.Open();
  all.Last();
  EXPECT_EQ(all.FieldByName(QStringLiteral("OBS"))->AsString(), QStringLiteral("linha longa"));
  EXPECT_EQ(all.FieldByName(QStringLiteral("FOTO"))->AsBytes(), QByteArray::fromHex("00FF10"));
  EXPECT_TRUE(all.FieldByName(QStringLiteral("DATA_PRODUCAO"))->IsNull());
  EXPECT_TRUE(all.FieldByName(QStringLiteral("FATOR"))->IsNull());
  const QString longa = all.FieldByName(QStringLiteral("LONGA"))->AsString();
  EXPECT_TRUE(longa.startsWith(QStringLiteral("00000003😀")));
  EXPECT_GE(all.FieldByName(QStringLiteral("LONGA"))->Size(), int(longa.size()));
  all.First();
  EXPECT_EQ(all.FieldByName(QStringLiteral("DATA_PRODUCAO"))->AsDateTime(), EncodeDate(2024, 5, 6));
}

// Read again in place, after another connection changed, added and removed
// rows: each record found again by its key keeps its bookmark and takes its
// row's values, the new row comes in where the statement puts it, the gone
// one leaves, the current record stays current without a scroll, and the
// source tells each of it (never a new dataset). Keys that no longer pair
// the rows (one twice) read the rows all the same, as a refresh does.
TEST(EngineData, RefreshRowsBringsTheRecordsInLineInPlace) {
  Erp e;
  TQuery q;
  q.SQL.SetText(QStringLiteral("SELECT C.ID_CAIXA, C.NUMERO_CAIXA, C.PESO FROM KESTO_VEN.TESTE_CAIXA C ORDER BY C.ID_CAIXA"));
  q.KeyFields = QStringLiteral("ID_CAIXA");
  q.Open();
  TDataSource fonte;
  fonte.SetDataSet(&q);
  QStringList ditos;
  QObject::connect(&fonte, &TDataSource::dataSetChanged, [&] { ditos << QStringLiteral("dataset"); });
  QObject::connect(&fonte, &TDataSource::rowsRemoved, [&](int a, int) { ditos << QStringLiteral("removed %1").arg(a); });
  QObject::connect(&fonte, &TDataSource::rowsInserted, [&](int a, int) { ditos << QStringLiteral("inserted %1").arg(a); });
  QObject::connect(&fonte, &TDataSource::rowChanged, [&](int row, const QList<int>& fields) {
    ditos << QStringLiteral("changed %1:%2").arg(row).arg(q.Fields(fields.value(0))->FieldName());
  });
  int rolagens = 0;
  q.AfterScroll = [&](TDataSet&) { ++rolagens; };
  q.SetRecNo(3);
  const TBookmark terceira = q.GetBookmark();
  rolagens = 0;
  e.erp.Connect()->ExecuteScript(QStringLiteral(
      "UPDATE KESTO_VEN.TESTE_CAIXA SET PESO = 10 WHERE ID_CAIXA = 3;\n"
      "DELETE FROM KESTO_VEN.TESTE_CAIXA WHERE ID_CAIXA = 1;\n"
      "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, PESO) VALUES (4, 'X', 1);\n"
      "INSERT INTO KESTO_VEN.TESTE_CAIXA (ID_CAIXA, NUMERO_CAIXA, PESO) VALUES (0, '00000000', 5);\n"
      "COMMIT;\n"));
  q.RefreshRows();
  EXPECT_EQ(ditos, (QStringList{QStringLiteral("removed 0"), QStringLiteral("inserted 0"), QStringLiteral("inserted 3"),
                                QStringLiteral("changed 2:PESO")}));
  EXPECT_EQ(rolagens, 0);
  ASSERT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.GetBookmark(), terceira);
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO"))->AsFloat(), 10);
  QStringList numeros;
  for (int r = 0; r < q.RecordCount(); ++r) numeros << q.ValueAt(r, 1).AsString();
  EXPECT_EQ(numeros, (QStringList{QStringLiteral("00000000"), QStringLiteral("00000002"), QStringLiteral("00000003"),
                                  QStringLiteral("X")}));

  // A key that no longer tells the rows apart: the rows are read all the same.
  q.KeyFields = QStringLiteral("PESO");
  e.erp.Connect()->ExecuteScript(QStringLiteral("UPDATE KESTO_VEN.TESTE_CAIXA SET PESO = 1;\nCOMMIT;\n"));
  ditos.clear();
  q.RefreshRows();
  EXPECT_TRUE(ditos.contains(QStringLiteral("dataset")));
  EXPECT_EQ(q.RecordCount(), 4);
  for (int r = 0; r < q.RecordCount(); ++r) EXPECT_EQ(q.ValueAt(r, 2).AsDouble(), 1);
  q.KeyFields.clear();
  EXPECT_THROW(q.RefreshRows(), EDatabaseError);
}

// Keys pair by what they read as: a key read as a number once and as its
// text the next time still finds its record (which is told its key changed),
// a Null key pairs with the Null one only, and a key that another row also
// reads as (the number 3 and the text "3") does not pair them: the rows are
// read again as a whole.
TEST(EngineData, RefreshRowsPairsKeysByTheirText) {
  Erp e;
  TQuery q;
  q.SQL.SetText(QStringLiteral("SELECT CASE WHEN C.ID_CAIXA = 2 THEN NULL WHEN C.QTD = 7 THEN TO_CHAR(C.ID_CAIXA)"
                               " WHEN C.QTD = 8 THEN '3' WHEN C.QTD = 9 THEN C.ID_CAIXA + 0.5 - 0.5 ELSE C.ID_CAIXA END K, C.PESO"
                               " FROM KESTO_VEN.TESTE_CAIXA C ORDER BY C.ID_CAIXA"));
  q.KeyFields = QStringLiteral("K");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 3);
  TDataSource fonte;
  fonte.SetDataSet(&q);
  QStringList ditos;
  QObject::connect(&fonte, &TDataSource::dataSetChanged, [&] { ditos << QStringLiteral("dataset"); });
  QObject::connect(&fonte, &TDataSource::rowChanged, [&](int row, const QList<int>& fields) {
    ditos << QStringLiteral("changed %1:%2").arg(row).arg(q.Fields(fields.value(0))->FieldName());
  });
  q.Last();
  const TBookmark terceira = q.GetBookmark();
  e.erp.Connect()->ExecuteScript(QStringLiteral("UPDATE KESTO_VEN.TESTE_CAIXA SET QTD = 7 WHERE ID_CAIXA IN (1, 3);\nCOMMIT;\n"));
  q.RefreshRows();
  EXPECT_EQ(ditos, (QStringList{QStringLiteral("changed 0:K"), QStringLiteral("changed 2:K")}));
  EXPECT_EQ(q.GetBookmark(), terceira);
  EXPECT_EQ(q.ValueAt(0, 0).AsString(), QStringLiteral("1"));
  EXPECT_TRUE(q.ValueAt(1, 0).IsNull());
  // The number again, reckoned as a fraction that is whole.
  e.erp.Connect()->ExecuteScript(QStringLiteral("UPDATE KESTO_VEN.TESTE_CAIXA SET QTD = 9 WHERE ID_CAIXA = 3;\nCOMMIT;\n"));
  ditos.clear();
  q.RefreshRows();
  EXPECT_EQ(ditos, (QStringList{QStringLiteral("changed 2:K")}));
  EXPECT_EQ(q.ValueAt(2, 0).AsString(), QStringLiteral("3"));

  e.erp.Connect()->ExecuteScript(QStringLiteral(
      "UPDATE KESTO_VEN.TESTE_CAIXA SET QTD = CASE ID_CAIXA WHEN 1 THEN 8 ELSE NULL END;\nCOMMIT;\n"));
  ditos.clear();
  q.RefreshRows();
  EXPECT_TRUE(ditos.contains(QStringLiteral("dataset")));
  EXPECT_EQ(q.ValueAt(0, 0).AsString(), QStringLiteral("3"));
  EXPECT_EQ(q.ValueAt(2, 0).AsString(), QStringLiteral("3"));
}
