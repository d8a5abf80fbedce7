// The shared database, text and control routines, against a fresh ERP database
// adopted as "Data_Base".

#include <gtest/gtest.h>

#include <QBuffer>
#include <QScopeGuard>
#include <QSet>
#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>

#include "platform/ui/NumEdit.h"
#include "framework/U_KESTO.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "support/ErpTestDatabase.h"
#include "support/JobThread.h"
#include "support/PgTestServer.h"

namespace {

// Runs the shared routines against real rows and checks what they return and what they leave in
// the tables, read back through the engine session. The database routines called here take no
// connection argument: the fixture names its component Data_Base and gives it the session of erp,
// so on the test's own thread a routine and the test's queries share one connection and one
// transaction. Job threads get sessions of their own, which the threaded tests depend on. The
// plain tests further down need no database and cover station names, change detection, control
// locking and text handling.
class KestoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetDatabaseName("Data_Base");
    db.SetHandle(erp.session.get());
    // Entities 10 and 12 share a name and are both active, so a lookup by name meets two rows; 11
    // is the only inactive one. The company has no logo yet. Later expectations count on exactly
    // these rows.
    erp.RunScript(
        "INSERT INTO KESTO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Águas Claras Ltda');\n"
        "INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (10, 'Cliente Ativo', 1);\n"
        "INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (11, 'Cliente Inativo', 0);\n"
        "INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (12, 'Cliente Ativo', 1);\n");
  }
  // Takes the first cell without a check, so the query must return a row, as COUNT(*) does even on
  // an empty table. It reads through the shared session and therefore sees that connection's
  // uncommitted rows too.
  int Count(const QString& sql) const { return erp.session->Execute(sql).rows[0][0].AsInteger(); }

  // Declared before db so that it is destroyed after it: the component goes first, while the
  // session it was given still exists.
  testsupport::ErpTestDatabase erp;
  TDatabase db;
};

