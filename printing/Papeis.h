#pragma once
// The position tables of the pre-printed papers that several layouts print
// on. A layout on one of them names the table and gives, as its block's
// `trocas`, the rows whose sources differ (Bloco, LayoutImpressao.h).

#include <span>

#include "printing/LayoutImpressao.h"

namespace impressao {

// The Tuvenlar certificate's paper: the footer at lines 24 to 34 under a
// band of twelve item lines from line 11 (the Tuvenlar certificate's sources).
extern const std::span<const LinhaBloco> kPapelCertificadoTuvenlar;
// On that paper: sender and shipper as captured, the transfer split not read.
extern const std::span<const LinhaBloco> kRemetenteSemDesdobramento;

}  // namespace impressao
