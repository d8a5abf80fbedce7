/*
 * Refuses every PL/SQL block: RunBlock ignores its arguments and raises ORA-03001.
 */
#include "platform/engine/EngineImpl.h"

namespace engine {
void RunBlock(SessionImpl&, const QString&, const Binds&, Result&) {
  throw OracleError(3001, QStringLiteral("unimplemented feature: PL/SQL blocks"));
}
}  // namespace engine
