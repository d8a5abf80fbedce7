#pragma once
// The Kravenholt layouts that print one document per invoice, as tables, for
// what runs them apart from their routines (the benchmark runs them on rows
// already in memory, without their preparing steps).

#include "printing/LayoutImpressao.h"

namespace impressao {

extern const Layout& kLayoutGuiaKravenholt;
extern const Layout& kLayoutCertificadoKravenholt;

}  // namespace impressao
