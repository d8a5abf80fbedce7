// An update object's save against another connection's work, on the file and
// on the server: a modify writes only what the record changed, each column
// while it still holds what was read, and a delete takes only a row that is as
// it was read. The other station is a second connection of its own, committing
// between the read and the save.
#include <gtest/gtest.h>

#include "platform/data/DBTables.h"
#include "support/ErpTestDatabase.h"
#include "support/PgTestServer.h"

using testsupport::ErpStorage;
using testsupport::ErpTestDatabase;

namespace {

const char* const kLinha = "TO_CHAR(TEXTO) || '|' || TO_CHAR(PESO) || '|' || TO_CHAR(DATA_PESAGEM, 'DD/MM/YYYY HH24:MI:SS')";

// One case: the row as stored first, what the other station commits after the
// record was read, what this station changes, whether its save goes through,
// and the row as stored at the end ("-" for none).
struct Caso {
  const char* nome;
  const char* inicial;  // TEXTO, PESO, DATA_PESAGEM as SQL values
  const char* outra;    // the other station's statement, "" for none
  const char* campo;    // the field this station changes, "" to edit and post without a change
  const char* valor;    // its new value as SQL (read back through a query), "NULL" to clear it
  bool grava;
  const char* final;
};

const Caso kCasos[] = {
    {"other column changed", "'A', 12.345, TO_DATE('06/05/2024 14:30:15', 'DD/MM/YYYY HH24:MI:SS')",
     "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1", "PESO", "13.1", true,
     "OUTRA|13.1|06/05/2024 14:30:15"},
    {"same column changed", "'A', 12.345, NULL", "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1",
     "TEXTO", "'MINHA'", false, "OUTRA|12.345|"},
    {"nobody else", "'A', 12.345, NULL", "", "TEXTO", "'MINHA'", true, "MINHA|12.345|"},
    {"Null as read, set", "NULL, NULL, NULL", "", "TEXTO", "'MINHA'", true, "MINHA||"},
    {"cleared", "'A', 0.3, NULL", "", "TEXTO", "NULL", true, "|.3|"},
    {"cleared by the other", "'A', 1, NULL", "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = NULL WHERE ID = 1", "TEXTO",
     "'MINHA'", false, "|1|"},
    {"Null filled by both", "NULL, 1, NULL", "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1", "TEXTO",
     "'MINHA'", false, "OUTRA|1|"},
    {"decimal as read", "'A', 0.3, NULL", "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1", "PESO",
     "0.7", true, "OUTRA|.7|"},
    {"decimal changed by the other", "'A', 12.345, NULL",
     "UPDATE KESTO_VEN.TESTE_GUARDA SET PESO = 12.346 WHERE ID = 1", "PESO", "20", false, "A|12.346|"},
    {"date as read", "'A', 1, TO_DATE('06/05/2024 14:30:15', 'DD/MM/YYYY HH24:MI:SS')",
     "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1", "DATA_PESAGEM",
     "TO_DATE('07/05/2024 08:00:01', 'DD/MM/YYYY HH24:MI:SS')", true, "OUTRA|1|07/05/2024 08:00:01"},
    {"date a second later", "'A', 1, TO_DATE('06/05/2024 14:30:15', 'DD/MM/YYYY HH24:MI:SS')",
     "UPDATE KESTO_VEN.TESTE_GUARDA SET DATA_PESAGEM = DATA_PESAGEM + 1 / 86400 WHERE ID = 1", "DATA_PESAGEM",
     "TO_DATE('07/05/2024 08:00:00', 'DD/MM/YYYY HH24:MI:SS')", false, "A|1|06/05/2024 14:30:16"},
    {"row deleted meanwhile", "'A', 1, NULL", "DELETE FROM KESTO_VEN.TESTE_GUARDA WHERE ID = 1", "TEXTO", "'MINHA'",
     false, "-"},
    {"nothing changed writes nothing", "'A', 1, NULL", "UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA' WHERE ID = 1",
     "", "", true, "OUTRA|1|"},
};

// Deletes: the other station's statement, whether the row goes.
struct CasoExclusao {
  const char* nome;
  const char* outra;
  bool exclui;
  const char* final;
};

const CasoExclusao kExclusoes[] = {
    {"unchanged", "", true, "-"},
    {"changed meanwhile", "UPDATE KESTO_VEN.TESTE_GUARDA SET PESO = 2 WHERE ID = 1", false, "A|2|"},
    {"Null filled meanwhile", "UPDATE KESTO_VEN.TESTE_GUARDA SET DATA_PESAGEM = SYSDATE - 1 WHERE ID = 1", false, ""},
    {"deleted meanwhile", "DELETE FROM KESTO_VEN.TESTE_GUARDA WHERE ID = 1", false, "-"},
};

class UpdateGuard : public ::testing::TestWithParam<ErpStorage> {
 protected:
  void SetUp() override {
    if (GetParam() == ErpStorage::Server) QV_REQUIRE_PG_SERVER();
    erp = std::make_unique<ErpTestDatabase>(GetParam());
    erp->Admin()->ExecuteScript(QStringLiteral(
        "CREATE TABLE KESTO_VEN.TESTE_GUARDA (ID NUMBER(9) NOT NULL, TEXTO VARCHAR2(20), PESO NUMBER(12,3),\n"
        "  DATA_PESAGEM DATE, CONSTRAINT PK_TESTE_GUARDA PRIMARY KEY (ID));\n"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON KESTO_VEN.TESTE_GUARDA TO KESTO_USER;\n"));
    db.SetDatabaseName(QStringLiteral("Data_Base"));
    db.SetHandle(erp->session.get());
    q.SQL.SetText(QStringLiteral("SELECT ID, TEXTO, PESO, DATA_PESAGEM FROM KESTO_VEN.TESTE_GUARDA ORDER BY ID"));
    q.CachedUpdates = true;
    upd.ModifySQL.SetText(QStringLiteral(
        "UPDATE KESTO_VEN.TESTE_GUARDA\n   SET TEXTO = :TEXTO, -- as typed\n       PESO = :PESO,\n"
        "       DATA_PESAGEM = :DATA_PESAGEM\n WHERE ID = :OLD_ID"));
    upd.DeleteSQL.SetText(QStringLiteral("DELETE FROM KESTO_VEN.TESTE_GUARDA WHERE ID = :OLD_ID"));
    q.SetUpdateObject(&upd);
    outra = erp->Connect();
  }
  void TearDown() override {
    q.Close();
    db.SetHandle(nullptr);
  }
  void Inicia(const char* valores) {
    erp->session->Execute(QStringLiteral("DELETE FROM KESTO_VEN.TESTE_GUARDA"));
    erp->session->Execute(
        QStringLiteral("INSERT INTO KESTO_VEN.TESTE_GUARDA (ID, TEXTO, PESO, DATA_PESAGEM) VALUES (1, %1)").arg(QLatin1String(valores)));
    q.Close();
    q.Open();
  }
  QString Guardado() {
    engine::Result r = outra->Execute(
        QStringLiteral("SELECT %1 FROM KESTO_VEN.TESTE_GUARDA WHERE ID = 1").arg(QLatin1String(kLinha)));
    return r.rows.empty() ? QStringLiteral("-") : r.rows[0][0].AsString();
  }
  // Whether the save went through; a refusal is the update object's conflict.
  bool Aplica() {
    try {
      db.ApplyUpdates({&q});
      return true;
    } catch (const EUpdateConflict&) {
      EXPECT_TRUE(q.UpdatesPending()) << "a refused save keeps its change to try again";
      return false;
    }
  }

  std::unique_ptr<ErpTestDatabase> erp;
  TDatabase db;
  TQuery q;
  TUpdateSQL upd;
  std::shared_ptr<engine::Session> outra;
};

TEST_P(UpdateGuard, AModifyWritesWhatChangedWhileItHoldsWhatWasRead) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    Inicia(c.inicial);
    if (*c.outra) outra->Execute(QString::fromUtf8(c.outra));
    q.Edit();
    if (*c.campo) {
      TField* f = q.FieldByName(QString::fromUtf8(c.campo));
      if (QByteArray(c.valor) == "NULL") {
        f->Clear();
      } else {
        engine::Result v = outra->Execute(QStringLiteral("SELECT %1 FROM DUAL").arg(QString::fromUtf8(c.valor)));
        f->SetValue(v.rows[0][0]);
      }
    } else {
      q.FieldByName(QStringLiteral("TEXTO"))->SetValue(q.FieldByName(QStringLiteral("TEXTO"))->Value());
    }
    q.Post();
    EXPECT_EQ(Aplica(), c.grava);
    EXPECT_EQ(Guardado(), QString::fromUtf8(c.final));
    q.CancelUpdates();
  }
}

TEST_P(UpdateGuard, ADeleteTakesOnlyTheRowAsItWasRead) {
  for (const CasoExclusao& c : kExclusoes) {
    SCOPED_TRACE(c.nome);
    Inicia("'A', 1, NULL");
    if (*c.outra) outra->Execute(QString::fromUtf8(c.outra));
    const QString antes = Guardado();
    q.Delete();
    EXPECT_EQ(Aplica(), c.exclui);
    EXPECT_EQ(Guardado(), *c.final ? QString::fromUtf8(c.final) : antes);
    q.CancelUpdates();
  }
}

// A refused record read again shows the row as stored, without its change;
// the other records stay as they were.
TEST_P(UpdateGuard, ARecordReadAgainShowsTheStoredRow) {
  Inicia("'A', 1, NULL");
  erp->session->Execute(QStringLiteral("INSERT INTO KESTO_VEN.TESTE_GUARDA (ID, TEXTO) VALUES (2, 'B')"));
  q.Close();
  q.Open();
  q.KeyFields = QStringLiteral("ID");
  outra->Execute(QStringLiteral("UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA', PESO = 5 WHERE ID = 1"));
  outra->Execute(QStringLiteral("UPDATE KESTO_VEN.TESTE_GUARDA SET TEXTO = 'OUTRA 2' WHERE ID = 2"));
  q.Edit();
  q.FieldByName(QStringLiteral("TEXTO"))->SetAsString(QStringLiteral("MINHA"));
  q.Post();
  EXPECT_FALSE(Aplica());
  q.CancelUpdates();
  ASSERT_TRUE(q.RefreshRecord());
  EXPECT_EQ(q.FieldByName(QStringLiteral("TEXTO"))->AsString(), QStringLiteral("OUTRA"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO"))->OldValue().AsInteger(), 5);
  EXPECT_FALSE(q.UpdatesPending());
  q.Next();
  EXPECT_EQ(q.FieldByName(QStringLiteral("TEXTO"))->AsString(), QStringLiteral("B")) << "only the current record";
  // Saved again on what it shows now, the change goes through.
  q.First();
  q.Edit();
  q.FieldByName(QStringLiteral("TEXTO"))->SetAsString(QStringLiteral("MINHA"));
  q.Post();
  EXPECT_TRUE(Aplica());
  EXPECT_EQ(Guardado(), QStringLiteral("MINHA|5|"));
  // A row gone from the statement leaves the dataset.
  outra->Execute(QStringLiteral("DELETE FROM KESTO_VEN.TESTE_GUARDA WHERE ID = 1"));
  EXPECT_FALSE(q.RefreshRecord());
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Storages, UpdateGuard, ::testing::Values(ErpStorage::File, ErpStorage::Server),
                         [](const auto& info) { return std::string(info.param == ErpStorage::Server ? "Server" : "File"); });

}  // namespace
