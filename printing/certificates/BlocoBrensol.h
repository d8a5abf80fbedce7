#pragma once
// The page block of the Brensol certificate's pre-printed form, which other
// Brensol plants' documents print in full or in part (Brensol.cpp).

#include "printing/LayoutImpressao.h"

namespace impressao {

// Rows in this order: invoices, series, the totals, temperature, boarding
// point, sender, brand, consignee, origin, shipper, transport, destination,
// seal time, seal number, copies (16 rows), then city, day, month and year.
inline constexpr std::size_t kLinhasBlocoBrensol = 20;
inline constexpr std::size_t kLinhasBlocoBrensolAteVias = 16;
extern const LinhaBloco kBlocoBrensol[kLinhasBlocoBrensol];

}  // namespace impressao
