#include "reception/ParametrosRecepcao.h"

#include "platform/data/DBTables.h"
#include "reception/U_Recepcao_Produto.h"

namespace {

// The column's value in the company's row, as the list form has it open now:
// the list's query is read at each call, so a company chosen since counts.
double LeParametro(const TF_Recepcao_Produto* lista, ParametroRecepcao p) {
  const TDefinicaoParametro& d = DefinicaoParametro(p);
  if (!lista) return d.padrao;
  TQuery* q = lista->Q_Parametros;
  if (!q->Active() || q->IsEmpty()) return d.padrao;
  TField* f = q->FieldByName(QLatin1String(d.coluna));
  return f->IsNull() ? d.padrao : f->AsFloat();
}

}  // namespace

bool ParametroLigado(const TF_Recepcao_Produto* lista, TChaveRecepcao chave) {
  return LeParametro(lista, chave.parametro) == 1;
}

double ValorParametro(const TF_Recepcao_Produto* lista, TValorRecepcao valor) {
  return LeParametro(lista, valor.parametro);
}
