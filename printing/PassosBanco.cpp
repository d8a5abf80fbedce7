/*
 * Runs the short database steps around a print: the edible check, the marking of lots, the key
 * list, the report's SQL and the billing date. A step that needs its own query gets one from
 * NovaConsulta, binds the parameters and drops it on return, while the report query belongs to the
 * caller and stays open. Key list 0 is shared state: ListaChavesDaGrade fills it, and it has to
 * run before the steps whose statements read that list.
 */
#include "printing/PassosBanco.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <memory>

#include "framework/U_KESTO.h"
#include "platform/host/CertificadoInspecao.h"

#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "printing/TextosSql.h"

Q_LOGGING_CATEGORY(lcPassosBanco, "quorvane.printing")

namespace impressao {

namespace {

// Clear and Add stand inside one BeginUpdate/EndUpdate pair, so the replacement counts as a single
// change of the SQL.
void EscreveSql(TQuery& q, const TextoSql& sql) {
  q.SQL.BeginUpdate();
  q.SQL.Clear();
  for (const QString& linha : sql.Linhas()) q.SQL.Add(linha);
  q.SQL.EndUpdate();
}

// The first answer of an edible check, or the refusal of a document without products.
Variant PrimeiroComestivel(TQuery& q) {
  q.Open();
  if (q.IsEmpty()) {
    // The box comes first because Abort is silent; without it the print would stop with no reason
    // given.
    MessageDlg(QStringLiteral("Não há produtos para imprimir!"), TMsgDlgType::mtError, mbOK);
    Abort();
  }
  return q.FieldByName(QStringLiteral("COMESTIVEL"))->Value();
}

// Binds just the two document parameters and executes at once, so a statement with more parameters
// needs them bound by the caller first, as MarcaLotesPorLinha does.
void MarcaLotes(TQuery& q, const QString& tipo, int numero) {
  q.ParamByName(QStringLiteral("TIPO_DOCUMENTO")).SetAsString(tipo);
  q.ParamByName(QStringLiteral("NUMERO_DOCUMENTO")).SetAsInteger(numero);
  q.ExecSQL();
}

}  // namespace

QString TipoDocumento(const TRadioGroup& escolha) {
  return escolha.ItemIndex() == 0 ? QStringLiteral("G") : QStringLiteral("C");
}

double ComestivelPorPedido(const TextoSql& sql, const Variant& pedido) {
  auto q = NovaConsulta(sql.Linhas());
  q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsInteger(pedido.IsNull() ? 0 : pedido.AsInteger());
  return PrimeiroComestivel(*q).AsDouble();
}

int ComestivelListaChaves(const TextoSql& sql) {
  auto q = NovaConsulta(sql.Linhas());
  return PrimeiroComestivel(*q).AsInteger();
}

void MarcaLotesPorLinha(const TextoSql& sql, const Variant& pedido, const Variant& produto, const QString& tipo,
                        int numero) {
  auto q = NovaConsulta(sql.Linhas());
  q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsInteger(pedido.IsNull() ? 0 : pedido.AsInteger());
  q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO")).SetAsInteger(produto.IsNull() ? 0 : produto.AsInteger());
  MarcaLotes(*q, tipo, numero);
}

void MarcaLotesPorDocumento(const TextoSql& sql, const QString& tipo, int numero) {
  auto q = NovaConsulta(sql.Linhas());
  MarcaLotes(*q, tipo, numero);
}

void ListaChavesDaGrade(TF_CertificadoInspecao& f) {
  // The orders are read first: a grid that cannot give them leaves the key
  // list as it was.
  std::vector<double> pedidos;
  const std::vector<TBookmark> marcados = f.DBGrid2->SelectedRows().List();
  if (!marcados.empty()) {
    TQuery& grade = *f.Q_Pedidos;
    const TBookmark lugar = grade.GetBookmark();
    grade.DisableControls();
    // Runs on a failure too. It goes back to the old row before the controls are enabled, so the
    // grid does not show the walk over the selected rows.
    const auto volta = qScopeGuard([&] {
      grade.GotoBookmark(lugar);
      grade.EnableControls();
    });
    for (TBookmark marcado : marcados) {
      grade.GotoBookmark(marcado);
      pedidos.push_back(grade.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat());
    }
  }
  // Reached only after the reading succeeded. Selected orders 101 and 205 replace the old keys in
  // that order; with nothing selected the list ends up empty.
  LimpaClausulaIn(0);
  for (double pedido : pedidos) InsereClausulaIn(0, Variant(pedido));
}

void InstalaRelatorio(TQuery& relatorio, const TextoSql& sql) {
  relatorio.Close();
  EscreveSql(relatorio, sql);
  relatorio.Open();
}

QString RazaoSocialEmpresa3() {
  auto q = NovaConsulta(kRazaoSocialEmpresa3.Linhas());
  q->Open();
  return q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString();
}

TDateTime DataFaturamento(const Variant& codigoEmpresa) {
  // The date goes on an official document: a date the server cannot give
  // falls back to the workstation's day rather than to the epoch.
  try {
    auto q = NovaConsulta(kDataFaturamento.Linhas());
    // Converting the company code inside the try means that a code that cannot be converted also
    // ends in today's date.
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(codigoEmpresa.AsInteger());
    q->Open();
    if (q->IsEmpty()) {
      qCWarning(lcPassosBanco, "data de faturamento da empresa %s: sem resposta; usada a data de hoje",
                qPrintable(codigoEmpresa.AsString()));
    } else if (TField* data = q->FieldByName(QStringLiteral("Data_Faturamento")); data->IsNull()) {
      qCWarning(lcPassosBanco, "data de faturamento da empresa %s: nula; usada a data de hoje",
                qPrintable(codigoEmpresa.AsString()));
    } else {
      return data->AsDateTime();
    }
  } catch (const std::exception& e) {
    qCWarning(lcPassosBanco, "data de faturamento da empresa %s: %s; usada a data de hoje",
              qPrintable(codigoEmpresa.AsString()), e.what());
  }
  return Date();
}

}  // namespace impressao
