// The reception notification against a real HTTP server on 127.0.0.1: the
// request it sends, what it answers for each kind of reply, the integration log
// rows and the resource's pointer, and its own database connection.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "integration/WebhooksApiConn.h"
#include "integration/WebhooksApiRecebimentoProdutos.h"
#include "platform/rtl/DateUtils.h"
#include "support/HttpTestPeer.h"
#include "IntegrationFixture.h"

using testsupport::HttpTestPeer;
using testsupport::ScriptedReply;

namespace {

// Registro stores the user name with two blanks before it and the password with one blank after
// it. The request must carry both without the blanks, and SemCredenciais searches for both in what
// a notification leaves behind.
const QString kUsuario = QStringLiteral("integrador.quorvane");
const QString kSenha = QStringLiteral("S3gr3d0-API");
// The whole body expected for reception 501, compared as one string, so key order, spacing and
// number format all count. Its values come from the reception fixture: a change there has to be
// made here too. The undo test derives its "delete" document from this text.
const char* const kDocumentoInsert =
    R"({"documento":"RecebimentoProdutos","operacao":"insert","id_integracao":501,"dados":{"codigo_empresa":1,)"
    R"("id_recebimento":501,"tipo_recepcao":"E","tipo_documento":"R","documento":"Nº 77","serie":"1",)"
    R"("cnpj":"12.345.678/0001-90","data":"2024-03-15 00:00:00","itens":[{"codigo_produto":"0500","quantidade":5,)"
    R"("peso":7.5},{"codigo_produto":"1001","quantidade":22,"peso":22.445}]}})";
// Expected when the reply has no usable status: JSON with other keys, or a body that isn't JSON
// even if it holds the words status and message. A status found only inside a nested object gives
// the raw reply instead, as StatusSoDentroDeOutroObjeto shows.
const char* const kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Quorvane ERP! Campos esperados: status e message, por favor verifique!";
// The column order here is the order in which RequestResultLogAndPointer builds its expected row,
// so the two change together. JSON_ENVIO is left out and checked with a query of its own.
const QString kLog = QStringLiteral(
    "SELECT ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_RETORNO, MENSAGEM_RETORNO, "
    "RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO FROM KESTO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG");

// The base class opens the database before the peer starts and closes it after the peer is gone.
// Registry rows are not inserted here: a test that wants them calls Registro, or Api and Recurso,
// before it posts.
struct Notificacao : integrationtest::ErpComDataBase {
  HttpTestPeer peer;
  Notificacao() {
    erp.RunFixture(QStringLiteral("integration/recepcao.sql"));
    // Freezes the time that log rows and the pointer record, so tests can expect exactly
    // 18/03/2024 09:30:15. The clock is shared by the whole process, hence the Reset in the
    // destructor.
    Clock::Set(EncodeDateTime(2024, 3, 18, 9, 30, 15, 0));
  }
  ~Notificacao() { Clock::Reset(); }
  // The plant's webhook API with its reception resource.
  void Registro(const QString& url, const QString& servico = QStringLiteral("RecebimentoProdutos")) const {
    // The blanks around the credentials are part of the test: the request is expected to carry the
    // trimmed values.
    Api(1, QStringLiteral("QuorvaneWebhooks"), url, QStringLiteral("  ") + kUsuario, kSenha + QStringLiteral(" "));
    Recurso(11, 1, QStringLiteral("RecebimentoProdutos"), servico);
  }
  // Each call uses a new TRecebimentoProdutos, so a test that posts twice carries nothing over
  // except what is in the database. The second argument stays "N" here;
  // MissingReceptionOrBoxesSendNothing passes "S" there to ask for a return reception.
  QString Post(const QString& id = QStringLiteral("501"), const QString& operacao = QStringLiteral("I")) const {
    return TRecebimentoProdutos().Post_RecebimentoProdutos(id, QStringLiteral("N"), operacao, QStringLiteral("N"));
  }
  QStringList Log() const { return Linhas(kLog); }
  // Gives an empty string when resource 11 has no row, because value(0) of an empty list is a
  // default QString. A row whose two columns are still null reads "<null>|<null>", so the two
  // situations can be told apart.
  QString Ponteiro() const {
    return Linhas(QStringLiteral("SELECT PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM FROM KESTO_MAT.INTEGRACAO_RECURSO "
                                 "WHERE ID_INTEGRACAO_RECURSO = 11"))
        .value(0);
  }
  // Nothing the notification recorded may hold the API's credentials.
  void SemCredenciais(const QString& resultado) const {
    // SELECT * takes in each column of the log, the sent document and the stored reply among them,
    // so a column added later is searched as well.
    const QString tudo = resultado + Linhas(QStringLiteral("SELECT * FROM KESTO_MAT.INTEGRACAO_LOG")).join(u'\n');
    EXPECT_FALSE(tudo.contains(kSenha)) << tudo.toStdString();
    EXPECT_FALSE(tudo.contains(kUsuario)) << tudo.toStdString();
  }
};

// Chooses which registry rows the parameterised test inserts before it posts. Outside Notificacao
// the name means this enum; n.Registro is the method that inserts the usual pair of rows.
enum class Registro { Padrao, SemApi, SemRecurso, UrlVazia, NomeMaisLongo, UrlComBarra, ServicoProprio, PortaFechada };

// One scenario and all it should leave behind. The texts are UTF-8 and go through
// QString::fromUtf8 before they are compared. The path comes last because it has a default, so a
// row names it only when it differs.
struct Caso {
  const char* nome;
  Registro registro;
  // Also sets the number of requests expected at the peer: one with a reply, zero without.
  std::optional<ScriptedReply> resposta;  // none: the server is not asked
  const char* resultado;
  const char* situacao;         // nullptr: no log row
  const char* jsonRetorno;      // of the log row
  const char* mensagemRetorno;  // of the log row
  // Has three meanings: "" expects no resource row at all, "<null>" a row that was not written,
  // and other text is expected after the frozen time, as in "18/03/2024 09:30:15|Integração OK".
  const char* ponteiro;         // the resource's last message afterwards ("<null>": untouched)
  const char* caminho = "/RecebimentoProdutos";
};

// GoogleTest finds this overload by the argument's namespace and prints the case name on a
// failure; without it the struct would show as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// The body reports success, so if the client did wait for it the result would be "OK" and the case
// would fail. It passes only when the read timeout ends the wait first.
ScriptedReply Lenta() { return ScriptedReply(200, R"({"status":"OK","message":"tarde"})").Delayed(std::chrono::seconds(20)); }

// These hold a real CR LF, as the result and MENSAGEM_RETORNO do. In JSON_RETORNO the same text
// sits inside a JSON string, so the raw literals in the table show it as the escapes \r\n.
const char* const kRecusada = "Socket Error # 10061\r\nConnection refused.";
const char* const kEsgotada = "Socket Error # 10060\r\nConnection timed out.";

// The status in the body outranks the HTTP code: a 200 with "ERRO" is logged as pending. A
// top-level "mensagem" is stored as "message" while a nested one keeps its name. A 403 with a
// blank body is replaced by an error document, but the text of a 500 is kept as it came. With no
// API, no resource or an empty URL the answer is "OK" and nothing is logged.
const Caso kCasos[] = {
    {"StatusOk", Registro::Padrao, ScriptedReply(200, R"({"status":"OK","message":"Recebido"})"), "OK",
     "Integração Concluida", R"({"status":"OK","message":"Recebido"})", R"({"status":"OK","message":"Recebido"})",
     "Integração OK"},
    {"StatusErroComMessage", Registro::Padrao,
     ScriptedReply(200, R"({"status":"ERRO","message":"Produto 0500 sem cadastro"})"), "Produto 0500 sem cadastro",
     "Integração Pendente (Cliente)", R"({"status":"ERRO","message":"Produto 0500 sem cadastro"})",
     "Produto 0500 sem cadastro", "Integração com pendências"},
    {"StatusErroComMensagem", Registro::Padrao,
     ScriptedReply(200, R"({"status":"ERRO","mensagem":"Nota não encontrada","detalhe":{"mensagem":1}})"),
     "Nota não encontrada", "Integração Pendente (Cliente)",
     R"({"status":"ERRO","message":"Nota não encontrada","detalhe":{"mensagem":1}})", "Nota não encontrada",
     "Integração com pendências"},
    {"SemStatus", Registro::Padrao, ScriptedReply(200, R"({"resultado":"gravado","message":"ok"})"), kForaDoPadrao,
     "Integração Pendente (Cliente)", R"({"resultado":"gravado","message":"ok"})", kForaDoPadrao,
     "Integração com pendências"},
    {"StatusSoDentroDeOutroObjeto", Registro::Padrao,
     ScriptedReply(200, R"({"dados":{"status":"OK"},"message":"ok"})"), R"({"dados":{"status":"OK"},"message":"ok"})",
     "Integração Pendente (Cliente)", R"({"dados":{"status":"OK"},"message":"ok"})",
     R"({"dados":{"status":"OK"},"message":"ok"})", "Integração com pendências"},
    {"Proibido403SemCorpo", Registro::Padrao, ScriptedReply(403, "  ", "text/plain"),
     R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})", "Integração Pendente (Cliente)",
     R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})",
     R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})", "Integração com pendências"},
    {"ErroDoServidor500", Registro::Padrao, ScriptedReply(500, "Falha ao gravar o recebimento", "text/plain"),
     "Falha ao gravar o recebimento", "Integração Pendente (Servidor)", "Falha ao gravar o recebimento",
     "Falha ao gravar o recebimento", "Integração com pendências"},
    {"CorpoQueNaoEJson", Registro::Padrao, ScriptedReply(200, "<html>status: OK; message: recebido</html>", "text/html"),
     kForaDoPadrao, "Integração Pendente (Cliente)", "<html>status: OK; message: recebido</html>", kForaDoPadrao,
     "Integração com pendências"},
    {"RespostaLentaAlemDoLimite", Registro::Padrao, Lenta(), kEsgotada, "Integração Pendente (Cliente)",
     R"({"errorCode":"404","status":"Erro","message":"Socket Error # 10060\r\nConnection timed out."})", kEsgotada,
     "Integração com pendências"},
    {"PortaFechada", Registro::PortaFechada, std::nullopt, kRecusada, "Conexão Recusada (Servidor não está online)",
     R"({"errorCode":"404","status":"Erro","message":"Socket Error # 10061\r\nConnection refused."})", kRecusada,
     "Não Houve Integração"},
    {"UrlVazia", Registro::UrlVazia, std::nullopt, "OK", nullptr, nullptr, nullptr, "<null>"},
    {"ApiSoComNomeMaisLongo", Registro::NomeMaisLongo, std::nullopt,
     R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})", nullptr, nullptr, nullptr, "<null>"},
    {"SemApi", Registro::SemApi, std::nullopt, "OK", nullptr, nullptr, nullptr, ""},
    {"ApiSemRecurso", Registro::SemRecurso, std::nullopt, "OK", nullptr, nullptr, nullptr, "<null>"},
    {"UrlTerminadaEmBarra", Registro::UrlComBarra, ScriptedReply(200, R"({"status":"OK","message":"Recebido"})"), "OK",
     "Integração Concluida", R"({"status":"OK","message":"Recebido"})", R"({"status":"OK","message":"Recebido"})",
     "Integração OK"},
    {"CaminhoDoServicoNoRegistro", Registro::ServicoProprio,
     ScriptedReply(201, R"({"status":"OK","message":"Criado"})"), "OK", "Integração Concluida",
     R"({"status":"OK","message":"Criado"})", R"({"status":"OK","message":"Criado"})", "Integração OK",
     "/api/v2/recebimentos"},
};

