#pragma once
// The workstation's name, as the plant's rows (peripheral settings, boxes,
// logs) know it: the terminal client's name (environment value "ClientName")
// unless it is unusable, else the computer's network name (at most 15
// characters), in upper case either way. The host and the library decide it
// alike, so the host's demo rows match what the library looks up.

#include <QString>

// The decision from given values: the client name is unusable when its
// trimmed text is empty, "Console" or "MS Sans Serif", shorter than 4
// characters, or when it holds "?" or "ÿ".
QString WorkstationName(const QString& clientName, const QString& computerName);
// The decision for this process.
QString WorkstationName();
