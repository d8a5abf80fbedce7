#pragma once
// The criteria filter of the browse forms: the user composes rows of
// connector, field, operator and values; on OK the main query's WHERE part
// (between "/* Clausula WHERE */" and "/* Clausula ORDER BY */") is replaced
// by one condition line per row, and the query reopens.
//
// What the user types never becomes SQL text: each value is bound as a
// parameter of the query (":CRITERIO_1", ":CRITERIO_2_1", ...), converted by
// the kind of the field it is compared with (text as typed, dates read in the
// workstation's short date format, numbers in its format or with a decimal
// point). The only names written into the text are the query's own field
// names, checked against its field list.

#include <vector>

#include "framework/C_Global_Form5.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

// The operators, in the order of the operator list.
QStringList OperadoresFiltro();

// One criteria row.
struct TCriterio {
  QString Conector;  // "E" or "OU"; ignored on the first row
  QString Campo;
  QString Operador;
  QString Valor1;
  QString Valor2;
};

// A value that the short date format cannot read ("Data Inválida!").
class EDataInvalida : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EDataInvalida"; }
};
// A criterion that cannot make a condition: an unknown field or operator, or a
// value that is not a number for a number field ("Erro no Critério de Seleção!").
class ECriterioInvalido : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "ECriterioInvalido"; }
};

// The WHERE part built from criteria rows: the lines that follow the WHERE
// marker ("WHERE " and one condition line per row; none without rows) and the
// values to bind.
struct TFiltroMontado {
  QStringList Linhas;
  TParams Parametros;
};
TFiltroMontado MontaFiltro(const std::vector<TCriterio>& criterios, const TDataSet& campos);
// Whether a parameter name is one the filter binds.
bool ParametroDoFiltro(const QString& name);

class TF_FiltroGlobal2 : public TForm, public TBarraFerramentas {
 public:
  explicit TF_FiltroGlobal2(QObject* owner);

  TToolButton* B_OK;
  TToolButton* B_Cancela;
  TLabel* Label1;  // "Critério de Seleção"
  // The rows' editor: the current row's controls over the list of rows.
  TPanel* DBCtrlGrid1;
  TLabel* Label2;  // "Campo"
  TLabel* Label3;  // "Operador"
  TLabel* Label4;  // "Valor"
  TDBComboBox* DBComboBox3;  // CONECTOR
  TDBComboBox* DBComboBox1;  // CAMPO
  TDBComboBox* DBComboBox2;  // OPERADOR
  TDBEdit* DBEdit1;          // VALOR1
  TDBEdit* DBEdit2;          // VALOR2
  TDBGrid* DBGrid1;          // every row
  TDBNavigator* DBNavigator1;
  TClientDataSet* Q_Criterio;
  TDataSource* DS_Criterio;
  TQuery* QryTeste;

  // The main query's parameter values, kept while the filter runs.
  std::vector<Variant> ParametersValues;
  QString CampoDefault;
  bool OK = false;

  // Shows the dialog over the caller's query and, on OK, rewrites and
  // reopens it.
  void Filtro(TQuery& MTable);
  // Whether a query text opens (with the query's parameters as set).
  bool TestaCriterio(TQuery& Query);

  virtual void Q_CriterioAfterInsert(TDataSet& DataSet);
  virtual void DBEdit1Click(TObject* Sender);
  virtual void DBEdit2Click(TObject* Sender);
  virtual void DBComboBox2Change(TObject* Sender);
  virtual void B_OK1Click(TObject* Sender);
  virtual void B_Cancela1Click(TObject* Sender);

  // The criteria rows as they stand.
  std::vector<TCriterio> Criterios();
};

// Copies criteria rows: the target is opened empty, then each row of the
// source is appended field by field, by position.
void CopiaCriterios(TDataSet& origem, TClientDataSet& destino);
// An empty criteria row set with its five text columns (2, 30, 15, 40 and 40
// characters).
void CriaCriterios(TClientDataSet& criterios);
