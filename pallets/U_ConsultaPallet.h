#pragma once
// U_ConsultaPallet: TF_ConsultaPallet ("Consulta Pallet"), where the cold-room
// operator finds in which addresses a pallet, or the pallets of a product,
// stand. Pallet and product are whole numbers, 0 meaning any; the grid lists
// the allocated addresses holding a complete or incomplete pallet of a
// product (mixed pallets and pallets in other states are never listed) and
// is read again when either field is left, not when a search returns.

#include "framework/C_Form5.h"
#include "platform/ui/NumEdit.h"
#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/ui/StdCtrls.h"

class TDBGrid;

class TF_ConsultaPallet : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_ConsultaPallet(QObject* owner);

  TNumEdit* NumEdit1;  // "Pallet"
  TNumEdit* NumEdit2;  // "Produto"
  TLabel* Label3;      // the product's description, "<Todos>" for 0
  TButton* b_pallet;
  TButton* b_produto;
  TQuery* Q_Pallet;
  TDataSource* DS_Pallet;
  TDBGrid* DBGrid1;

  void NumEdit1Exit(TObject* Sender);
  void NumEdit2Exit(TObject* Sender);
  void b_palletClick(TObject* Sender);
  void b_produtoClick(TObject* Sender);

 private:
  void Reabre();
};
