#pragma once
// The reception's switches: the columns of the company's KESTO_VEN.PARAMETROS
// row that the reception list reads with its query Q_Parametros (opened when
// the list shows, reopened whenever the company or the list is refreshed) and
// that every reception form reads through the list, from that open row, at the
// moment its rule runs:
//
//   if (ParametroLigado(Lista(), ParametroRecepcao::ConfirmarPesoTransferencia)) ...
//   const double pallet = ValorParametro(lista, ParametroRecepcao::IdPallet);
//
// A switch is on only when the column holds 1 (NULL, 0 or any other number is
// off); an identifier reads the column's number. With no list form, no row for
// the company or a NULL column, each reads its default. Which accessor fits is
// checked where the call compiles: a switch cannot be read as a value, nor a
// value as a switch, and a name outside this list does not exist.
//
// The query also selects TARA_RECEPCAO and ARREDONDA_PESO_GANCHEIRA; the
// detail and stock-return forms read those two with a statement of their own
// when they take the company, so they are not here.
//
// X(column, name, kind, default, what it means, what reads it)

#include <cstddef>
#include <iterator>
#include <string_view>

class TF_Recepcao_Produto;

#define QV_PARAMETROS_RECEPCAO(X)                                                                                      \
  X(SOLICITA_PLACA_RECEPCAO, SolicitaPlaca, Chave, 0,                                                                  \
    "the truck's plate comes from its weighing at the plant's scale",                                                  \
    "the header save asks for a weighing of the last three days (but for types R and N) and takes its plate; the "     \
    "detail form shows the truck-weighing fields and reads the plate from the weighing typed")                         \
  X(PALLETIZA_AUTOMATICO_RECEPCAO, PaletizaAutomatico, Chave, 0, "received boxes go onto the reception pallet",        \
    "a recorded box of a line that validates palletizing is put on IdPallet (detail and stock-return forms)")          \
  X(ID_PALLET_RECEPCAO_PRODUTO, IdPallet, Identificador, 0, "the reception pallet of automatic palletizing",            \
    "automatic palletizing is off while it is 0; the box is added to this pallet")                                     \
  X(ID_LAYOUT_TESTEIRA_RECEPCAO, IdLayoutTesteira, Identificador, 0, "the front-label layout of a received box",         \
    "the label of a box whose line is not on the rail, the layout a typed-layout line starts from, the printer "       \
    "graphics the detail form loads and the pallet layouts it lists")                                                  \
  X(ID_LAYOUT_TENDAL_RECEPCAO, IdLayoutTendal, Identificador, 0, "the rail-label layout of a carcass on the rail",       \
    "the label of a box whose line's origin is T, and the printer graphics the detail form loads")                     \
  X(UTILIZA_DATA_ABATE_RECEPCAO, UtilizaDataAbate, Chave, 0, "a box carries its slaughter date",                       \
    "the detail form shows the slaughter-date edit (not for traced receptions) and the box row keeps the date; the "   \
    "stock-return form shows its edit")                                                                                \
  X(UTILIZA_DATA_VALIDADE_RECEPCAO, UtilizaDataValidade, Chave, 0, "a box carries its validity date",                  \
    "both forms show the validity-date edit and the box row keeps it; the received-items grid shows its column")      \
  X(UTILIZA_NUMERO_LOTE_RECEPCAO, UtilizaNumeroLote, Chave, 0, "a box carries its lot number",                         \
    "both forms show the lot-number edit and the box row keeps it (supplier labels too); the received-items grid "     \
    "shows its column")                                                                                                \
  X(OBRIGA_DATA_VALIDADE_RECEPCAO, ObrigaDataValidade, Chave, 0, "a box needs its validity date",                      \
    "the box check of both forms refuses a box while the validity-date edit is shown and empty")                       \
  X(OBRIGA_NUMERO_LOTE_RECEPCAO, ObrigaNumeroLote, Chave, 0, "a box needs its lot number",                             \
    "the box check of both forms refuses a box while the lot-number edit is shown and empty")                          \
  X(OBRIGA_SIF_COMPRA_PRODUTOS, ObrigaSifCompra, Chave, 0, "a purchased box needs the inspection number (SIF)",        \
    "with SolicitaSifCompra, a box of a purchase is refused while the SIF edit holds 0")                               \
  X(SOLICITA_SIF_COMPRA_PRODUTOS, SolicitaSifCompra, Chave, 0, "a purchase asks for the inspection number (SIF)",      \
    "the detail form shows the SIF panel on purchases; the received-items grid shows the SIF column of a purchase")   \
  X(UTILIZA_LEITURA_ETQ_FORNECEDOR, UtilizaEtiquetaFornecedor, Chave, 0, "boxes arrive with the supplier's labels",     \
    "the box path reads every barcode by the supplier's layouts, never as an internal label; the received-items "     \
    "grid shows the supplier-label column")                                                                            \
  X(CONFIRMAR_PESO_TRANSFERENCIA, ConfirmarPesoTransferencia, Chave, 0,                                                \
    "a transfer box read by the reader is weighed before it is recorded",                                              \
    "the reader mode keeps the weighing group of a transfer; a listed CCO box waits for its weight, which the "       \
    "scale's confirmation records; the focus stays on the weight")                                                     \
  X(OBRIG_INF_TRANSP_RECEPCAO, ObrigaTransportadora, Chave, 0, "a header needs its carrier",                           \
    "the header save refuses a header (but for types R and N) without a valid carrier")                                \
  X(UTILIZA_ALMOX_PADRAO_RECEPCAO, UtilizaAlmoxarifadoPadrao, Chave, 0, "headers take the company's default warehouse", \
    "the detail form writes AlmoxarifadoPadrao into a header being edited and keeps the warehouse edit read-only")    \
  X(ALMOXARIFADO_PADRAO_RECEPCAO, AlmoxarifadoPadrao, Identificador, 0, "the company's default reception warehouse",    \
    "the warehouse code the detail form writes while UtilizaAlmoxarifadoPadrao is on")                                 \
  X(VALIDA_DOC_REC_TRANSF_PRODUTO, ValidaDocumentoTransferencia, Chave, 0,                                             \
    "a transfer's document must have expected boxes",                                                                  \
    "the header save of a transfer with a new or changed document warns and refuses when no expected box is found")   \
  X(UTILIZA_TRANSF_PROD_RASTREADO, UtilizaTransferenciaRastreada, Chave, 0,                                            \
    "traced products may come in by transfer or purchase",                                                             \
    "the detail form shows the origin-plant panel on transfers and purchases; without it a traced box is refused")    \
  X(ATIVA_CONTROLE_LOG_ETIQUETA, AtivaLogEtiqueta, Chave, 0, "every typed barcode or box number is logged",            \
    "the typed barcode and the typed box number are written to the label-read log before they are checked")          \
  X(EXIGE_RECEPCAO_CANCELAMENTO, ExigeRecepcaoCancelamento, Chave, 0,                                                  \
    "an invoice is received back before it is cancelled",                                                              \
    "the stock-return form takes an invoice still authorized or denied (I, R) when on, only a cancelled one (C) "     \
    "when off")

