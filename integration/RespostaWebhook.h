#pragma once
// The reply contract of the webhook API and the outcome classes of the
// integration log, apart from any connection: what one exchange comes to,
// given the reply (or the failure) it ended with.

#include <QString>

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
