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

#include "integration/RespostaWebhook.h"

class TDatabase;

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