TEST_F(KestoTest, BuscaValorCampoKeepsTheConditionInsideItsParentheses) {
  EXPECT_EQ(BuscaValorCampo("KESTO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", 10).AsString(), "Cliente Ativo");
  // Entity 11 exists but has ATIVA = 0, so the extra condition removes it. Checking the type pins
  // the answer to a Null variant.
  EXPECT_EQ(BuscaValorCampo("KESTO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1", 11).Type(), VarType::Null);
  // "OR" in a condition must not open the key filter up.
  EXPECT_TRUE(BuscaValorCampo("KESTO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "ATIVA = 1 OR ID_ENTIDADE > 0", 99).IsNull());
  // Rows 10 and 12 both match this name and condition. A key that is not unique gives one row's
  // value instead of an error, here 10.
  EXPECT_EQ(BuscaValorCampo("KESTO_VEN.ENTIDADE", "ID_ENTIDADE", "NOME", "ATIVA = 1", "Cliente Ativo").AsInteger(), 10);
  EXPECT_TRUE(BuscaValorCampo("KESTO_VEN.ENTIDADE", "NOME", "ID_ENTIDADE", "", 404).IsNull());
}

TEST_F(KestoTest, CompanyUserConfigurationAndServerClock) {
  EXPECT_TRUE(RetornaConfiguracaoSistema("CALCULO_FATURAMENTO").IsNull()) << "no row";
  erp.RunScript("INSERT INTO KESTO.CONFIG_KESTO (ID_CONFIG_KESTO, CALCULO_FATURAMENTO) VALUES (1, 'METODO_C');");
  EXPECT_EQ(RetornaConfiguracaoSistema("CALCULO_FATURAMENTO").AsString(), "METODO_C");

  EXPECT_TRUE(RetornaEmpresaAtual().IsNull());
  // The current company is state of the database session, so it has to be set on the same session
  // the routine reads through.
  erp.session->Execute("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;");
  const Variant empresa = RetornaEmpresaAtual();
  EXPECT_EQ(empresa.Type(), VarType::Integer);
  EXPECT_EQ(empresa.AsInteger(), 1);

  EXPECT_EQ(RetornaUsuarioBanco(), "QUORVANE");
  // The name comes back in capitals, accented letters included, although it was stored in mixed
  // case.
  EXPECT_EQ(RetornaNomeEmpresa(1), "FRIGORÍFICO ÁGUAS CLARAS LTDA");
  // Zero and negative codes stand for all companies, while an unknown positive code such as 99
  // gives an empty text.
  EXPECT_EQ(RetornaNomeEmpresa(0), "<Todas>");
  EXPECT_EQ(RetornaNomeEmpresa(-3), "<Todas>");
  EXPECT_EQ(RetornaNomeEmpresa(99), "");

  const TDateTime now = EncodeDateTime(2024, 3, 15, 10, 30, 15, 0);
  // A fixed database clock lets the server date be compared with an exact value.
  erp.db->SetNow(now);
  EXPECT_DOUBLE_EQ(RetornaDataServidor(), now);
  EXPECT_EQ(EntidadeAtiva(10), 1);
  EXPECT_EQ(EntidadeAtiva(11), 0);
  // An entity that does not exist reads as 0, the same as an inactive one.
  EXPECT_EQ(EntidadeAtiva(404), 0);
}

TEST_F(KestoTest, CompanyLogoOrNothing) {
  // The logo is looked up for the session's current company, so this must come before the first
  // call.
  erp.session->Execute("BEGIN KESTO.PKG_KESTO.SET_EMPRESA(1); END;");
  EXPECT_TRUE(RetornaLogotipoEmpresa().isNull()) << "null column";
  QImage logo(24, 12, QImage::Format_RGB32);
  logo.fill(Qt::darkRed);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  auto setLogo = [&](const QByteArray& bytes) {
    erp.session->Execute("UPDATE KESTO_FIS.EMPRESA SET LOGOTIPO = :1 WHERE CODIGO_EMPRESA = 1",
                         {{"1", Variant::FromBytes(bytes)}});
  };
  setLogo(png);
  EXPECT_EQ(RetornaLogotipoEmpresa().size(), QSize(24, 12));
  // Bytes that cannot be decoded give a null image, just as an empty column does, and raise
  // nothing.
  setLogo("not a picture");
  EXPECT_TRUE(RetornaLogotipoEmpresa().isNull());
  // Without a session the logo routine answers with a null image, whereas ProximoValorSequence
  // raises an exception in the same state.
  db.SetHandle(nullptr);
  EXPECT_TRUE(RetornaLogotipoEmpresa().isNull()) << "no connection";
}

TEST_F(KestoTest, SequencesByTrimmedNameAndTheirOwnMessage) {
  // Both spellings must reach the same sequence: the padded name takes 1, so the plain one gets 2.
  EXPECT_EQ(ProximoValorSequence("  KESTO.SQ_LOG_LEITURA_ETIQUETA "), 1);
  EXPECT_EQ(ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA"), 2);
  try {
    ProximoValorSequence(" KESTO.SQ_NAO_EXISTE ");
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The message carries the name without the blanks it was passed with.
    EXPECT_EQ(e.Message(), "Sequence KESTO.SQ_NAO_EXISTE não existe!");
  }
  db.SetHandle(nullptr);
  EXPECT_THROW(ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA"), Exception);
}

// Another station holds a write lock while a recording's transaction takes
// its number. The file has one writer: the number waits past the busy
// timeout, the failure keeps the database's own words (the sequence is
// there), the clerk's text names what the write waited for, and nothing was
// handed out. A server locks rows: the number comes at once, and, as on
// Oracle, the rollback does not give it back.
TEST_F(KestoTest, ASequenceBehindAnotherStationsLockIsNoMissingSequence) {
  const bool servidor = erp.Storage() == testsupport::ErpStorage::Server;
  // The short timeout keeps the file case quick and gives a known lower bound for the measured
  // wait below.
  erp.db->SetBusyTimeout(150);
  // The guard puts the longer timeout back when the test's scope ends, also when an exception
  // leaves it.
  const auto restore = qScopeGuard([this] { erp.db->SetBusyTimeout(5000); });
  // A second session with its own transaction plays the other station. Its uncommitted update
  // keeps the lock until the rollback near the end of the test.
  auto outra = erp.Connect();
  outra->StartTransaction();
  outra->Execute("UPDATE KESTO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 11");
  // In a recording's transaction, as the reception takes its numbers.
  db.StartTransaction();
  const auto inicio = std::chrono::steady_clock::now();
  if (servidor) {
    EXPECT_EQ(ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA"), 1);
  } else {
    try {
      ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA");
      ADD_FAILURE() << "the other station holds the lock";
    } catch (const Exception& e) {
      // At least the 150 ms timeout must have passed, which shows that the call waited for the
      // lock and did not fail at once.
      EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(150)) << "it waited first";
      EXPECT_EQ(CodigoErroOracle(e.Message()), 54) << e.Message().toStdString();
      EXPECT_EQ(MensagemFalhaBanco(e.Message()),
                "Banco de dados ocupado por outra estação (KESTO.SQ_LOG_LEITURA_ETIQUETA).\rTente novamente.");
    }
  }
  db.Rollback();
  // This has to come before the next number is taken, because on file storage the other station's
  // lock would make that call fail again.
  outra->Rollback();
  // On the server the rolled back call had used up 1, so 2 follows. On the file nothing was handed
  // out and 1 is still the next number.
  EXPECT_EQ(ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA"), servidor ? 2 : 1);
}

// Only a lock wait changes its words; every other failure reads as it came.
TEST_F(KestoTest, TheClerksTextForADatabaseFailure) {
  // The code is the number after "ORA-", or 0 when the message has none. For code 54 the object
  // name is cut out of the parentheses, up to the colon, and a message without parentheses gives
  // the text without a name. The remaining rows must come back unchanged.
  const struct {
    const char* mensagem;
    int codigo;
    const char* texto;
  } casos[] = {
      {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired (KESTO_VEN.ITEM_RECEPCAO_PRODUTO: "
       "another connection holds the write lock)",
       54, "Banco de dados ocupado por outra estação (KESTO_VEN.ITEM_RECEPCAO_PRODUTO).\rTente novamente."},
      {"ORA-00054: resource busy and acquire with NOWAIT specified", 54,
       "Banco de dados ocupado por outra estação.\rTente novamente."},
      {"ORA-02289: sequence does not exist", 2289, "ORA-02289: sequence does not exist"},
      {"ORA-00001: unique constraint (KESTO_VEN.UK_X) violated", 1, "ORA-00001: unique constraint (KESTO_VEN.UK_X) violated"},
      {"Update failed", 0, "Update failed"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    EXPECT_EQ(CodigoErroOracle(QString::fromUtf8(c.mensagem)), c.codigo);
    EXPECT_EQ(MensagemFalhaBanco(QString::fromUtf8(c.mensagem)), QString::fromUtf8(c.texto));
  }
}

TEST_F(KestoTest, KeyListColumnFollowsTheVariantKind) {
  // The session's own formats must not matter: "." decimals and day/month dates.
  erp.session->Execute("BEGIN KESTO.SET_NLS_PARAMETERS; END;");
  const TDateTime dia = EncodeDateTime(2024, 3, 15, 14, 25, 0, 0);
  // The column field names the one column that must be filled; the other two must stay null. The
  // stored value is not read for refused kinds, nor for the date, which is compared with dia.
  const struct {
    const char* what;
    Variant value;
    const char* column;  // nullptr: refused
    Variant stored;
  } cases[] = {
      {"small integer", Variant::FromSmallint(7), "NUMERO", 7.0},
      {"integer", Variant(123456), "NUMERO", 123456.0},
      {"single", Variant::FromSingle(2.5f), "NUMERO", 2.5},
      {"double with decimals", Variant(1.75), "NUMERO", 1.75},
      {"currency", Variant::FromCurrency(10.25), "NUMERO", 10.25},
      {"byte", Variant::FromByte(200), "NUMERO", 200.0},
      {"date with time", Variant::FromDate(dia), "DATA", Variant::FromDate(dia)},
      {"single-byte string", Variant::FromAnsiString("LOTE-1"), "CARACTER", "LOTE-1"},
      {"Unicode string", Variant("Pedido nº 7"), "CARACTER", "Pedido nº 7"},
      {"Boolean", Variant(true), nullptr, {}},
      {"Null", Variant::Null(), nullptr, {}},
      {"Empty", Variant(), nullptr, {}},
      {"Int64", Variant(std::int64_t(5)), nullptr, {}},
      {"UInt64", Variant::FromUInt64(5), nullptr, {}},
      {"Word", Variant::FromWord(5), nullptr, {}},
      {"LongWord", Variant::FromLongWord(5), nullptr, {}},
      {"ShortInt", Variant::FromShortInt(5), nullptr, {}},
      {"OLE string", Variant::FromOleStr("x"), nullptr, {}},
  };
  // Raised before each use, so the first case gets key 101 and each case has a key to itself. The
  // clearing check after the loop relies on 101 holding a row.
  int key = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++key;
    if (!c.column) {
      try {
        InsereClausulaIn(key, c.value);
        ADD_FAILURE() << "accepted";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Tipo de dado inválido!");
      }
      // A refused value must leave no row behind, not even one with all three columns null.
      EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = %1").arg(key)), 0);
      continue;
    }
    InsereClausulaIn(key, c.value);
    const engine::Result r =
        erp.session->Execute(QString("SELECT NUMERO, DATA, CARACTER FROM KESTO.CLAUSULA_IN WHERE CHAVE = %1").arg(key));
    ASSERT_EQ(r.rows.size(), 1u);
    // Turns the column name into its position in the SELECT list: NUMERO 0, DATA 1, CARACTER 2.
    const int col = QString(c.column) == "NUMERO" ? 0 : QString(c.column) == "DATA" ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
      if (i != col) {
        EXPECT_TRUE(r.rows[0][size_t(i)].IsNull()) << "column " << i;
        continue;
      }
      if (col == 0) {
        EXPECT_DOUBLE_EQ(r.rows[0][0].AsDouble(), c.stored.AsDouble());
      } else if (col == 1) {
        // The time of day must survive as well: dia is 14:25, not midnight.
        EXPECT_DOUBLE_EQ(r.rows[0][1].AsDateTime(), dia);
      } else {
        EXPECT_EQ(r.rows[0][2].AsString(), c.stored.AsString());
      }
    }
  }
  // Clearing takes one key only, and neither routine commits.
  InsereClausulaIn(0, Variant(1));
  // Rows under one key add up, so key 0 now holds two values.
  InsereClausulaIn(0, Variant(2));
  LimpaClausulaIn(101);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 101"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0"), 2);
  // Inside the transaction key 0 goes from two rows to none and then to one. The rollback must
  // bring the two back; a commit in either routine would leave a different count.
  db.StartTransaction();
  LimpaClausulaIn(0);
  InsereClausulaIn(0, Variant(3));
  db.Rollback();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 0"), 2);
}

// A number read from the database goes into the key list as it was read: on
// the server a NUMBER past a double's digits is an exact decimal and keeps
// every digit; the file holds a double (its written limit).
class KeyListStorage : public ::testing::TestWithParam<testsupport::ErpStorage> {};

TEST_P(KeyListStorage, ANumberReadGoesInWithItsDigits) {
  const bool server = GetParam() == testsupport::ErpStorage::Server;
  // Stands before the database is built, since the next line already needs the server for that
  // storage.
  if (server) QV_REQUIRE_PG_SERVER();
  testsupport::ErpTestDatabase erp(GetParam());
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  db.SetHandle(erp.session.get());
  // The literal has 22 significant digits, more than a double can hold, so any passage through a
  // double would show in the text read back.
  auto q = NovaConsulta({"SELECT 12345678901234567890.12 N FROM DUAL"});
  q->Open();
  const Variant lido = q->FieldByName("N")->Value();
  EXPECT_EQ(lido.IsDecimal(), server);
  InsereClausulaIn(7, lido);
  // The inner count looks for the same literal in the key list, which shows that the stored value
  // still matches the number it came from, exact on the server and rounded on the file.
  const engine::Result r = erp.session->Execute(
      "SELECT TO_CHAR(NUMERO) T, DATA, CARACTER, (SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE NUMERO = "
      "12345678901234567890.12) N FROM KESTO.CLAUSULA_IN WHERE CHAVE = 7");
  ASSERT_EQ(r.rows.size(), 1u);
  // The file's text shows the 15 digits left of the double; the server's text is the literal
  // itself.
  EXPECT_EQ(r.rows[0][0].AsString(), server ? "12345678901234567890.12" : "1.23456789012346E+19");
  EXPECT_TRUE(r.rows[0][1].IsNull());
  EXPECT_TRUE(r.rows[0][2].IsNull());
  EXPECT_EQ(r.rows[0][3].AsInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Storages, KeyListStorage,
                         ::testing::Values(testsupport::ErpStorage::File, testsupport::ErpStorage::Server),
                         [](const auto& info) {
                           return std::string(info.param == testsupport::ErpStorage::Server ? "Server" : "File");
                         });

TEST(RetornaNomeEstacao, ClientNameOrComputerName) {
  // A usable client name is returned in capitals with its blanks kept, so " doca1 " gives " DOCA1
  // ". The computer name replaces it when the trimmed name is empty or as short as "ab", is
  // exactly "Console" or "MS Sans Serif", or contains "?" or "ÿ". The comparison respects case, so
  // "console" counts as a real name.
  const struct {
    const char* client;
    const char* expected;
  } cases[] = {
      {"balanca03", "BALANCA03"},        {"Console", "PC-RECEPCAO"},     {"MS Sans Serif", "PC-RECEPCAO"},
      {"console", "CONSOLE"},            {"ab", "PC-RECEPCAO"},          {"  ab  ", "PC-RECEPCAO"},
      {"", "PC-RECEPCAO"},               {"   ", "PC-RECEPCAO"},         {"term?nal", "PC-RECEPCAO"},
      {"estaçãoÿ1", "PC-RECEPCAO"},      {" doca1 ", " DOCA1 "},         {"abcd", "ABCD"},
      {"\tConsole ", "PC-RECEPCAO"},     {"estação", "ESTAÇÃO"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RetornaNomeEstacao(QString::fromUtf8(c.client), "pc-recepcao"), QString::fromUtf8(c.expected)) << c.client;
  // The real machine's name is not known here, so only its capitals can be checked.
  EXPECT_EQ(RetornaNomeEstacao(), RetornaNomeEstacao().toUpper());
  EXPECT_LE(RetornaNomeEstacao(QString(), QSysInfo::machineHostName().left(15)).size(), 15);
}

TEST_F(KestoTest, LayoutStampAndLabelReadLog) {
  erp.RunScript("INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO) VALUES (3, 'CAIXA');");
  const TDateTime now = EncodeDateTime(2024, 6, 1, 8, 0, 0, 0);
  erp.db->SetNow(now);
  // The component is registered as Data_Base, so its name is found whatever the case. An unknown
  // name raises an exception, as checked below.
  SetarDataUtilizacaoLayout("data_base", 3);
  EXPECT_DOUBLE_EQ(erp.session->Execute("SELECT DATA_UTILIZACAO FROM KESTO_VEN.LAYOUT_EXP").rows[0][0].AsDateTime(), now);
  EXPECT_THROW(SetarDataUtilizacaoLayout("Outra_Base", 3), Exception);

  // The log commits, and with it the connection's other pending work.
  db.StartTransaction();
  // This row is still uncommitted when the log is written and serves as the witness for the log's
  // commit.
  InsereClausulaIn(5, Variant(42));
  GravaLogLeituraEtiqueta("RECEPCAO=77", "0101234567890128", "DOCA1", TLogEtiquetaProcesso::RECEPCAO);
  GravaLogLeituraEtiqueta("RECEPCAO=77", "0101234567890135", "DOCA1", TLogEtiquetaProcesso::DEVOLUCAO);
  // The log's commit may already have ended the transaction, so the rollback is only tried when
  // one is open. The row of key 5 has to survive either way.
  if (db.InTransaction()) db.Rollback();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO.CLAUSULA_IN WHERE CHAVE = 5"), 1);
  const engine::Result r = erp.session->Execute(
      "SELECT ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, CHAVE, PROCESSO "
      "FROM KESTO.LOG_LEITURA_ETIQUETA ORDER BY ID_LOG_LEITURA_ETIQUETA");
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0][0].AsInteger(), 1);
  EXPECT_EQ(r.rows[0][1].AsString(), "QUORVANE");
  EXPECT_DOUBLE_EQ(r.rows[0][2].AsDateTime(), now);
  EXPECT_EQ(r.rows[0][3].AsString(), "DOCA1");
  EXPECT_EQ(r.rows[0][4].AsString(), "0101234567890128");
  EXPECT_EQ(r.rows[0][5].AsString(), "RECEPCAO=77");
  EXPECT_EQ(r.rows[0][6].AsString(), "RECEPCAO");
  EXPECT_EQ(r.rows[1][6].AsString(), "DEVOLUCAO");
  EXPECT_EQ(LogEtiquetaProcessoNome(TLogEtiquetaProcesso::EXPEDICAO), "EXPEDICAO");
}

// A label job's log commits on the job's own connection: the form's unsaved
// work stays the form's to save or undo, whenever the job's commit comes.
TEST_F(KestoTest, AJobsLabelReadLogCommitsOnlyTheJobsWork) {
  // The fixture's component was handed a session that was already open. The job needs a separate
  // one, and these parameters say how to connect.
  db.Params().SetText(QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3")
                          .arg(erp.FileName(), erp.user, erp.password));
  db.StartTransaction();
  db.Execute("INSERT INTO KESTO_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (20, 'Salvando', 1)");
  std::latch logging(1);
  // Kept only to compare identities after the job has ended; it is not used to reach the session.
  engine::Session* jobSession = nullptr;
  auto* job = TThread::Create<testsupport::JobThread>([&] {
    jobSession = TDatabase::Find("Data_Base")->Session().get();
    logging.count_down();
    GravaLogLeituraEtiqueta("RECEPCAO=77", "0101234567890128", "DOCA1", TLogEtiquetaProcesso::RECEPCAO);
  });
  // Waits until the job has its own session, so that the rollback meets the logging and not the
  // connecting.
  logging.wait();
  // Must come before WaitFor: on file storage the form's insert holds the only write lock, and the
  // job's write cannot get through until it is released.
  db.Rollback();  // the form gives its save up while the job logs
  job->WaitFor();
  // An exception inside the job does not reach the test by itself, so it is checked here.
  EXPECT_FALSE(job->FatalException());
  delete job;
  EXPECT_NE(jobSession, erp.session.get());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO_VEN.ENTIDADE WHERE ID_ENTIDADE = 20"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA WHERE CHAVE = 'RECEPCAO=77'"), 1);
}

TEST_F(KestoTest, RoutinesKeepNoStateAcrossJobThreads) {
  // Guards the set, which is not thread safe. The failure count is atomic and needs no lock.
  std::mutex m;
  QSet<int> values;
  std::atomic<int> failures{0};
  std::vector<std::thread> jobs;
  for (int t = 0; t < 4; ++t)
    jobs.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        try {
          const int v = int(ProximoValorSequence("KESTO.SQ_LOG_LEITURA_ETIQUETA"));
          // Even threads ask for entity 10 and expect 1, odd ones ask for 11 and expect 0. With t
          // = 3 the key is 11 and the expected value 1 - 1 = 0, so an answer meant for another
          // thread would show up.
          if (BuscaValorCampo("KESTO_VEN.ENTIDADE", "ATIVA", "ID_ENTIDADE", "", 10 + (t % 2)).AsInteger() != 1 - t % 2)
            ++failures;
          std::lock_guard lock(m);
          values.insert(v);
        } catch (...) {
          // An exception leaving a std::thread would end the whole process, so it is counted
          // instead.
          ++failures;
        }
      }
    });
  for (auto& j : jobs) j.join();
  EXPECT_EQ(failures.load(), 0);
  // Four threads with 25 numbers each make 100. The set drops duplicates, so this size proves that
  // no number was handed out twice.
  EXPECT_EQ(values.size(), 100);
}

