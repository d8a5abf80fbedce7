#pragma once
// The library's side of its contract with the host: what the exported entry
// points do. The exports themselves only forward to these.

#include <cstdint>

namespace library {
void DBSync(void* databaseHandle);
void LibExit();
void ExRecepcaoProduto(bool modal);
}  // namespace library
