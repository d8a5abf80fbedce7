// The outside-ERP hook: the registry checks, the block it runs on "Data_Base"
// with the registered procedure, and every failure shown as an information
// message through the dialog service.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "IntegrationFixture.h"
#include "integration/IntegracaoProtheus.h"
#include "platform/engine/Routines.h"
#include "platform/ui/DialogService.h"

namespace {

// The outside ERP's procedures: each call is recorded, and a row is written on
// the caller's session (in a table every connection sees) so a test can see
// whose transaction it joined.
std::mutex chamadasMutex;
// Global because the routine bodies are registered before any Hook exists. Access goes through
// chamadasMutex, and each new Hook empties the list.
std::vector<std::vector<Variant>> chamadas;

// Builds a routine with the given name and parameter names. Its body first records the arguments
// as they arrived, then inserts a row whose CHAVE is the first argument, so a routine built here
// needs at least one parameter.
engine::RoutineDef Procedimento(const char* nome, std::vector<const char*> params) {
  engine::RoutineDef d;
  d.name = QString::fromLatin1(nome);
  for (const char* p : params) {
    engine::RoutineParam rp;
    rp.name = QString::fromLatin1(p);
    d.params.push_back(rp);
  }
  d.body = [](engine::Session& s, std::vector<Variant>& args) {
    {
      // The lock covers only the recording and is released before the SQL runs.
      std::lock_guard lock(chamadasMutex);
      chamadas.push_back(args);
    }
    s.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, CHAVE) "
                             "VALUES (KESTO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, :K)"),
              {{QStringLiteral("K"), args[0]}});
    return Variant::Null();
  };
  return d;
}

// Being a namespace-scope object, this hands over its registration function during static
// initialization, ahead of the tests. Only the reclassification routine takes a third parameter.
engine::RoutineRegistrar registrar([](engine::RoutineRegistry& r) {
  r.Register(Procedimento("KESTO_MAT.PKG_PROTHEUS_TESTE.RECEPCAO_PRODUTO", {"P_CHAVE", "P_OPERACAO"}));
  r.Register(Procedimento("KESTO_MAT.PKG_PROTHEUS_TESTE.RECLASSIFICACAO", {"P_CHAVE", "P_OPERACAO", "P_COMPLEMENTO"}));
});

// Matches the registered name, since the tests also use it to pick the routine that is made to
// fail.
const QString kRecepcao = QStringLiteral("KESTO_MAT.PKG_PROTHEUS_TESTE.RECEPCAO_PRODUTO");

// One per test: the fixture's database plus a script that answers the dialogs. The constructor
// drops the calls recorded by earlier tests, so counts start from zero.
struct Hook : integrationtest::ErpComDataBase {
  ui::UiScript script;
  Hook() {
    std::lock_guard lock(chamadasMutex);
    chamadas.clear();
  }
  // The outside ERP with the reception resource naming `procedimento`.
  void Protheus(const QString& procedimento = kRecepcao) const {
    Api(1, QStringLiteral("Totvs Protheus 12"), QStringLiteral("https://erp.exemplo/rest"));
    // The second argument ties the resource to API 1, registered on the line above.
    Recurso(11, 1, QStringLiteral("RECEPCAOPRODUTO"), procedimento);
  }
  // Returns a copy taken under the lock, so callers can read it freely. A NULL argument becomes
  // the text <null>, which lets a test tell it apart from an empty string.
  std::vector<QStringList> Chamadas() const {
    std::lock_guard lock(chamadasMutex);
    std::vector<QStringList> out;
    for (const auto& args : chamadas) {
      QStringList l;
      for (const Variant& v : args) l << (v.IsNull() ? QStringLiteral("<null>") : v.AsString());
      out.push_back(l);
    }
    return out;
  }
  // Has to be called before the hook runs, because the hook's message is answered from the script
  // while the call is in progress.
  void EsperaInformacao(const QString& texto) {
    script.ExpectMessage(mrOk).Text(texto).Title(QStringLiteral(".:: Informação ::.")).Icon(ui::MsgIcon::Information);
  }
  // Fails the test with whatever the script noted as wrong. Tests that use a Hook call it last,
  // when all dialogs have been through.
  void SemProblemas() const { EXPECT_TRUE(script.Problems().isEmpty()) << script.Problems().join(u'\n').toStdString(); }
};

// The rows add up as the test goes: a Protheus API without a URL is not enough, and neither is a
// URL on some other API.
TEST(HookProtheus, ActiveOnlyWithAProtheusApiThatHasAUrl) {
  Hook h;
  EXPECT_FALSE(ExisteIntegracaoProtheus());
  h.Api(1, QStringLiteral("Protheus"), QString());
  EXPECT_FALSE(ExisteIntegracaoProtheus());
  h.Api(2, QStringLiteral("QuorvaneWebhooks"), QStringLiteral("http://x"));
  EXPECT_FALSE(ExisteIntegracaoProtheus());
  // The match ignores case and accepts the word inside a longer name.
  h.Api(3, QStringLiteral("totvs protheus"), QStringLiteral("http://y"));
  EXPECT_TRUE(ExisteIntegracaoProtheus());
  h.SemProblemas();
}

