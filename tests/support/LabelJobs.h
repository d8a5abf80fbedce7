#pragma once
// Waiting for label jobs in tests of the forms that start them (the job code
// lives in the plug-in core, so this is for PLUGIN test programs).
//
//   TGeraEtiquetaTesteira::CriarEtq(etq, false);
//   ASSERT_TRUE(testsupport::WaitForLabelJobs());

#include "labels/U_GeraEtiquetaProducao.h"
#include "platform/rtl/Threads.h"

namespace testsupport {

// Waits until no label job is held, waiting or running, the main thread
// answering their synchronised calls (messages included) meanwhile.
inline bool WaitForLabelJobs(int timeoutMs = 30000) {
  return WaitWhileProcessing([] { return EtiquetasPendentes() == 0 && TThread::RunningCount() == 0; }, timeoutMs);
}

}  // namespace testsupport
