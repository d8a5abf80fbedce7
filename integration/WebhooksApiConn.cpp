#include "integration/WebhooksApiConn.h"

#include <atomic>
#include <string>

#include "datamodule/DataModule.h"
#include "integration/IntegracaoProtheus.h"
#include "platform/data/DBTables.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A statement with its parameters on the notification's connection.
struct TComando {
  TQuery q;
  TComando(const QString& database, const QString& sql) {
    q.DatabaseName = database;
    q.SQL.SetText(sql);
  }
  TComando& Texto(const char* nome, const QString& valor) {
    q.ParamByName(QString::fromLatin1(nome)).SetAsString(valor);
    return *this;
  }
  TComando& Memo(const char* nome, const QString& valor) {
    q.ParamByName(QString::fromLatin1(nome)).SetAsMemo(valor);
    return *this;
  }
  TComando& Numero(const char* nome, double valor) {
    q.ParamByName(QString::fromLatin1(nome)).SetAsFloat(valor);
    return *this;
  }
  long long Executa() {
    q.ExecSQL();
    return q.RowsAffected();
  }
  TQuery& Abre() {
    q.Open();
    return q;
  }
};

QString Campo(const TQuery& q, const char* nome) { return q.FieldByName(QString::fromLatin1(nome))->AsString(); }

int Milissegundos(const char* chave, int padrao) {
  return StrToIntDef(LibrarySettings::Value(QString::fromLatin1(chave)), padrao);
}

std::atomic<int> conexoesCriadas{0};

}  // namespace

TConexao::TConexao() {
  TDatabaseRef base = TDatabase::Find(kDataBaseName);
  if (!base) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(kDataBaseName));
  Conexao = std::make_unique<TDatabase>();
  Conexao->SetDatabaseName(QStringLiteral("Webhooks_Conexao_%1").arg(++conexoesCriadas));
  Conexao->SessionName = QStringLiteral("Webhooks");
  for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"}) {
    const QString chave = QString::fromLatin1(nome);
    Conexao->Params().SetValue(chave, base->ParamValue(chave));
  }
  Conexao->AfterConnect = [](TDatabase& d) { d.Execute(RoleStatement()); };
  Conexao->Open();
}

TConexao::~TConexao() = default;

QString TConexao::DatabaseName() const { return Conexao->DatabaseName(); }

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso) {
  return RecursoIntegracaoHabilitadoEm(DatabaseName(), ANomeApi, ANomeRecurso);
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso) {
  TComando c(DatabaseName(), QStringLiteral(
      "SELECT R.STORED_PROCEDURE FROM KESTO_MAT.INTEGRACAO_API A, KESTO_MAT.INTEGRACAO_RECURSO R\n"
      " WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n"
      "   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0\n"
      "   AND A.URL IS NOT NULL\n"
      "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
      "   AND R.STORED_PROCEDURE IS NOT NULL\n"
      " ORDER BY A.ID_INTEGRACAO_API, R.ID_INTEGRACAO_RECURSO"));
  TQuery& q = c.Texto("NOME_API", ANomeApi).Texto("NOME_RECURSO", ANomeRecurso).Abre();
  return q.IsEmpty() ? ANomeRecurso : Campo(q, "STORED_PROCEDURE");
}

QString TConexao::RetornaOperacao(const QString& AOperacao) {
  if (AOperacao.startsWith(u'D')) return QStringLiteral("delete");
  if (AOperacao.startsWith(u'I')) return QStringLiteral("insert");
  return QStringLiteral("update");
}

TConexao::TDadosAPI TConexao::LeDadosApi(const QString& nomeApi) {
  TComando c(DatabaseName(), QStringLiteral(
      "SELECT A.ID_INTEGRACAO_API, A.NOME, A.URL, A.USUARIO, A.SENHA FROM KESTO_MAT.INTEGRACAO_API A\n"
      " WHERE UPPER(A.NOME) = UPPER(:NOME_API)\n"
      " ORDER BY A.ID_INTEGRACAO_API"));
  TQuery& q = c.Texto("NOME_API", nomeApi).Abre();
  TDadosAPI api;
  if (q.IsEmpty()) return api;
  api.IdIntegracaoApi = Campo(q, "ID_INTEGRACAO_API");
  api.Nome = Campo(q, "NOME");
  api.Url = Campo(q, "URL").trimmed();
  while (api.Url.endsWith(u'/')) api.Url.chop(1);
  api.Usuario = Campo(q, "USUARIO").trimmed();
  api.Senha = Campo(q, "SENHA").trimmed();
  return api;
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno) {
  const TDadosAPI api = LeDadosApi(ANomeApi);
  if (api.Url.isEmpty()) return ObjetoErroWebhook(QStringLiteral("URL API não informado."));

  THttpClient http;
  http.Request.ContentType = QStringLiteral("application/json");
  http.Request.ContentEncoding = QStringLiteral("UTF-8");
  http.Request.ProtocolVersion = THttpVersion::Http11;
  http.Request.BasicAuthentication = true;
  http.Request.Username = api.Usuario;
  http.Request.Password = api.Senha;
  http.Request.Accept = QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
  http.Request.UserAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
  http.ConnectTimeout = Milissegundos("webhook/connect_timeout", 10000);
  http.ReadTimeout = Milissegundos("webhook/read_timeout", 30000);

  const QString url = api.Url + u'/' + AServico;
  const std::string corpo = AJson.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  TDesfechoWebhook desfecho;
  try {
    QString resposta;
    const QChar metodo = AOperacao.isEmpty() ? QChar() : AOperacao.at(0);
    if (metodo == u'I')
      resposta = http.Post(url, corpo);
    else if (metodo == u'U')
      resposta = http.Put(url, corpo);
    else if (metodo == u'D')
      resposta = http.Delete(url, corpo);
    desfecho = AvaliaRespostaWebhook(http.ResponseCode(), resposta, AJsonRetorno != QLatin1String("N"));
  } catch (const EHttpProtocolError& e) {
    desfecho = AvaliaErroHttpWebhook(e.ErrorCode(), e.ErrorMessage());
  } catch (const Exception& e) {
    desfecho = AvaliaFalhaWebhook(e.Message());
  }
  AStatusCode = desfecho.StatusCode;
  GravaLog(api, AServico, Aid_integracao, AMetodoLog, QString::fromStdString(corpo), desfecho);
  if (desfecho.Falha) throw Exception(desfecho.MensagemErro);
  return desfecho.Resultado;
}