// Holds no state. Each case builds its own Notificacao in the test body, so log ids, scripted
// replies and the pointer start afresh.
class Respostas : public ::testing::TestWithParam<Caso> {};

// The order matters: registry rows, scripted reply and timeout must all be in place before Post,
// which reads them while it runs. The checks then go from the result to the request, the log row
// and the pointer.
TEST_P(Respostas, RequestResultLogAndPointer) {
  const Caso& c = GetParam();
  Notificacao n;
  switch (c.registro) {
    case Registro::Padrao: n.Registro(n.peer.Url()); break;
    case Registro::SemApi: break;
    // The API exists but its one resource has another name. That row also has id 11, so Ponteiro
    // finds it and can show that it was left untouched.
    case Registro::SemRecurso:
      n.Api(1, QStringLiteral("QuorvaneWebhooks"), n.peer.Url());
      n.Recurso(11, 1, QStringLiteral("RecebimentoAnimais"), QStringLiteral("RecebimentoAnimais"));
      break;
    // Api turns the null string into a database NULL in URL.
    case Registro::UrlVazia: n.Registro(QString()); break;
    // The API's name merely begins with the wanted one and must not be taken for it: the result is
    // the missing-URL error, not the "OK" of a registry without the API. The resource name is in
    // capitals here.
    case Registro::NomeMaisLongo:
      n.Api(1, QStringLiteral("QuorvaneWebhooks Homologação"), n.peer.Url());
      n.Recurso(11, 1, QStringLiteral("RECEBIMENTOPRODUTOS"), QStringLiteral("RecebimentoProdutos"));
      break;
    // The expected path is still "/RecebimentoProdutos", so the slash of the address and the one
    // before the service must not add up to two.
    case Registro::UrlComBarra: n.Registro(n.peer.Url(QStringLiteral("/"))); break;
    // The service has no leading slash in the registry; the request must arrive at
    // "/api/v2/recebimentos".
    case Registro::ServicoProprio: n.Registro(n.peer.Url(), QStringLiteral("api/v2/recebimentos")); break;
    case Registro::PortaFechada:
      n.Registro(QStringLiteral("http://127.0.0.1:%1").arg(testsupport::ClosedPort()));
      break;
  }
  // Without a script the peer would answer a request with its default 500 reply, so a request
  // nobody expected is caught by the count below.
  if (c.resposta) n.peer.Script(*c.resposta);
  const bool lenta = c.resposta && c.resposta->delay.count() > 0;
  // Has to be set before Post, which makes its connection inside the call. Only the delayed case
  // shortens the timeout; the others run with the usual one.
  if (lenta) LibrarySettings::Set(QStringLiteral("webhook/read_timeout"), QStringLiteral("250"));

  const QString resultado = n.Post();
  // Done before the first ASSERT, since a failing ASSERT leaves the test at once and the short
  // timeout would then carry over into the cases that follow.
  LibrarySettings::Unset(QStringLiteral("webhook/read_timeout"));

  EXPECT_EQ(resultado, QString::fromUtf8(c.resultado));
  // An ASSERT because LastRequest below makes sense only once a request has arrived.
  ASSERT_EQ(n.peer.RequestCount(), c.resposta ? 1 : 0);
  if (c.resposta) {
    const auto r = n.peer.LastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.path, c.caminho);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(r.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    ASSERT_TRUE(r.hasBasicAuth);
    EXPECT_EQ(r.user, kUsuario.toStdString());  // trimmed, as the registry row is read
    EXPECT_EQ(r.password, kSenha.toStdString());
    EXPECT_EQ(r.body, kDocumentoInsert);
  }

  // Linhas opens another session, so a row that was written but not committed would be missing
  // here.
  const QStringList log = n.Log();
  if (!c.situacao) {
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
  } else {
    // Has to stop the test on failure, as log[0] is read next.
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();  // one row, also for a refusing reply
    // RESOLVE_INTEGRACAO is 0 for a finished row and 1 for one still to be resolved: the 200 with
    // status OK expects 0, the 500 expects 1. The last column is null because no later row has
    // superseded this one.
    const bool concluida = QString::fromUtf8(c.situacao) == QStringLiteral("Integração Concluida");
    EXPECT_EQ(log[0], QStringList({QStringLiteral("11"), QStringLiteral("18/03/2024 09:30:15"),
                                   QStringLiteral("INCLUSÃO"), QStringLiteral("501"), QString::fromUtf8(c.situacao),
                                   QString::fromUtf8(c.jsonRetorno), QString::fromUtf8(c.mensagemRetorno),
                                   concluida ? QStringLiteral("0") : QStringLiteral("1"), QStringLiteral("<null>")})
                          .join(u'|'));
    // The log must hold the document exactly as the peer received it.
    EXPECT_EQ(n.Linhas(QStringLiteral("SELECT JSON_ENVIO FROM KESTO_MAT.INTEGRACAO_LOG")),
              QStringList{QString::fromUtf8(kDocumentoInsert)});
  }
  const QString ponteiro = QString::fromUtf8(c.ponteiro);
  if (ponteiro.isEmpty())
    EXPECT_EQ(n.Ponteiro(), QString());
  else if (ponteiro == QLatin1String("<null>"))
    EXPECT_EQ(n.Ponteiro(), QStringLiteral("<null>|<null>"));
  else
    EXPECT_EQ(n.Ponteiro(), QStringLiteral("18/03/2024 09:30:15|") + ponteiro);
  // Runs for cases without a log row too; then the returned text alone is searched.
  n.SemCredenciais(resultado);
}

