// Fuzzing the webhook's reply handling: any status and any reply text (JSON or
// not, broken or deeply nested) must come to a clear outcome without a crash,
// and a reply that is not plainly "OK" must never be logged as a concluded
// integration.

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "integration/RespostaWebhook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int status = (data[0] | (data[1] << 8)) % 700;
  const bool devolve = data[2] & 1;
  const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));

  const TDesfechoWebhook d = AvaliaRespostaWebhook(status, texto, devolve);
  const bool concluida = ClasseIntegracao(d.StatusCode).ResolveIntegracao == 0;
  if (d.Falha && d.MensagemErro.isEmpty()) std::abort();
  if (d.Falha && concluida) std::abort();
  if (!devolve && d.Resultado != QLatin1String("OK") && concluida) std::abort();
  // "OK" is answered only for an object whose "status" is "OK" (a bare "OK" reply is raised).
  if (!devolve && !d.Falha && d.Resultado == QLatin1String("OK")) {
    const auto j = nlohmann::ordered_json::parse(d.JsonRetorno.toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("status") || j["status"] != "OK") std::abort();
  }

  const TDesfechoWebhook e = AvaliaErroHttpWebhook(status, texto);
  if (e.Falha || e.Resultado.isEmpty() != (texto.isEmpty() && status != 403)) std::abort();
  if (!AvaliaFalhaWebhook(texto).Falha) std::abort();
  return 0;
}
