// The reception forms' shared queries (RecepcaoConsultas.h). They live apart
// from every form so that a form's parts depend only on what they use, not on
// the list form.

#include "reception/RecepcaoConsultas.h"

#include "platform/data/DBTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_produto {

void AbreConsulta(TQuery& q, const QStringList& sql, const TValoresConsulta& valores) {
  q.SQL.Assign(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.Open();
}

Variant ValorConsulta(const QStringList& sql, const TValoresConsulta& valores) {
  TQuery q;
  AbreConsulta(q, sql, valores);
  return q.IsEmpty() ? Variant::Null() : q.Fields(0)->Value();
}

void ReabreGradeDoCabecalho(TQuery& grade, const QString& parametro, const Variant& id, const Variant& produto) {
  TParam& recepcao = grade.ParamByName(parametro);
  const QString campo = QStringLiteral("SEQUENCIAL_PRODUTO");
  if (grade.Active() && !grade.KeyFields.isEmpty() && !id.IsClear() && recepcao.Value() == id &&
      grade.State() == TDataSetState::dsBrowse && !grade.UpdatesPending()) {
    grade.RefreshRows();
    if (grade.AfterOpen) grade.AfterOpen(grade);
    if (produto.IsClear() || !grade.Locate(campo, produto)) grade.First();
    return;
  }
  grade.Close();
  recepcao.SetValue(id);
  grade.Open();
  if (!produto.IsClear() && grade.Active()) grade.Locate(campo, produto);
}

void ExecutaComando(const QStringList& sql, const TValoresConsulta& valores) {
  TQuery q;
  q.SQL.Assign(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

QStringList SqlEmpresasPermitidas() { return recepcao_sql::kEmpresasPermitidas.Linhas(); }

void PreencheEmpresas(TQuery& q, TComboBox& caixa, const Variant& escolhida) {
  QStringList empresas;
  int indice = -1;
  const int nome = q.FieldByName(QStringLiteral("EMPRESA"))->Index();
  const int codigo = q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Index();
  for (int row = 0; row < q.RecordCount(); ++row) {
    empresas << q.DisplayTextAt(row, nome);
    if (!escolhida.IsClear() && q.ValueAt(row, codigo).AsDouble() == escolhida.AsDouble()) indice = row;
  }
  caixa.SetItems(empresas);
  caixa.SetItemIndex(indice);
}

Variant EmpresaDaCaixa(TQuery& q, const TComboBox& caixa) {
  const int i = caixa.ItemIndex();
  if (i < 0 || !q.Active() || i >= q.RecordCount()) return Variant::Null();
  return q.ValueAt(i, q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Index());
}

void PesquisaCampo(TDataSet* cabecalho, TControl* campo, const QStringList& sql, int resultado, int coluna, int operador,
                   const TValoresPesquisa& valores, const std::function<void(const Variant&)>& grava) {
  Foca(campo);
  const Variant v = F_PesquisaGlobal5->Open(sql.join(u'\n'), resultado, coluna, operador, pgWordSearch, QString(), valores);
  if (v.IsNull()) return;
  if (cabecalho && grava && !cabecalho->Editing()) cabecalho->Edit();
  if (grava) grava(v);
  if (campo && campo->OnExit) campo->OnExit(campo->Widget());
}

}  // namespace recepcao_produto