// GoogleTest accepts only ASCII letters, digits and underscores in these names and wants them
// unique, so a new row's nome must keep to that.
INSTANTIATE_TEST_SUITE_P(Webhook, Respostas, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// Post sends the undo as an HTTP POST and tells it apart by "operacao" in the body. RequestJson
// called directly with "D" uses DELETE instead, as a later test shows.
TEST(Webhook, ClosingAndItsUndoGoAsPostsWithTheirOperation) {
  Notificacao n;
  n.Registro(n.peer.Url());
  // Replies are handed out in the order they were scripted, so the first goes to the closing and
  // the second to its undo. The second says "mensagem", which must be accepted like "message".
  n.peer.Script({200, R"({"status":"OK","message":"Recebido"})"});
  n.peer.Script({200, R"({"status":"OK","mensagem":"Estornado"})"});

  EXPECT_EQ(n.Post(QStringLiteral("501"), QStringLiteral("I")), QStringLiteral("OK"));
  // Moves the time on so that the second log row and the pointer can be told from the first.
  Clock::Set(EncodeDateTime(2024, 3, 18, 10, 0, 0, 0));
  EXPECT_EQ(n.Post(QStringLiteral("501"), QStringLiteral("D")), QStringLiteral("OK"));

  const auto requests = n.peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[0].body, kDocumentoInsert);
  std::string desfaz = kDocumentoInsert;
  // The 8 is the length of "insert" with its two quotes. The rest of the document must be the same
  // for both operations.
  desfaz.replace(desfaz.find("\"insert\""), 8, "\"delete\"");
  EXPECT_EQ(requests[1].body, desfaz);
  // Both rows are finished, so neither supersedes the other and both show 0.
  EXPECT_EQ(n.Linhas(QStringLiteral("SELECT IDENTIFICADOR, SITUACAO, RESOLVE_INTEGRACAO, TIMESTAMP_LOG FROM "
                                    "KESTO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")),
            QStringList({QStringLiteral("INCLUSÃO|Integração Concluida|0|18/03/2024 09:30:15"),
                         QStringLiteral("EXCLUSÃO|Integração Concluida|0|18/03/2024 10:00:00")}));
  EXPECT_EQ(n.Ponteiro(), QStringLiteral("18/03/2024 10:00:00|Integração OK"));
}

