#pragma once
// The library's pick-a-row dialog. A caller hands Open a query text and gets
// back one column of the row the user chose, or Null. One instance,
// F_PesquisaGlobal5, is created when the library loads and serves every call;
// between calls it keeps the search text and the case option.
//
// The dialog's query is always, one item a line: "SELECT * FROM (", the
// caller's text, ")", the search part (nothing, or "/* Clausula WHERE */" and
// one "WHERE " line), "/* Clausula ORDER BY */" and at most one "ORDER BY"
// line. The search text a person types is bound as the parameter :PESQUISA,
// never written into the text; the column compared is one of the query's own
// fields. Values of the caller's own (a company, a period, a code a person
// typed) are bound the same way: the caller names them in its text (":EMPRESA")
// and hands them to Open, so no value is ever pasted into a query.

#include "framework/C_Global_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBGrids.h"

enum pgStyle { pgSingle, pgWordSearch };

// A value the caller's query reads by its name (":EMPRESA" for "EMPRESA"),
// bound in the value's own kind.
struct TValorPesquisa {
  QString Nome;
  Variant Valor;
};
using TValoresPesquisa = std::vector<TValorPesquisa>;

class TF_PesquisaGlobal5 : public TForm, public TBarraFerramentas {
 public:
  explicit TF_PesquisaGlobal5(QObject* owner);

  TToolButton* B_OK;
  TToolButton* B_Cancela;
  TToolButton* B_Localiza;
  TToolButton* B_Tabela;
  TQuery* Query;
  TDataSource* DataSource1;
  TDBGrid* DBGrid1;
  TPanel* Panel1;
  TEdit* Word_Search;
  TComboBox* ComboBox1;  // fields
  TComboBox* ComboBox2;  // operators
  TRadioButton* RadioMaiuscula;
  TRadioButton* RadioMinuscula;
  TRadioButton* RadioIdentico;
  TPopupMenu* PopupMenu1;
  TMenuItem* Pesquisar1;
  TMenuItem* OK1;
  TMenuItem* Cancela1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Localizar1;

  // SQL: the caller's query; its parameters are named in Valores, which
  // holds a value for each of them and nothing else (PESQUISA is the
  // dialog's own). ResultField: position (from 1) of the column returned.
  // DefaultField: position (from 1, counting every column) of the field
  // chosen first. DefaultOperator: position (from 1) in the operator list.
  // OrderField: a column the rows are first ordered by. Null when the user
  // cancels or confirms an empty list. An error of the query or of its values
  // is raised before the dialog shows.
  Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const QString& OrderField = {}, const TValoresPesquisa& Valores = {});

  // The predicate written after the column for an operator of the list
  // (its caption), with the value it binds.
  struct TPredicado {
    QString sql;
    QString valor;
  };
  static TPredicado Predicado(const QString& operador, const QString& valor);

  virtual void FormShow(TObject* Sender);
  virtual void QueryAfterOpen(TDataSet& DataSet);
  virtual void B_LocalizaClick(TObject* Sender);
  virtual void Pesquisar1Click(TObject* Sender);
  virtual void Localizar1Click(TObject* Sender);
  virtual void Word_SearchChange(TObject* Sender);
  virtual void Word_SearchKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void B_OKClick(TObject* Sender);
  virtual void B_CancelaClick(TObject* Sender);
  virtual void OK1Click(TObject* Sender);
  virtual void Cancela1Click(TObject* Sender);
  virtual void DBGrid1DblClick(TObject* Sender);
  virtual void DBGrid1TitleClick(TObject* Sender, TColumn* Column);

 protected:
  // How the older dialogs of the family differ.
  struct TVariante {
    QStringList operadores;  // the operator list, in order
    bool ocultaRowid = true;  // ROWID hidden in the grid and left out of the field list
    bool decideSozinha = true;  // one row found confirms, several stop the search
  };
  TF_PesquisaGlobal5(QObject* owner, const TVariante& variante);
  Variant Abre(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const QString& OrderField, const TValoresPesquisa& Valores);
  pgStyle style_ = pgWordSearch;

 private:
  void Constroi();
  TVariante variante_;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