TEST(DadosAlterados, OnlyARealChangeCounts) {
  EXPECT_FALSE(DadosAlterados(nullptr));
  TClientDataSet ds;
  ds.FieldDefs.Add("CODIGO", TFieldType::ftInteger);
  ds.FieldDefs.Add("NOME", TFieldType::ftString, 30);
  ds.FieldDefs.Add("FOTO", TFieldType::ftBlob);
  EXPECT_FALSE(DadosAlterados(&ds)) << "closed";
  ds.CreateDataSet();
  EXPECT_FALSE(DadosAlterados(&ds)) << "no record";
  ds.Insert();
  EXPECT_FALSE(DadosAlterados(&ds)) << "a new record with nothing in it";
  ds.FieldByName("NOME")->SetAsString("Picanha");
  EXPECT_TRUE(DadosAlterados(&ds));
  ds.Post();
  EXPECT_FALSE(DadosAlterados(&ds)) << "browsing";
  ds.Edit();
  ds.FieldByName("NOME")->SetAsString("Alcatra");
  EXPECT_TRUE(DadosAlterados(&ds));
  // The field has been written twice by now, yet the answer is no change: the current value is
  // compared with the one read, and having been written is not enough.
  ds.FieldByName("NOME")->SetAsString("Picanha");
  EXPECT_FALSE(DadosAlterados(&ds)) << "set back to what was read";
  ds.FieldByName("FOTO")->SetAsBytes("\x89PNG");
  EXPECT_TRUE(DadosAlterados(&ds)) << "a blob written";
  ds.Cancel();
}

