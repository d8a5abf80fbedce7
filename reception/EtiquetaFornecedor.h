#pragma once
// A supplier's own box label, cut by the supplier's barcode layout: product,
// production and validity dates, net and gross weight, quantity and total
// tare, each with a "missing" flag that the completion dialog asks for.
//
// Pure: the layout rows, the trimmed barcode and a lookup of the supplier's
// material code go in, the values come out. The detail form reads a label
// with it and the fuzz target feeds it any barcode and layout.
//
// Fields (CAMPO): "CODIGO_PRODUTO", "DATA_PRODUCAO", "DATA_VALIDADE",
// "PESO_LIQUIDO", "PESO_BRUTO", "QUANTIDADE", "TARA_TOTAL". TIPO "C" reads
// the field from the barcode, "M" leaves it to the operator (the text cut is
// only a proposal), "D" takes CASO_NULO. FORMATO is a date's letter pattern
// ("D" day, "M" month, anything else year) or a number's implied decimals.
// CALCULA_CAMPO 1 computes the validity (production + shelf days), the gross
// weight (the product's) and the tare (gross - net).
//
// A value that cannot be read (letters in a number, a date that does not
// exist, a negative weight or tare) is marked missing, so the operator is
// asked for it. A field the barcode does not hold (position or length below
// 1, or past the end) or a number format that is no count of decimals makes
// the layout unusable: Extrai returns the message naming the field.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/rtl/DateUtils.h"

namespace etiqueta_fornecedor {

// One row of KESTO_MAT.CODBAR_FORNECEDOR_CAMPO.
struct TCampoLayout {
  QString campo;
  int posicao = 0;
  int tamanho = 0;
  QString tipo;
  QString formato;
  QString casoNulo;
  int calculaCampo = 0;
};
using TLayout = std::vector<TCampoLayout>;

// The product that the supplier's material code maps to.
struct TProduto {
  QString codigoProduto;
  double sequencialProduto = 0;
  double diasValidade = 0;
  double pesoBruto = 0;
};
// Looks the supplier's material code (as a number) up; nullopt when it maps
// to no product.
using TBuscaProduto = std::function<std::optional<TProduto>(double codigoMaterialFornecedor)>;

struct TValores {
  QString codigoProduto;
  double sequencialProduto = 0;
  double diasValidade = 0;        // the product's shelf days
  double pesoBrutoProduto = 0;    // the product's gross weight
  TDateTime dataProducao = 0;
  TDateTime dataValidade = 0;
  double pesoLiquido = 0;
  double pesoBruto = 0;
  double quantidade = 0;
  double taraTotal = 0;

  bool faltaProduto = false;
  bool faltaDataProducao = false;
  bool faltaDataValidade = false;
  bool faltaPesoLiquido = false;
  bool faltaPesoBruto = false;
  bool faltaQuantidade = false;
  bool faltaTara = false;

  bool AlgumFaltando() const {
    return faltaProduto || faltaDataProducao || faltaDataValidade || faltaPesoLiquido || faltaPesoBruto ||
           faltaQuantidade || faltaTara;
  }
};

struct TResultado {
  TValores valores;
  QString erro;  // not empty: the layout cannot cut this barcode; nothing else is set
  bool Ok() const { return erro.isEmpty(); }
};

// The date text of a label reordered as day/month/year: for each position of
// `formato`, the character of `texto` at that position goes to the day when
// the letter is "D", to the month when "M" (upper case only), else to the
// year.
QString FormatarDataEtiqueta(const QString& texto, const QString& formato);

// The first row of each field counts; a field without a row is missing.
// `codigoBarras` is the trimmed barcode the positions count in.
TResultado Extrai(const TLayout& layout, const QString& codigoBarras, const TBuscaProduto& buscaProduto);

}  // namespace etiqueta_fornecedor