// Rows belong together when reception and identifier agree. Posts one, two and four are inclusions
// of 501 and form a chain 1, 2, 4; the deletion in between gets row 3 and stays out of it.
TEST(Webhook, ALaterRowOfTheSameReceptionSupersedesThePendingOne) {
  Notificacao n;
  n.Registro(n.peer.Url());
  n.peer.Script({500, "fora do ar", "text/plain"});
  n.peer.Script({500, "ainda fora do ar", "text/plain"});
  n.peer.Script({200, R"({"status":"OK","message":"Recebido"})"});

  EXPECT_EQ(n.Post(), QStringLiteral("fora do ar"));
  // The marker reveals whether the next post writes the pointer. Without it a rewrite would go
  // unseen, because the clock stands still and the message of a second failure would be the same.
  n.erp.session->Execute(QStringLiteral(
      "UPDATE KESTO_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = 'marca' WHERE ID_INTEGRACAO_RECURSO = 11"));
  EXPECT_EQ(n.Post(), QStringLiteral("ainda fora do ar"));
  EXPECT_EQ(n.Ponteiro(), QStringLiteral("18/03/2024 09:30:15|marca"));  // it superseded a pending row
  EXPECT_EQ(n.Post(QStringLiteral("501"), QStringLiteral("D")), QStringLiteral("OK"));  // another identifier
  // With a later time, a pointer written by the fourth post would read 11:00:00. The last check
  // still expects 09:30:15, left there by the deletion.
  Clock::Set(EncodeDateTime(2024, 3, 18, 11, 0, 0, 0));
  EXPECT_EQ(n.Post(), QStringLiteral("no scripted reply"));  // the peer's default 500 reply

  // When a row is superseded its RESOLVE_INTEGRACAO drops to 0 and ID_RESOLVE_INTEGRACAO names the
  // newer row: row 1 points to 2, row 2 to 4. Row 4 failed and has no successor, so it alone keeps
  // 1.
  EXPECT_EQ(n.Linhas(QStringLiteral("SELECT ID_INTEGRACAO_LOG, IDENTIFICADOR, RESOLVE_INTEGRACAO, "
                                    "ID_RESOLVE_INTEGRACAO FROM KESTO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG")),
            QStringList({QStringLiteral("1|INCLUSÃO|0|2"), QStringLiteral("2|INCLUSÃO|0|4"),
                         QStringLiteral("3|EXCLUSÃO|0|<null>"), QStringLiteral("4|INCLUSÃO|1|<null>")}));
  // Only a row that superseded nothing moves the resource's pointer.
  EXPECT_EQ(n.Ponteiro(), QStringLiteral("18/03/2024 09:30:15|Integração OK"));
}