TEST(HookProtheus, CallsTheRegisteredProcedureInTheCallersTransaction) {
  Hook h;
  h.Protheus();
  // Operation codes 0, 1 and 2 become the letters I, U and D; 7 stands for a code outside that
  // range, which gives the procedure no letter.
  const struct {
    int operacao;
    const char* letra;
  } casos[] = {{0, "I"}, {1, "U"}, {2, "D"}, {7, "<null>"}};  // '' is NULL in Oracle
  for (const auto& c : casos) EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("501"), c.operacao));
  // A local snapshot that hides the global of the same name, so the checks below need no lock.
  const auto chamadas = h.Chamadas();
  ASSERT_EQ(chamadas.size(), std::size(casos));
  for (std::size_t i = 0; i < chamadas.size(); ++i)
    EXPECT_EQ(chamadas[i], QStringList({QStringLiteral("501"), QString::fromLatin1(casos[i].letra)}));

  // No commit of its own: the procedure's work goes with the caller's rollback.
  h.base.StartTransaction();
  // True says only that the procedure ran; whether its work is kept is up to the caller's
  // transaction.
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("502"), 0));
  h.base.Rollback();
  // Four rows with 501, one for each case of the loop, which ran outside the transaction. A 502
  // here would mean the hook had committed by itself.
  EXPECT_EQ(h.Linhas(QStringLiteral("SELECT CHAVE FROM KESTO.LOG_LEITURA_ETIQUETA ORDER BY 1")),
            QStringList({QStringLiteral("501"), QStringLiteral("501"), QStringLiteral("501"), QStringLiteral("501")}));
  h.SemProblemas();
}

TEST(HookProtheus, AKeyWithQuotesReachesTheProcedureAsText) {
  Hook h;
  h.Protheus();
  // The procedure name is in lower case on purpose: it still reaches the routine registered in
  // upper case.
  h.Recurso(12, 1, QStringLiteral("RECLASSIFICACAO"), QStringLiteral("kesto_mat.pkg_protheus_teste.reclassificacao"));
  // Pasted into the block as it is, the first quote would end the literal and the DELETE would run
  // as a statement. The count of 2 below, one row for each call, shows that it stayed text.
  const QString chave = QStringLiteral("1'); DELETE FROM KESTO.LOG_LEITURA_ETIQUETA; --");
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, chave, 0, QStringLiteral("ignorado")));
  EXPECT_TRUE(ExecutaIntegracaoProtheus(riRECLASSIFICACAO, QStringLiteral("O'Brien"), 1, QStringLiteral("d'água")));
  const auto chamadas = h.Chamadas();
  ASSERT_EQ(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[0], QStringList({chave, QStringLiteral("I")}));  // no third text but for reclassification
  EXPECT_EQ(chamadas[1], QStringList({QStringLiteral("O'Brien"), QStringLiteral("U"), QStringLiteral("d'água")}));
  EXPECT_EQ(h.Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")),
            QStringList{QStringLiteral("2")});
  // Every quote is doubled and the whole is wrapped in quotes: the single one after a becomes two,
  // and the pair after b becomes four.
  EXPECT_EQ(LiteralTextoSql(QStringLiteral("a'b''c")), QStringLiteral("'a''b''''c'"));
  h.SemProblemas();
}

TEST(HookProtheus, AMissingResourceIsShownAndAnswersFalse) {
  Hook h;
  h.Api(1, QStringLiteral("Protheus"), QStringLiteral("https://erp.exemplo/rest"));
  // Only the case differs from RECEPCAOPRODUTO, and that is enough for the hook not to find it.
  h.Recurso(11, 1, QStringLiteral("recepcaoproduto"), kRecepcao);  // the hook takes the registry's case as it is
  h.EsperaInformacao(
      QStringLiteral("Recurso (RECEPCAOPRODUTO) não lozalizado no Console de Integração. Por favor verifique."));
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("501"), 0));
  EXPECT_TRUE(h.Chamadas().empty());
  // Unlike the hook, this lookup ignores case in both names, and as the next check shows, part of
  // the API's name is enough.
  EXPECT_TRUE(RecursoIntegracaoHabilitado(QStringLiteral("PROTHEUS"), QStringLiteral("RecepcaoProduto")));
  EXPECT_TRUE(RecursoIntegracaoHabilitado(QStringLiteral("prot"), QStringLiteral("RECEPCAOPRODUTO")));
  EXPECT_FALSE(RecursoIntegracaoHabilitado(QStringLiteral("Protheus"), QStringLiteral("ABATE")));
  EXPECT_FALSE(RecursoIntegracaoHabilitado(QStringLiteral("Webhooks"), QStringLiteral("RECEPCAOPRODUTO")));
  EXPECT_FALSE(RecursoIntegracaoHabilitado(QString(), QStringLiteral("RECEPCAOPRODUTO")));
  h.SemProblemas();
}

