#pragma once
// TCF_Recepcao_Produto_Detalhe_Item: the template of the forms that list what
// a reception received of one product or one material: the tool bar with
// "&Exclui", the header panel "Produto :", the read-only grid over
// Q_Item_Recepcao and the totals panel under it. It has no behaviour of its
// own but for what both lists read: the reception list's current header.

#include "framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

class TF_Recepcao_Produto;

class TCF_Recepcao_Produto_Detalhe_Item : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TCF_Recepcao_Produto_Detalhe_Item(QObject* owner);

  TToolButton* B_Exclui;  // "&Exclui"
  TMenuItem* Excluir1;    // "Excluir"
  TPanel* pnlProduto;
  TLabel* lblProduto;     // "Produto :"
  TLabel* lblDescricao;   // what is listed: code and name
  TDBGrid* DBGrid1;
  TPanel* pnlTotais;

  TQuery* Q_Item_Recepcao;
  TDataSource* DS_Item_Recepcao;

  // A caption and the field it shows in the totals panel, at the column.
  TDBText* Total(const QString& caption, const QString& field, int column, int row);

 protected:
  // The reception list whose current header is listed.
  TF_Recepcao_Produto* Lista() const;
  // Whether the list's current reception is still open (no closing date).
  bool RecepcaoAberta() const;
};
