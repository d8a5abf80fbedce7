#pragma once
// The reception notification: when a reception is closed, or its closing is
// undone, the webhook API registered as "QuorvaneWebhooks" with the resource
// "RecebimentoProdutos" receives the reception and the totals of its products:
//
//   {"documento":"RecebimentoProdutos","operacao":"insert"|"delete"|"update",
//    "id_integracao":<reception>,
//    "dados":{"codigo_empresa":..,"id_recebimento":..,"tipo_recepcao":"..",
//             "tipo_documento":"..","documento":"..","serie":"..","cnpj":"..",
//             "data":"yyyy-mm-dd hh:nn:ss",
//             "itens":[{"codigo_produto":"..","quantidade":..,"peso":..}, ...]}}
//
// The document always goes as a POST; its "operacao" tells what happened.

#include <QString>

class TRecebimentoProdutos {
 public:
  // Builds and sends the document of reception AId_Recebimento_Fisico. ADevolucao
  // "N" reads any reception; another value only returns ("D" and "N" types).
  // AOperacao is the caller's operation ("I" closing, "D" undoing), which the log
  // records; AJsonRetorno "N" asks for "OK" or the failure's text. The result is
  // "OK" when done or when no webhook API is registered, else the error's text.
  // Only a failure to open the notification's own connection is raised.
  QString Post_RecebimentoProdutos(const QString& AId_Recebimento_Fisico, const QString& ADevolucao,
                                   const QString& AOperacao, const QString& AJsonRetorno);
};