TEST(HookProtheus, AFailingProcedureIsShownAndAnswersFalse) {
  Hook h;
  h.Protheus();
  h.erp.db->SetRoutineFailure(kRecepcao, QStringLiteral("ORA-20001: Recepção 501 sem nota no Protheus"));
  // Answers whatever message comes, because the test checks only that the database's text is
  // contained in it, not the full wording.
  h.script.OnMessage([](const ui::ShownItem&) { return int(mrOk); });
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("501"), 0));
  // Stops here unless there is exactly one message, since the next lines index the first.
  ASSERT_EQ(h.script.Messages().size(), 1);
  EXPECT_TRUE(h.script.Messages()[0].contains(QStringLiteral("Recepção 501 sem nota no Protheus")))
      << h.script.Messages()[0].toStdString();
  EXPECT_EQ(h.script.Shown()[0].icon, ui::MsgIcon::Information);
  h.erp.db->SetRoutineFailure(kRecepcao, QString());
  h.SemProblemas();
}

// A valid name has two or three parts separated by dots. Each part starts with a letter, and $, #
// and digits may follow; quotes, spaces, parentheses and line breaks are refused.
TEST(HookProtheus, OnlyAPlainRoutineNameFromTheRegistryRuns) {
  const struct {
    const char* nome;
    bool valido;
  } nomes[] = {
      {"KESTO_MAT.PKG_PROTHEUS.RECEPCAO", true},
      {"kesto_mat.integra_recepcao", true},
      {"KESTO$X.P#1", true},
      {"INTEGRA_RECEPCAO", false},  // not schema-qualified
      {"A.B.C.D", false},
      {"KESTO_MAT.P(1)", false},
      {"KESTO_MAT.P; DELETE FROM KESTO.LOG_LEITURA_ETIQUETA", false},
      {"\"KESTO_MAT\".\"P\"", false},
      {"KESTO_MAT.P--", false},
      {"KESTO_MAT..P", false},
      {"1KESTO.P", false},
      {"KESTO.P\nX", false},
      {"", false},
  };
  for (const auto& n : nomes) EXPECT_EQ(NomeRotinaIntegracaoValido(QString::fromUtf8(n.nome)), n.valido) << n.nome;

  Hook h;
  // A row for the DELETE in the procedure name below to remove. The count must still be 1 after
  // the call, which also rules out an insert by the procedure.
  h.erp.session->Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA) VALUES (1000)"));
  h.Protheus(QStringLiteral("KESTO_MAT.PKG_PROTHEUS_TESTE.RECEPCAO_PRODUTO('x','I'); DELETE FROM KESTO.LOG_LEITURA_ETIQUETA; --"));
  h.EsperaInformacao(QStringLiteral(
      "O procedimento (KESTO_MAT.PKG_PROTHEUS_TESTE.RECEPCAO_PRODUTO('x','I'); DELETE FROM KESTO.LOG_LEITURA_ETIQUETA; --) do "
      "recurso (RECEPCAOPRODUTO) no Console de Integração não é um nome de rotina válido. Por favor verifique."));
  // The name is refused before anything is called, so no call is recorded.
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("501"), 0));
  EXPECT_TRUE(h.Chamadas().empty());
  EXPECT_EQ(h.Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")), QStringList{QStringLiteral("1")});

  // A plain name that the database does not know fails as the database says.
  h.erp.session->Execute(QStringLiteral(
      "UPDATE KESTO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'KESTO_MAT.PKG_PROTHEUS_TESTE.NAO_EXISTE'"));
  // This name passes the format check and fails only when the database looks for it, so the
  // message is the database's own and is accepted with any text.
  h.script.OnMessage([](const ui::ShownItem&) { return int(mrOk); });
  EXPECT_FALSE(ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, QStringLiteral("501"), 0));
  // Two in total: the refused name from before and the unknown routine now.
  EXPECT_EQ(h.script.Messages().size(), 2);
  h.SemProblemas();
}

TEST(HookProtheus, ResourceNamesDropThePrefix) {
  EXPECT_EQ(NomeRecursoIntegracao(riGRUPO), QStringLiteral("GRUPO"));
  EXPECT_EQ(NomeRecursoIntegracao(riRECLASSIFICACAO), QStringLiteral("RECLASSIFICACAO"));
  EXPECT_EQ(NomeRecursoIntegracao(riRECEPCAOPRODUTO), QStringLiteral("RECEPCAOPRODUTO"));
  // 14 is cast in as a value without a resource name, and the answer is an empty string instead of
  // an error.
  EXPECT_EQ(NomeRecursoIntegracao(static_cast<TRecursoIntegracaoProtheus>(14)), QString());
}

}  // namespace