// The registry is complete here, so it is the reception data that stops the notification. Such a
// stop leaves no log row.
TEST(Webhook, MissingReceptionOrBoxesSendNothing) {
  Notificacao n;
  n.Registro(n.peer.Url());
  EXPECT_EQ(n.Post(QStringLiteral("999")), QStringLiteral("Recepção não localizada, verifique."));
  // The middle character is the letter O. An id that isn't a number must give the same message as
  // an unknown one, not a conversion error.
  EXPECT_EQ(n.Post(QStringLiteral("5O1")), QStringLiteral("Recepção não localizada, verifique."));
  // This reception is found but has no items, hence a message of its own that names the id.
  EXPECT_EQ(n.Post(QStringLiteral("502")), QStringLiteral("Não foi localizado item referente a recepção: 502"));
  EXPECT_EQ(TRecebimentoProdutos().Post_RecebimentoProdutos(QStringLiteral("501"), QStringLiteral("S"),
                                                             QStringLiteral("I"), QStringLiteral("N")),
            QStringLiteral("Recepção não localizada, verifique."));  // not a return reception
  EXPECT_EQ(n.peer.RequestCount(), 0);
  EXPECT_TRUE(n.Log().isEmpty());
}

TEST(Webhook, RequestJsonMethodsAndTheRawReply) {
  Notificacao n;
  n.Registro(n.peer.Url());
  // ordered_json keeps the keys as inserted, b before a, where plain json would sort them. The
  // body check relies on that and on "ç" going out unescaped.
  const nlohmann::ordered_json doc = {{"b", 1}, {"a", "ç"}};
  struct {
    const char* operacao;
    const char* metodo;
    const char* identificador;
  } casos[] = {{"I", "POST", "INCLUSÃO"}, {"U", "PUT", "ALTERAÇÃO"}, {"D", "DELETE", "EXCLUSÃO"}};
  // One connection serves all the requests of this test. The loop gives the API name in lower
  // case, so the registry lookup must ignore case.
  TConexao conexao;
  for (const auto& c : casos) {
    n.peer.Script({200, R"({"status":"ERRO","message":"cru"})"});
    int status = 0;
    // Asking for the reply itself: it comes back as it is, whatever its status.
    EXPECT_EQ(conexao.RequestJson(QStringLiteral("quorvanewebhooks"), QString::fromLatin1(c.operacao),
                                  QStringLiteral("RecebimentoProdutos"), QStringLiteral("7"), doc, status,
                                  QString::fromLatin1(c.operacao), QStringLiteral("S")),
              QStringLiteral(R"({"status":"ERRO","message":"cru"})"));
    // With "S" the caller gets the real HTTP code, although the reply's own status is an error.
    EXPECT_EQ(status, 200);
    const auto r = n.peer.LastRequest();
    EXPECT_EQ(r.method, c.metodo);
    EXPECT_EQ(r.body, R"({"b":1,"a":"ç"})");
  }
  // Sorted by the word itself, so the expected order is alphabetical and not the order of sending.
  EXPECT_EQ(n.Linhas(QStringLiteral("SELECT IDENTIFICADOR FROM KESTO_MAT.INTEGRACAO_LOG ORDER BY 1")),
            QStringList({QStringLiteral("ALTERAÇÃO"), QStringLiteral("EXCLUSÃO"), QStringLiteral("INCLUSÃO")}));

  // A refusing reply asked for as "N" raises its message.
  n.peer.Script({200, R"({"status":"ERRO","message":"recusado"})"});
  int status = 0;
  try {
    conexao.RequestJson(QStringLiteral("QuorvaneWebhooks"), QStringLiteral("I"), QStringLiteral("RecebimentoProdutos"),
                        QStringLiteral("7"), doc, status, QStringLiteral("I"), QStringLiteral("N"));
    ADD_FAILURE() << "no failure raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("recusado"));
  }
  // The peer answered 200, but a refusal raised as an exception leaves 404 in the caller's status.
  EXPECT_EQ(status, 404);
}

