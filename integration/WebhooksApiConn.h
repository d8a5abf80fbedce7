#pragma once
// The webhook client: JSON documents over HTTP/1.1 with Basic authentication
// to an API of the integration registry, with the reply contract the plant's
// webhook speaks ({"status": "OK", "message": ...}) and the integration log
// (KESTO_MAT.INTEGRACAO_LOG).
//
// A TConexao lives for one notification. It opens a connection of its own to
// the ERP database from the parameters of "Data_Base" and enables the role
// KESTO_USER on it; the log rows are written and committed there, so they stay
// whatever the caller's transaction does. The API's user and password travel
// only in the request's Authorization header: they are never logged, shown or
// written to the log table.
//
// Settings (LibrarySettings): "database/role_password"; "webhook/connect_timeout"
// and "webhook/read_timeout" in milliseconds (defaults 10000 and 30000).

#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

class TDatabase;

// What one exchange with the webhook API comes to: what RequestJson answers or
// raises, and what its log row records.
struct TDesfechoWebhook {
  int StatusCode = 0;       // the status the log row is classed by
  QString Resultado;        // RequestJson's result
  QString JsonRetorno;      // json_retorno of the log row
  QString MensagemRetorno;  // mensagem_retorno of the log row
  bool Falha = false;       // raise MensagemErro once the row is written
  QString MensagemErro;
};

// {"errorCode":"404","status":"Erro","message":<mensagem>}, compact.
QString ObjetoErroWebhook(const QString& mensagem);
// A reply that came with a 2xx status. With `devolveResposta` (the caller
// asked for the reply itself) the reply text is the result; otherwise the
// reply must be a JSON object whose "status" is "OK", and anything else is a
// failure whose row is logged as one (never first as a concluded integration).
TDesfechoWebhook AvaliaRespostaWebhook(int statusCode, const QString& resposta, bool devolveResposta);
// A reply whose status is outside 2xx: its body (or, for 403 without one,
// "403 : Permissão negada") is the result; nothing is raised.
TDesfechoWebhook AvaliaErroHttpWebhook(int statusCode, const QString& corpo);
// No reply (refused, timed out, name or TLS failure, ...): status 10061 for a
// refused connection (the socket code at the message's sixteenth character),
// else 404; the failure is raised with the same message.
TDesfechoWebhook AvaliaFalhaWebhook(const QString& mensagem);

// The outcome class of a status code, as the log and the resource record it.
struct TClasseIntegracao {
  QString Situacao;
  QString UltimaMensagem;
  int ResolveIntegracao = 1;  // 0 for 2xx
};
TClasseIntegracao ClasseIntegracao(int statusCode);
// "INCLUSÃO" (I), "ALTERAÇÃO" (U), "CONSULTA" (G), "EXCLUSÃO" (D), "PATCH" (other).
QString IdentificadorLogIntegracao(const QString& metodo);

class TConexao {
 public:
  // Connects from "SERVER NAME", "USER NAME", "PASSWORD" and "DEFAULT COMPANY"
  // of "Data_Base" and enables the role; a failure is raised.
  TConexao();
  ~TConexao();
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

  // One request: AOperacao "I" POST, "U" PUT, "D" DELETE (the document is the
  // body of all three); the log row's identifier comes from AMetodoLog. With
  // AJsonRetorno "N" the result is "OK" or the failure is raised; otherwise
  // the reply text is the result. An HTTP error status is answered with its
  // body, not raised.
  QString RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                      const QString& Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                      const QString& AMetodoLog, const QString& AJsonRetorno);
  bool RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso);
  // The resource's service path of a registered API whose name contains
  // ANomeApi; ANomeRecurso itself when there is none.
  QString RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso);
  // "delete" for "D", "insert" for "I", "update" for anything else.
  static QString RetornaOperacao(const QString& AOperacao);

  // The name of the connection's database, for the queries of the documents.
  QString DatabaseName() const;

 private:
  struct TDadosAPI {
    QString IdIntegracaoApi;
    QString Nome;
    QString Url;
    QString Usuario;
    QString Senha;
  };
  TDadosAPI LeDadosApi(const QString& nomeApi);
  void GravaLog(const TDadosAPI& api, const QString& servico, const QString& chave, const QString& metodoLog,
                const QString& jsonEnvio, const TDesfechoWebhook& desfecho);

  std::unique_ptr<TDatabase> Conexao;
};