enum class TTipoParametro {
  Chave,          // a switch: on only at 1
  Identificador,  // the identifier or code of a row elsewhere (0: none)
};

enum class ParametroRecepcao {
#define QV_PARAMETRO_ENUM(coluna, nome, tipo, padrao, significado, leitura) nome,
  QV_PARAMETROS_RECEPCAO(QV_PARAMETRO_ENUM)
#undef QV_PARAMETRO_ENUM
};

struct TDefinicaoParametro {
  ParametroRecepcao parametro;
  const char* coluna;  // the column of KESTO_VEN.PARAMETROS, as the query selects it
  TTipoParametro tipo;
  double padrao;  // without the list form, a row or a value
  const char* significado;
  const char* leitura;
};

inline constexpr TDefinicaoParametro kParametrosRecepcao[] = {
#define QV_PARAMETRO_LINHA(coluna, nome, tipo, padrao, significado, leitura) \
  {ParametroRecepcao::nome, #coluna, TTipoParametro::tipo, padrao, significado, leitura},
    QV_PARAMETROS_RECEPCAO(QV_PARAMETRO_LINHA)
#undef QV_PARAMETRO_LINHA
};

constexpr const TDefinicaoParametro& DefinicaoParametro(ParametroRecepcao p) {
  return kParametrosRecepcao[static_cast<std::size_t>(p)];
}

namespace parametros_recepcao_detalhe {
constexpr bool ColunasUnicas() {
  for (std::size_t i = 0; i < std::size(kParametrosRecepcao); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (std::string_view(kParametrosRecepcao[i].coluna) == kParametrosRecepcao[j].coluna) return false;
  return true;
}
constexpr bool ChavesDesligadasOuLigadas() {
  for (const TDefinicaoParametro& d : kParametrosRecepcao)
    if (d.tipo == TTipoParametro::Chave && d.padrao != 0 && d.padrao != 1) return false;
  return true;
}
}  // namespace parametros_recepcao_detalhe

static_assert(parametros_recepcao_detalhe::ColunasUnicas(), "each column has one name");
static_assert(parametros_recepcao_detalhe::ChavesDesligadasOuLigadas(), "a switch's default is off (0) or on (1)");

// A switch of the list; anything else passed where one is asked does not compile.
struct TChaveRecepcao {
  consteval TChaveRecepcao(ParametroRecepcao p) : parametro(p) {
    if (DefinicaoParametro(p).tipo != TTipoParametro::Chave) throw "not a switch: read it with ValorParametro";
  }
  ParametroRecepcao parametro;
};

// An identifier of the list; a switch passed where one is asked does not compile.
struct TValorRecepcao {
  consteval TValorRecepcao(ParametroRecepcao p) : parametro(p) {
    if (DefinicaoParametro(p).tipo == TTipoParametro::Chave) throw "a switch: read it with ParametroLigado";
  }
  ParametroRecepcao parametro;
};

// Whether the switch holds 1 in the row the list form has open for its company
// (its default without the form, a row or a value).
bool ParametroLigado(const TF_Recepcao_Produto* lista, TChaveRecepcao chave);
// The identifier in that row (its default without the form, a row or a value).
double ValorParametro(const TF_Recepcao_Produto* lista, TValorRecepcao valor);
