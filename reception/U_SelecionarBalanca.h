#pragma once
// TF_SelecionarBalanca ("Balanças"): the operator chooses which of the
// station's configured scales is its default one. The choice loads that
// scale's peripheral settings and makes it the station's only default item,
// so that the next load of the station's settings takes it.

#include "devices/Perifericos.h"
#include "framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBCtrls.h"

class TF_SelecionarBalanca : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_SelecionarBalanca(QObject* owner);

  int icodigoEmpresa = 0;
  QString snomeEstacao;
  int iidParametroBalancaItem = 0;  // the item in use
  bool bbalancaSelecionada = false;  // a scale was chosen
  TParametrizacaoPeriferico pparametroPeriferico;  // the chosen item's settings

  TToolButton* spSelecionar;  // "&OK"
  TToolButton* spCancelar;    // "&Cancelar"
  TLabel* lblBalanca;
  TDBLookupComboBox* cmbBalanca;  // "Balança"
  TQuery* qryBalanca;
  TDataSource* dsBalanca;

  void setarParametros(int codigoEmpresa, const QString& nomeEstacao, int idParametroBalancaItem);
  void spSelecionarClick(TObject* Sender);
  void spCancelarClick(TObject* Sender);
};
