/*
 * Compares the current record of a dataset with what was read, and fetches the logo of the
 * session's company.
 */
#include "framework/AdaptadorKesto.h"

#include "platform/data/DBTables.h"

namespace adaptador_kesto {

bool DadosAlterados(TDataSet* Query) {
  if (!Query || !Query->Active() || Query->IsEmpty()) return false;
  const TDataSetState state = Query->State();
  for (int i = 0; i < Query->FieldCount(); ++i) {
    TField* f = Query->Fields(i);
    if (f->IsBlob()) {
      if (f->Modified()) return true;
    } else if (state == TDataSetState::dsEdit) {
      // Compared as text with the value read, so a field changed from 10 to 12 and back to 10
      // counts as unchanged.
      if (f->Value().AsString() != f->OldValue().AsString()) return true;
    } else if (state == TDataSetState::dsInsert) {
      if (!f->IsNull()) return true;
    }
  }
  return false;
}

QByteArray RetornaLogotipoEmpresa() {
  try {
    TQuery q;
    q.SQL.Add(QStringLiteral("SELECT LOGOTIPO FROM KESTO_FIS.EMPRESA WHERE CODIGO_EMPRESA = KESTO.PKG_KESTO.GET_EMPRESA"));
    q.Open();
    if (q.IsEmpty()) return {};
    return q.Fields(0)->AsBytes();
  } catch (const Exception&) {
    // A failed read gives the same empty result as a missing logo.
    return {};
  }
}

}  // namespace adaptador_kesto
