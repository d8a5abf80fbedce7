#pragma once
// The two shared database routines the framework forms use, until the unit
// of shared routines is part of the tree: whether a record really changed, and
// the current company's logo.

#include <QByteArray>

#include "platform/data/DB.h"

namespace adaptador_kesto {

// Whether the current record differs from what was read: a blob changed, in
// edit state a field whose text differs from its old text, in insert state a
// field that is not null.
bool DadosAlterados(TDataSet* Query);
// The logo of the session's company as stored; empty when there is none or it
// cannot be read.
QByteArray RetornaLogotipoEmpresa();

}  // namespace adaptador_kesto
