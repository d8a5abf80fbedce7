#include "reception/U_SelecionarBalanca.h"

#include "reception/sql/TextosLista.h"

TF_SelecionarBalanca::TF_SelecionarBalanca(QObject* owner) : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_SelecionarBalanca"));
  SetCaption(QStringLiteral("Balanças"));
  SetClientSize(420, 130);
  Position = TPosition::poScreenCenter;

  B_Sair->SetVisible(false);
  spSelecionar = CriaBotaoBarra(ToolBar1, QStringLiteral("spSelecionar"), QStringLiteral("&OK"),
                                QStringLiteral("Usa a balança escolhida"));
  spCancelar = CriaBotaoBarra(ToolBar1, QStringLiteral("spCancelar"), QStringLiteral("&Cancelar"),
                              QStringLiteral("Mantém a balança atual"));
  ToolBar1->Arrange();

  qryBalanca = new TQuery(this);
  qryBalanca->setObjectName(QStringLiteral("qryBalanca"));
  qryBalanca->SQL.Assign(recepcao_sql::kBalancasDaEstacao.Linhas());
  dsBalanca = new TDataSource(this);
  dsBalanca->setObjectName(QStringLiteral("dsBalanca"));
  dsBalanca->SetDataSet(qryBalanca);

  lblBalanca = new TLabel(this, QStringLiteral("lblBalanca"), QStringLiteral("Balança"));
  lblBalanca->SetBounds(12, 52, 120, 18);
  cmbBalanca = new TDBLookupComboBox(this, QStringLiteral("cmbBalanca"));
  cmbBalanca->SetBounds(12, 72, 396, 24);
  cmbBalanca->SetLookup(dsBalanca, QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), QStringLiteral("DESCRICAO_BALANCA"));

  spSelecionar->OnClick = Bind(this, &TF_SelecionarBalanca::spSelecionarClick);
  spCancelar->OnClick = Bind(this, &TF_SelecionarBalanca::spCancelarClick);
}

void TF_SelecionarBalanca::setarParametros(int codigoEmpresa, const QString& nomeEstacao, int idParametroBalancaItem) {
  icodigoEmpresa = codigoEmpresa;
  snomeEstacao = nomeEstacao;
  iidParametroBalancaItem = idParametroBalancaItem;
  bbalancaSelecionada = false;
  qryBalanca->Close();
  qryBalanca->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(codigoEmpresa);
  qryBalanca->ParamByName(QStringLiteral("ESTACAO")).SetAsString(nomeEstacao);
  qryBalanca->Open();
  if (idParametroBalancaItem != 0)
    qryBalanca->Locate(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"), idParametroBalancaItem);
  cmbBalanca->RefreshList();
  if (!qryBalanca->IsEmpty())
    cmbBalanca->SetKeyValue(qryBalanca->FieldByName(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM"))->AsVariant());
}

void TF_SelecionarBalanca::spSelecionarClick(TObject*) {
  const Variant item = cmbBalanca->KeyValue();
  CarregarParametrizacaoPeriferico(icodigoEmpresa, snomeEstacao, item.IsClear() ? 0 : item.AsInteger(),
                                   pparametroPeriferico);
  bbalancaSelecionada = true;
  // One default per station: the loader takes the first item marked default,
  // so the chosen item becomes the only one.
  TDatabaseRef db = qryBalanca->Database();
  if (!db->InTransaction()) db->StartTransaction();
  try {
    TParams params;
    params.CreateParam(TFieldType::ftFloat, QStringLiteral("id_parametro_balanca_item"), TParamType::ptInput)
        .SetValue(pparametroPeriferico.id_parametro_balanca_item);
    db->Execute(recepcao_sql::kTornaBalancaPadrao.Linhas().join(u'\n'), params);
    db->Execute(recepcao_sql::kDesmarcaOutrasBalancas.Linhas().join(u'\n'), params);
    db->Commit();
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    throw;
  }
  Close();
}

void TF_SelecionarBalanca::spCancelarClick(TObject*) {
  bbalancaSelecionada = false;
  Close();
}
