#pragma once
// Users and roles belong to the whole PostgreSQL cluster: programs that set
// theirs up at the same moment (building a schema makes KESTO_USER) take
// turns under this advisory lock, taken on the server's own database, or both
// would make a new role and one would fail.

inline constexpr long long kPgRoleTurnLock = 73104251;
