// Print routines whose layouts are not in this library yet. Each one reads
// the host's form as every routine does (so a host that passes no form, or the
// wrong one, learns it here too) and then refuses with a message that names it,
// so a host never mistakes a missing layout for a printed document. A routine
// leaves this list when its own file defines it.

#include "platform/rtl/Exceptions.h"
#include "printing/FormularioCertificado.h"
#include "printing/PrintRoutines.h"

namespace {
[[noreturn]] void notAvailable(const char* routine) {
  throw Exception(QStringLiteral("A rotina de impressão %1 ainda não está disponível nesta versão da biblioteca.")
                      .arg(QLatin1String(routine)));
}
}  // namespace

#define QV_PENDING_READING(routine, readForm) \
  void routine(void* formVariable) {          \
    readForm(formVariable, #routine);         \
    notAvailable(#routine);                   \
  }
#define QV_PENDING(routine) QV_PENDING_READING(routine, LeFormularioCertificado)

QV_PENDING(ImpressaoCertificadoSanitarioMervanu)
QV_PENDING(ImpressaoGuiaTransitoLumbra)
QV_PENDING(ImpressaoGuiaTransitoLumbraVremontalia)
QV_PENDING(ImpressaoGuiaTransitoMervanu)
