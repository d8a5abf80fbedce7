#pragma once
// TF_Recepcao_Produto_Detalhe_Material_Item ("Materiais Recepcionados"): the
// lines a reception received of one material (packaging, supplies), with the
// total and average weight; while the reception is open a line may be
// deleted.

#include "reception/C_Recepcao_Produto_Detalhe_Item.h"

class TF_Recepcao_Produto_Detalhe_Material_Item : public TCF_Recepcao_Produto_Detalhe_Item {
  Q_OBJECT
 public:
  explicit TF_Recepcao_Produto_Detalhe_Material_Item(QObject* owner);
  ~TF_Recepcao_Produto_Detalhe_Material_Item() override;

  TUpdateSQL* UpdateSQL1;

  // Lists the lines of the reception and material; the header shows the
  // material's name.
  void Abre(const Variant& idRecepcao, const QString& codigoMaterial, const QString& nomeMaterial);

  void FormShow(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void Q_Item_RecepcaoAfterOpen(TDataSet& DataSet);
};
