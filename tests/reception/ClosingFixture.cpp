/*
 * Loads the receptions to close, offers two outside parties that a closing can tell, and reads the
 * outcome back from the database. The ERP procedure enters the engine's routine registry at
 * start-up, while the integration rows that name it or the webhook are inserted by each test that
 * wants them. Results come back as text over a fresh connection, so a test compares what was
 * stored and not what a form still holds.
 */
#include "tests/reception/ClosingFixture.h"

#include <QDir>

#include "platform/engine/Routines.h"
#include "platform/rtl/Paths.h"

namespace receptiontest {

const char* const kProcedimentoErpExterno = "KESTO_MAT.PKG_ERP_EXTERNO.RECEPCAO_PRODUTO";

namespace {

// Registered during static initialisation, before any test body runs. The name it uses is a
// constant pointer, so it is already set by then.
engine::RoutineRegistrar erpExternoRegistrar([](engine::RoutineRegistry& r) {
  engine::RoutineDef d;
  d.name = QString::fromLatin1(kProcedimentoErpExterno);
  for (const char* p : {"P_CHAVE", "P_OPERACAO"}) {
    engine::RoutineParam rp;
    rp.name = QString::fromLatin1(p);
    d.params.push_back(rp);
  }
  // The arguments arrive in the order of the parameter loop above: a[0] is the key, a[1] the
  // operation, which lands in CODBAR.
  d.body = [](engine::Session& s, std::vector<Variant>& a) {
    s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, CHAVE, CODBAR, PROCESSO, DATA) "
                             "VALUES (KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, :CHAVE, :OPERACAO, 'ERP EXTERNO', SYSDATE)"),
              {{QStringLiteral("CHAVE"), a[0]}, {QStringLiteral("OPERACAO"), a[1]}});
    return Variant::Null();
  };
  r.Register(std::move(d));
});

}  // namespace

void ClosingTest::CarregaDados() {
  ReceptionTest::CarregaDados();
  QDir fixtures(testsupport::SourceDir() + QStringLiteral("/tests/fixtures/reception/encerramento"));
  // Sorting by name keeps the load order the same on each run.
  for (const QString& file : fixtures.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    erp.RunFixture(QStringLiteral("reception/encerramento/") + file);
}

void ClosingTest::TearDown() {
  // Undoes the two settings that tests of this class change, so that neither reaches the next
  // test.
  erp.db->SetRoutineFailure(QString::fromLatin1(kProcedimentoErpExterno), QString());
  LibrarySettings::Unset(QStringLiteral("webhook/read_timeout"));
  ReceptionTest::TearDown();
}

void ClosingTest::RegistraErpExterno() const {
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                      "VALUES (1, 'Totvs Protheus 12', 'https://erp.exemplo/rest')"));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
                      "STORED_PROCEDURE) VALUES (11, 1, 'RECEPCAOPRODUTO', '%1')")
           .arg(QString::fromLatin1(kProcedimentoErpExterno)));
}

void ClosingTest::RegistraWebhook(const QString& url) const {
  // Ids 2 and 21 stay apart from the ERP's 1 and 11, so one test can register both.
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                      "VALUES (2, 'QuorvaneWebhooks', '%1', 'integrador', 'segredo')")
           .arg(url.isEmpty() ? peer.Url() : url));
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
                      "STORED_PROCEDURE) VALUES (21, 2, 'RecebimentoProdutos', 'RecebimentoProdutos')"));
}

QStringList ClosingTest::Linhas(const QString& sql) const {
  engine::Result r = erp.Connect()->Execute(sql);
  QStringList linhas;
  for (const auto& row : r.rows) {
    QStringList cols;
    // A null is spelled out, so it can't be mistaken for an empty text.
    for (const Variant& v : row) cols << (v.IsNull() ? QStringLiteral("<null>") : v.AsString());
    linhas << cols.join(u'|');
  }
  return linhas;
}

QStringList ClosingTest::ChamadasErpExterno() const {
  return Linhas(QStringLiteral("SELECT CHAVE, CODBAR FROM KESTO.LOG_LEITURA_ETIQUETA WHERE PROCESSO = 'ERP EXTERNO' "
                               "ORDER BY ID_LOG_LEITURA_ETIQUETA"));
}

QString ClosingTest::Carimbos(int idRecepcao) const {
  // With no such reception the result is an empty string, since value(0) doesn't fail on an empty
  // list.
  return Linhas(QStringLiteral("SELECT TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI'), USUARIO_ENCERRAMENTO, "
                               "TO_CHAR(DATA_DESFAZ_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI'), USUARIO_DESFAZ_ENCERRAMENTO, IMPRESSO "
                               "FROM KESTO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = %1")
                    .arg(idRecepcao))
      .value(0);
}

}  // namespace receptiontest