// Pins the two word tables and their fallbacks: an empty operation becomes "update" in the
// document but "PATCH" in the log. "Inclui" shows that a whole word is accepted besides the single
// letter.
TEST(Webhook, OperationWordsAndOutcomeClasses) {
  EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("D")), QStringLiteral("delete"));
  EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("Inclui")), QStringLiteral("insert"));
  EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("U")), QStringLiteral("update"));
  EXPECT_EQ(TConexao::RetornaOperacao(QString()), QStringLiteral("update"));
  EXPECT_EQ(IdentificadorLogIntegracao(QStringLiteral("G")), QStringLiteral("CONSULTA"));
  EXPECT_EQ(IdentificadorLogIntegracao(QStringLiteral("P")), QStringLiteral("PATCH"));
  EXPECT_EQ(IdentificadorLogIntegracao(QString()), QStringLiteral("PATCH"));
  // The values sit on both sides of the class limits: 299 is finished and 300 pending, 414 pending
  // and 415 unknown, 511 pending and 512 unknown. Of the socket errors only 10061 has a class; a
  // timeout is logged as client pending because its error document carries 404.
  const struct {
    int status;
    const char* situacao;
  } classes[] = {{199, "ERRO DESCONHECIDO"},
                 {200, "Integração Concluida"},
                 {299, "Integração Concluida"},
                 {300, "Integração Pendente (Cliente)"},
                 {414, "Integração Pendente (Cliente)"},
                 {415, "ERRO DESCONHECIDO"},
                 {500, "Integração Pendente (Servidor)"},
                 {511, "Integração Pendente (Servidor)"},
                 {512, "ERRO DESCONHECIDO"},
                 {10060, "ERRO DESCONHECIDO"},
                 {10061, "Conexão Recusada (Servidor não está online)"}};
  for (const auto& c : classes) EXPECT_EQ(ClasseIntegracao(c.status).Situacao, QString::fromUtf8(c.situacao)) << c.status;
}

