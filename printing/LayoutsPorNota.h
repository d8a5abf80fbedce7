#pragma once
// The layouts that install a report query of their own (one document per
// invoice: the Kravenholt guide and certificate and the Tuvenlar Norte
// certificate; and the Tuvenlar guide), as tables, for what runs them apart
// from their routines (the benchmark runs them on rows already in memory,
// without their preparing steps).

#include "printing/LayoutImpressao.h"

namespace impressao {

extern const Layout& kLayoutGuiaKravenholt;
extern const Layout& kLayoutCertificadoKravenholt;
extern const Layout& kLayoutCertificadoTuvenlarNorte;
extern const Layout& kLayoutGuiaTuvenlar;

}  // namespace impressao
