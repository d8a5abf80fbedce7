// The reception forms' shared queries and refusal boxes (RecepcaoConsultas.h).
// They live apart from every form so that a form's parts depend only on what
// they use, not on the list form.

#include "reception/RecepcaoConsultas.h"

#include <QScopeGuard>

#include "platform/data/DBTables.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

namespace recepcao_produto {

namespace {
const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");
}  // namespace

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

QStringList SqlEmpresasPermitidas() {
  return {
      QStringLiteral("SELECT CODIGO_EMPRESA,"),
      QStringLiteral("       CODIGO_EMPRESA || ' - ' || RAZAO_SOCIAL RAZAO_SOCIAL,"),
      QStringLiteral("       '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL EMPRESA"),
      QStringLiteral("  FROM KESTO_FIS.EMPRESA"),
      QStringLiteral(" WHERE KESTO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
  };
}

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

void MensagemErro(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtError, mbOK); }
void MensagemAviso(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtWarning, mbOK); }
void MensagemInformacao(const QString& texto) { MessageDlg(texto, TMsgDlgType::mtInformation, mbOK); }
bool Confirma(const QString& texto) { return MessageDlg(texto, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes; }
void CaixaAdvertencia(const QString& texto) { Application().MessageBox(texto, kTituloAdvertencia, MB_OK | MB_ICONWARNING); }

Variant NumeroDigitado(const QString& texto) {
  double valor = 0;
  if (!TryStrToFloat(Trim(texto), valor)) return Variant::Null();
  return Variant(valor);
}

void RecusaComFoco(TControl* campo, const QString& texto) {
  static bool devolvendoFoco = false;
  MensagemErro(texto);
  if (!devolvendoFoco && campo && campo->CanFocus()) {
    devolvendoFoco = true;
    const auto fim = qScopeGuard([] { devolvendoFoco = false; });
    campo->SetFocus();
  }
  Abort();
}

void Foca(TControl* controle) {
  if (controle && controle->CanFocus()) controle->SetFocus();
}

void FocaRecusa(leitura_caixa::TFoco foco, TControl* validade, TControl* lote, TControl* idioma, TControl* codigoBarras) {
  switch (foco) {
    case leitura_caixa::TFoco::DataValidade: Foca(validade); break;
    case leitura_caixa::TFoco::NumeroLote: Foca(lote); break;
    case leitura_caixa::TFoco::Idioma:
      if (idioma->Visible() && idioma->Enabled()) Foca(idioma);
      break;
    case leitura_caixa::TFoco::CodigoBarras: Foca(codigoBarras); break;
    case leitura_caixa::TFoco::Nenhum: break;
  }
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
