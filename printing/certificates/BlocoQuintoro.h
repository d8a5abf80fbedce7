#pragma once
// The Quintoro plant's page block, which its certificate and its guide print
// alike at lines 38 to 51; the guide reopens Q_SIF before the shipper
// (the row at kReabreSifQuintoro), the certificate skips that row.

#include "printing/LayoutImpressao.h"

namespace impressao {

inline constexpr std::size_t kLinhasBlocoQuintoro = 21;
inline constexpr std::size_t kReabreSifQuintoro = 10;
extern const LinhaBloco kBlocoQuintoro[kLinhasBlocoQuintoro];

// The block without the Q_SIF row, and with it.
inline Bloco BlocoQuintoro(bool reabreSif) {
  const std::span<const LinhaBloco> todas(kBlocoQuintoro);
  if (reabreSif) return {.linhas = todas};
  return {.linhas = todas.first(kReabreSifQuintoro), .mais = todas.subspan(kReabreSifQuintoro + 1)};
}

// Both documents' observation: the memo in chunks of 150 struck with "*".
inline constexpr Observacao kObservacaoQuintoro{.estilo = EstiloObservacao::Pedacos,
                                                .fontes = {FonteObs::Memo1},
                                                .prefixo = "OBS: ",
                                                .largura = 150,
                                                .coluna = 12};
// The production and expiry line under an item.
inline constexpr SegundaLinha kProducaoQuintoro{.campo = "producao_validade_produto", .coluna = 12, .largura = 150};

}  // namespace impressao