void TConexao::GravaLog(const TDadosAPI& api, const QString& servico, const QString& chave, const QString& metodoLog,
                        const QString& jsonEnvio, const TDesfechoWebhook& desfecho) {
  const QString db = DatabaseName();
  // The resource whose service path this is; its name, else the service itself.
  TComando nome(db, QStringLiteral(
      "SELECT R.NOME_RECURSO FROM KESTO_MAT.INTEGRACAO_RECURSO R\n"
      " WHERE R.ID_INTEGRACAO_API = :ID_API AND UPPER(R.STORED_PROCEDURE) = UPPER(:SERVICO)\n"
      " ORDER BY R.ID_INTEGRACAO_RECURSO"));
  TQuery& qn = nome.Texto("ID_API", api.IdIntegracaoApi).Texto("SERVICO", servico).Abre();
  const QString nomeRecurso = qn.IsEmpty() ? servico : Campo(qn, "NOME_RECURSO");
  TComando recurso(db, QStringLiteral(
      "SELECT R.ID_INTEGRACAO_RECURSO FROM KESTO_MAT.INTEGRACAO_RECURSO R\n"
      " WHERE R.ID_INTEGRACAO_API = :ID_API AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)\n"
      "   AND INSTR(UPPER(R.STORED_PROCEDURE), UPPER(:SERVICO)) > 0\n"
      " ORDER BY R.ID_INTEGRACAO_RECURSO"));
  TQuery& qr =
      recurso.Texto("ID_API", api.IdIntegracaoApi).Texto("NOME_RECURSO", nomeRecurso).Texto("SERVICO", servico).Abre();
  if (qr.IsEmpty()) return;
  const double idRecurso = qr.FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->AsFloat();

  const TClasseIntegracao classe = ClasseIntegracao(desfecho.StatusCode);
  const QString identificador = IdentificadorLogIntegracao(metodoLog);
  const QString agora = DateTimeToStr(Now());
  // The row, the rows it supersedes and the resource's pointer are one change.
  Conexao->StartTransaction();
  try {
    TComando seq(db, QStringLiteral("SELECT KESTO_MAT.SQ_INTEGRACAO_LOG.NEXTVAL ID FROM DUAL"));
    const double idLog = seq.Abre().FieldByName(QStringLiteral("ID"))->AsFloat();
    const long long superados =
        TComando(db, QStringLiteral(
                         "UPDATE KESTO_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = :ID_LOG, RESOLVE_INTEGRACAO = 0\n"
                         " WHERE ID_INTEGRACAO_RECURSO = :ID_RECURSO AND IDENTIFICADOR = :IDENTIFICADOR\n"
                         "   AND CHAVE = :CHAVE AND RESOLVE_INTEGRACAO = 1"))
            .Numero("ID_LOG", idLog)
            .Numero("ID_RECURSO", idRecurso)
            .Texto("IDENTIFICADOR", identificador)
            .Texto("CHAVE", chave)
            .Executa();
    TComando(db, QStringLiteral(
                     "INSERT INTO KESTO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG,\n"
                     "  IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO)\n"
                     "VALUES (:ID_LOG, :ID_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, :JSON_ENVIO,\n"
                     "  :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO)"))
        .Numero("ID_LOG", idLog)
        .Numero("ID_RECURSO", idRecurso)
        .Texto("TIMESTAMP_LOG", agora)
        .Texto("IDENTIFICADOR", identificador)
        .Texto("CHAVE", chave)
        .Texto("SITUACAO", classe.Situacao)
        .Memo("JSON_ENVIO", jsonEnvio)
        .Memo("JSON_RETORNO", desfecho.JsonRetorno)
        .Memo("MENSAGEM_RETORNO", desfecho.MensagemRetorno)
        .Numero("RESOLVE_INTEGRACAO", classe.ResolveIntegracao)
        .Executa();
    if (superados == 0)
      TComando(db, QStringLiteral(
                       "UPDATE KESTO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO,\n"
                       "  ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM WHERE ID_INTEGRACAO_RECURSO = :ID_RECURSO"))
          .Texto("PONTEIRO", agora)
          .Texto("ULTIMA_MENSAGEM", classe.UltimaMensagem)
          .Numero("ID_RECURSO", idRecurso)
          .Executa();
    Conexao->Commit();
  } catch (...) {
    Conexao->Rollback();
    throw;
  }
}