// Locking reaches the tool-bar buttons too (they are speed buttons): a form
// that must stay closable enables its exit button itself.
TEST(HabilitaComponentes, LocksDataControlsAndCommandsAlike) {
  auto* form = TForm::Create<TForm>(nullptr);
  auto* panel = new TPanel(form, "Panel1");
  auto* toolbar = new TToolBar(form, "ToolBar1");
  auto* sair = new TToolButton(toolbar, "B_Sair", "&Sair");
  auto* edit = new TEdit(panel, "Edit1");
  auto* dbedit = new TDBEdit(panel, "DBEdit1");
  auto* memo = new TMemo(panel, "Memo1");
  auto* button = new TButton(panel, "Button1");
  auto* speed = new TSpeedButton(panel, "SpeedButton1");
  auto* radio = new TRadioGroup(panel, "RadioGroup1");
  auto* check = new TCheckBox(panel, "CheckBox1");
  auto* date = new TDateEdit(panel, "DateEdit1");
  auto* lookup = new TDBLookupComboBox(panel, "Lookup1");
  auto* grid = new TDBGrid(panel, "Grid1");
  auto* combo = new TComboBox(panel, "ComboBox1");
  auto* label = new TLabel(panel, "Label1", "Peso");
  // Nesting matters here: an edit inside a group inside a panel, a check box on a tab sheet and a
  // button in a frame show that the routine goes down through the containers.
  auto* group = new TGroupBox(panel, "GroupBox1");
  auto* nested = new TEdit(group, "Edit2");
  auto* pages = new TPageControl(form, "PageControl1");
  auto* sheet = new TTabSheet(pages, "TabSheet1", "Dados");
  auto* inPage = new TCheckBox(sheet, "CheckBox2");
  auto* numEdit = new TNumEdit(group);
  auto* frame = new TFrame(form, "F_Frame1");
  auto* inFrame = new TSpeedButton(frame, "btnEncerrarPallet");

  HabilitaComponentes(form, false);
  // Single-line edits are locked through ReadOnly and stay enabled, while the memo is disabled
  // like the buttons.
  for (TEdit* e : {edit, static_cast<TEdit*>(dbedit), nested}) {
    EXPECT_TRUE(e->ReadOnly()) << e->Name().toStdString();
    EXPECT_TRUE(e->Enabled()) << e->Name().toStdString();
  }
  for (TControl* c :
       std::initializer_list<TControl*>{sair, memo, button, speed, radio, check, date, lookup, grid, inPage, inFrame})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  EXPECT_FALSE(numEdit->isEnabled());
  // Containers must stay enabled, because in Qt a disabled parent disables its children and the
  // edits would go with it. The plain combo box is left alone too, unlike the lookup combo box.
  for (TControl* c : std::initializer_list<TControl*>{combo, label, group, panel, toolbar, pages, frame})
    EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();

  HabilitaComponentes(form, true);
  EXPECT_FALSE(edit->ReadOnly());
  EXPECT_FALSE(nested->ReadOnly());
  for (TControl* c :
       std::initializer_list<TControl*>{sair, memo, button, speed, radio, check, date, lookup, grid, inPage, inFrame})
    EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
  EXPECT_TRUE(numEdit->isEnabled());
  form->Free();
}