TEST(Webhook, TheConnectionIsItsOwnWithTheRoleAndGoesAwayAfterwards) {
  Notificacao n;
  // Declared outside the block because the name is looked up again once the connection is
  // destroyed.
  QString nome;
  {
    TConexao conexao;
    nome = conexao.DatabaseName();
    TDatabaseRef db = TDatabase::Find(nome);
    ASSERT_TRUE(db);
    // Sharing the host's session would tie the log's commit to the host's transaction.
    EXPECT_NE(db->Session().get(), n.erp.session.get());
    EXPECT_EQ(db->Session()->EnabledRoles(), QStringList{QStringLiteral("KESTO_USER")});
    EXPECT_EQ(db->ParamValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_EQ(db->ParamValue(QStringLiteral("USER NAME")), n.erp.user);
  }
  EXPECT_FALSE(TDatabase::Find(nome));

  // A notification opens one of its own too, commits its log there and closes it.
  n.Registro(n.peer.Url());
  n.peer.Script({200, R"({"status":"OK","message":"Recebido"})"});
  EXPECT_EQ(n.Post(), QStringLiteral("OK"));
  EXPECT_EQ(n.Log().size(), 1);  // read on a session of its own: committed
  // Works out the name the notification's connection had, relying on numbers that go up by one: if
  // conexao was "Webhooks_Conexao_4", section gives "4" and the name looked up is
  // "Webhooks_Conexao_5".
  EXPECT_FALSE(TDatabase::Find(QStringLiteral("Webhooks_Conexao_%1").arg(nome.section(u'_', 2).toInt() + 1)));

  // A wrong role password stops the notification before anything is sent.
  LibrarySettings::Set(QStringLiteral("database/role_password"), QStringLiteral("outra"));
  EXPECT_THROW(n.Post(), EDatabaseError);
  LibrarySettings::Set(QStringLiteral("database/role_password"), QStringLiteral("com\"aspas"));
  EXPECT_THROW(n.Post(), Exception);
  // The one request is that of the successful post above; neither failure added another.
  EXPECT_EQ(n.peer.RequestCount(), 1);
}

// While the host's connection holds a form's unsaved insert, the webhook's
// connection and a plain second database connect and read at once. The file
// has one writer: a write of theirs waits for the busy timeout and then fails
// with ORA-00054 naming what it tried to write. A server locks rows: their
// write to another table goes on at once.
TEST(Webhook, ItsConnectionOpensAndReadsWhileTheHostHoldsAnOpenInsert) {
  Notificacao n;
  n.Registro(n.peer.Url());
  // Stays open until the Rollback at the end, so all that lies between runs against an uncommitted
  // insert.
  n.base.StartTransaction();
  n.base.Execute(QStringLiteral("INSERT INTO KESTO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, PROCESSO) VALUES (1, 'FORM')"));
  // Counts through the connection it is given. Both callers expect 0 although the host has
  // inserted a row, because that row isn't committed.
  const auto contagem = [](TDatabase& db) {
    TQuery q;
    q.DatabaseName = db.DatabaseName();
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA"));
    q.Open();
    return q.Fields(0)->AsInteger();
  };
  // Started before both connects, so the two together must stay within the limit.
  const auto t0 = std::chrono::steady_clock::now();
  TConexao conexao;
  TDatabase segunda;
  // Needs a name of its own, as queries find their connection by name. The parameters are copied
  // from the host's, so it reaches the same database as the same user.
  segunda.SetDatabaseName(QStringLiteral("Segunda_Conexao"));
  segunda.Params().SetText(n.base.Params().Text());
  segunda.Open();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << "no connect waited for the write";
  EXPECT_TRUE(conexao.RecursoHabilitado(QStringLiteral("QuorvaneWebhooks"), QStringLiteral("RecebimentoProdutos")));
  EXPECT_EQ(contagem(*TDatabase::Find(conexao.DatabaseName())), 0);
  EXPECT_EQ(contagem(segunda), 0);
  // Touches another table than the host's insert, which is what separates locking rows from
  // locking the file. The one registry row makes the expected count 1.
  const QString escrita = QStringLiteral("UPDATE KESTO_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = 'x'");
  if (n.erp.Storage() == testsupport::ErpStorage::Server) {
    EXPECT_EQ(segunda.Execute(escrita), 1);
  } else {
    try {
      segunda.Execute(escrita);
      ADD_FAILURE() << "a second writer must wait and give up";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("ORA-00054"))) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("KESTO_MAT.INTEGRACAO_RECURSO"))) << e.Message().toStdString();
    }
  }
  // Once the host lets go, the statement that was refused must succeed on the same connection, so
  // the failure has not left it unusable.
  n.base.Rollback();
  EXPECT_EQ(segunda.Execute(escrita), 1);
}

}  // namespace
