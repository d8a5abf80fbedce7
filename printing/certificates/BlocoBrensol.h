#pragma once
// The page blocks of the Brensol plants' pre-printed forms that several of
// their documents print in full or in part: the Brensol certificate's
// (Brensol.cpp) and the rows the Olvarine certificate and guide share
// (BrensolOlvarine.cpp).

#include "printing/LayoutImpressao.h"

namespace impressao {

// Rows in this order: invoices, series, the totals, temperature, boarding
// point, sender, brand, consignee, origin, shipper, transport, destination,
// seal time, seal number, copies (16 rows), then city, day, month and year.
inline constexpr std::size_t kLinhasBlocoBrensol = 20;
inline constexpr std::size_t kLinhasBlocoBrensolAteVias = 16;
extern const LinhaBloco kBlocoBrensol[kLinhasBlocoBrensol];

// The Olvarine form's rows that its certificate and guide place alike: the
// invoices' line, boarding point, brand, origin, seal time, copies, day and
// month (each document adds its own sender, consignee, shipper, transport,
// destination, seal number, city and year).
inline constexpr std::size_t kLinhasBlocoOlvarine = 12;
extern const LinhaBloco kBlocoOlvarine[kLinhasBlocoOlvarine];

}  // namespace impressao