TEST(TextRoutines, Cases) {
  // Replaced text is not searched again, or "a" to "aa" would never end; "aaa" gives six letters.
  // An empty search text changes nothing, and upper and lower case are told apart.
  const struct {
    const char *text, *oldText, *newText, *expected;
  } replace[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"ORDER BY :campo", ":campo", "NOME", "ORDER BY NOME"},
      {"abc", "", "x", "abc"},
      {"abc", "z", "x", "abc"},
      {"Abc abc", "a", "o", "Abc obc"},
      {"", "a", "b", ""},
      {"xyxy", "xy", "", ""},
  };
  for (const auto& c : replace) EXPECT_EQ(SubstituiTexto(c.text, c.oldText, c.newText), c.expected) << c.text;

  // Each line is trimmed and the lines are joined with one blank. An empty line still counts,
  // which is why "um" and "dois" end up two blanks apart.
  const struct {
    const char *text, *expected;
  } join[] = {
      {" a \r\nb ", "a b"}, {"a", "a"}, {"", ""}, {"  um\n\n  dois  \rtres", "um  dois tres"}, {"\tx\t", "x"},
  };
  for (const auto& c : join) EXPECT_EQ(JuntaLinhasTexto(c.text), c.expected) << c.text;

  EXPECT_EQ(EscolheValor(true, "sim", "não").AsString(), "sim");
  EXPECT_EQ(EscolheValor(false, "sim", "não").AsString(), "não");
  // The condition may also be a number in a Variant: 1 chooses the first value and 0 the second.
  EXPECT_EQ(EscolheValor(Variant(1), 10, 20).AsInteger(), 10);
  EXPECT_EQ(EscolheValor(Variant(0), 10, 20).AsInteger(), 20);

  // Four digits make one UTF-16 unit, low byte first: "4100" is 0x0041, the letter A. An
  // incomplete last group is dropped, and decoding stops at the first group that is not
  // hexadecimal, so the "4200" after "zz00" is not read.
  const struct {
    const char* hex;
    QString expected;
  } hex[] = {
      {"41004200", "AB"},
      {"410", ""},
      {"4100420", "A"},
      {"e900ac20", QString::fromUtf8("é€")},
      {"E900AC20", QString::fromUtf8("é€")},
      {"4100zz004200", "A"},
      {"", ""},
  };
  for (const auto& c : hex) EXPECT_EQ(HexParaUnicode(c.hex), c.expected) << c.hex;
}

TEST_F(KestoTest, SubstituiTextoSQLWritesEachLineInPlace) {
  TQuery q;
  q.SQL.Add("SELECT NOME FROM KESTO_VEN.ENTIDADE");
  q.SQL.Add("WHERE ATIVA = :ATIVA");
  q.SQL.Add("/* Clausula ORDER BY */");
  SubstituiTextoSQL(q, ":ATIVA", "1");
  EXPECT_EQ(q.SQL.Lines(), (QStringList{"SELECT NOME FROM KESTO_VEN.ENTIDADE", "WHERE ATIVA = 1", "/* Clausula ORDER BY */"}));
  q.Open();
  // Entities 10 and 12 are the active ones, so the rewritten text also runs as valid SQL.
  EXPECT_EQ(q.RecordCount(), 2);
}

}  // namespace
