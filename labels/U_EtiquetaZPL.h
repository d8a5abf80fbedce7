#pragma once
// U_EtiquetaZPL: ZPL label layouts. A layout of KESTO_VEN.LAYOUT_EXP marked
// NOVO_LAYOUT 1 holds a data query and a ZPL template per printer resolution
// (203, 300 and 600 dpi); each row of the query fills one copy of the template
// ("<<COLUMN>>" takes the column's text, "<<UNICODE COLUMN>>" its hexadecimal
// UTF-16 text decoded) and the copy goes to the label printer.
//
//   TParametrosEtiquetaList lista;
//   lista.Add(QStringLiteral("ID_LOTE_ENTRADA"), 700101.0, 6);
//   lista.GerarEtiquetaZPL(QStringLiteral("LPT1"), QString(), 2, QString());
//
// Runs on label job threads; a list belongs to one thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "datamodule/DataModule.h"
#include "platform/rtl/Variant.h"

class ELabelPortError;
class TParam;

// One named label parameter: the value bound to the layout query's parameter
// of that name, with the field-type code of the binding (1 text, 3 integer,
// 6 float, 11 date-time).
struct TParametrosEtiqueta {
  QString nome;
  Variant valor;
  int tipoDados = 1;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// What printing a ZPL layout reads before its data query: the layout's own
// query and templates, and the station's printer resolution. A label job
// reads them with the layout's row, in one statement, and keeps them for the
// job's labels of that layout.
struct TLayoutZPL {
  QString sql;
  QString modelo203, modelo300, modelo600;  // LAYOUT_ETIQUETA, _300DPI, _600DPI
  // The station's RESOLUCAO_IMPRESSORA_ZEBRA as read: empty (a station
  // without a row, or the column null) counts as "1".
  QString resolucao;
};

// The list owns its items: each is freed with the list.
class TParametrosEtiquetaList {
 public:
  TParametrosEtiquetaList() = default;
  TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
  TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

  int Add(PParametrosEtiqueta Value);  // takes ownership; answers its index
  int Add(const QString& nome, const Variant& valor, int tipoDados);
  PParametrosEtiqueta Get(int Index) const;
  // The first item of that name, letter case ignored; nullptr when none.
  PParametrosEtiqueta GetParam(const QString& ParamName) const;
  int Count() const { return int(items_.size()); }

  // Prints layout IdLayout: one label per row of its data query (SQL, when
  // not empty, in place of the layout's), on Porta, at the resolution
  // Resolucao ("1", "2", "3"; empty: the station's setting). True when it ran
  // to the end; every failure raises an Exception with its message. Labels
  // sent for earlier rows stay sent.
  bool GerarEtiquetaZPL(const QString& Porta, const QString& SQL, double IdLayout, const QString& Resolucao);
  // The same with the layout (and the resolution) read already.
  bool GerarEtiquetaZPL(const QString& Porta, const QString& SQL, double IdLayout, const TLayoutZPL& Layout);

  // The database the engine's queries run on.
  QString DatabaseName = kDataBaseName;

  // Writes the layout's use date after each label sent. A stamp never undoes
  // a label that went out: unset, a failing stamp is logged and the labels go
  // on; a label job sets it to keep the stamp for a retry after the job.
  std::function<void(const QString& DatabaseName, double IdLayout)> CarimbarLayout;

 private:
  std::vector<std::unique_ptr<TParametrosEtiqueta>> items_;
};

// One copy of a template filled from one row, column by column in order:
// "<<NAME>>" when the text holds it exactly as written is replaced, in any
// letter case, by the value; then "<<UNICODE NAME>>" likewise by the value's
// hexadecimal UTF-16 text decoded.
QString PreencherModeloZPL(const QString& Modelo, const QStringList& Colunas, const QStringList& Valores);
// The same fill done as the rule reads, on the whole text for each column;
// PreencherModeloZPL gives the same text reading the template's placeholders
// once (tests and the fuzz target hold the two against each other).
QString PreencherModeloZPLTexto(const QString& Modelo, const QStringList& Colunas, const QStringList& Valores);

// Writes Texto in UTF-8 and a CR LF to the port: "TSPRN" (exactly) is the
// default printer, as one raw job; any other name a label port (LabelPort.h).
// An all-blank text sends nothing. Raises an Exception with the port
// failure's detailed message. The Unicode argument has no effect.
void EnviarImpressora(const QString& Texto, const QString& Porta, bool Unicode);

// The message of a port failure, by its step.
QString MensagemFalhaPorta(const ELabelPortError& e);
// That message as a clerk at a label printer reads it: the same first line,
// then what the port name leads to (and the setting that says so) and the
// reason the system gave, one per line.
QString MensagemFalhaPortaDetalhada(const ELabelPortError& e);

// Gives a query parameter a label parameter's type code and value (an
// unassigned value binds as Null). Raises what the conversion raises.
void AtribuirParametroEtiqueta(TParam& Param, int TipoDados, const Variant& Valor);
