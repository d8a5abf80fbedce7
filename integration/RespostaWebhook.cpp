#include "integration/RespostaWebhook.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Quorvane ERP! Campos esperados: status e message, por favor verifique!");

TDesfechoWebhook ForaDoPadrao(const QString& resposta) {
  TDesfechoWebhook d;
  d.StatusCode = 404;
  d.Resultado = resposta;
  d.JsonRetorno = resposta;
  d.MensagemRetorno = kForaDoPadrao;
  d.Falha = true;
  d.MensagemErro = kForaDoPadrao;
  return d;
}

// The text a refusing reply gives: its "message" when that is a text with
// something in it, else the whole reply.
QString MensagemDaResposta(const nlohmann::ordered_json& j, const QString& resposta) {
  auto it = j.find("message");
  if (it != j.end() && it->is_string()) {
    QString m = QString::fromStdString(it->get<std::string>());
    if (!m.trimmed().isEmpty()) return m;
  }
  return resposta;
}

}  // namespace

QString ObjetoErroWebhook(const QString& mensagem) {
  nlohmann::ordered_json erro;
  erro["errorCode"] = "404";
  erro["status"] = "Erro";
  erro["message"] = mensagem.toStdString();
  return QString::fromStdString(erro.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TDesfechoWebhook AvaliaRespostaWebhook(int statusCode, const QString& resposta, bool devolveResposta) {
  QString texto = resposta;
  const int mensagem = texto.indexOf(QStringLiteral("\"mensagem\""));
  if (mensagem >= 0) texto.replace(mensagem, 10, QStringLiteral("\"message\""));
  if (!texto.contains(QStringLiteral("status")) || !texto.contains(QStringLiteral("message")))
    return ForaDoPadrao(texto);

  TDesfechoWebhook d;
  d.StatusCode = statusCode;
  d.Resultado = texto;
  d.JsonRetorno = texto;
  d.MensagemRetorno = texto;
  if (devolveResposta) return d;

  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(texto.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return ForaDoPadrao(texto);
  auto status = j.find("status");
  if (status == j.end()) {
    // The reply text goes back to the caller, who takes it for a failure; the
    // log says so too.
    d.StatusCode = 404;
    return d;
  }
  if (status->is_string() && status->get<std::string>() == "OK") {
    d.Resultado = QStringLiteral("OK");
    return d;
  }
  d.StatusCode = 404;
  d.MensagemErro = MensagemDaResposta(j, texto);
  d.MensagemRetorno = d.MensagemErro;
  d.Resultado = ObjetoErroWebhook(d.MensagemErro);
  d.Falha = true;
  return d;
}

TDesfechoWebhook AvaliaErroHttpWebhook(int statusCode, const QString& corpo) {
  TDesfechoWebhook d;
  d.StatusCode = statusCode;
  d.Resultado = statusCode == 403 && corpo.trimmed().isEmpty() ? ObjetoErroWebhook(QStringLiteral("403 : Permissão negada"))
                                                               : corpo;
  d.JsonRetorno = d.Resultado;
  d.MensagemRetorno = d.Resultado;
  return d;
}

TDesfechoWebhook AvaliaFalhaWebhook(const QString& mensagem) {
  TDesfechoWebhook d;
  d.StatusCode = mensagem.trimmed().mid(15, 5) == QLatin1String("10061") ? 10061 : 404;
  d.Resultado = ObjetoErroWebhook(mensagem);
  d.JsonRetorno = d.Resultado;
  d.MensagemRetorno = mensagem;
  d.Falha = true;
  d.MensagemErro = mensagem;
  return d;
}

TClasseIntegracao ClasseIntegracao(int statusCode) {
  const QString pendencias = QStringLiteral("Integração com pendências");
  if (statusCode >= 200 && statusCode <= 299)
    return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
  if (statusCode >= 300 && statusCode <= 414) return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, 1};
  if (statusCode >= 500 && statusCode <= 511) return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, 1};
  if (statusCode == 10061)
    return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
  return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, 1};
}

QString IdentificadorLogIntegracao(const QString& metodo) {
  switch ((metodo.isEmpty() ? QChar() : metodo.at(0)).unicode()) {
    case 'I': return QStringLiteral("INCLUSÃO");
    case 'U': return QStringLiteral("ALTERAÇÃO");
    case 'G': return QStringLiteral("CONSULTA");
    case 'D': return QStringLiteral("EXCLUSÃO");
    default: return QStringLiteral("PATCH");
  }
}

