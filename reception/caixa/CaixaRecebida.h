#pragma once
// The facts of one box as the box path hands them to its recording: what the
// checks found (number, product, weight, pieces, tares, dates, destination,
// language, trace, label layout) and what the recording is to do with it
// (boxes to record, label, reception pallet). One value from the checks to
// the rows, never parked in the form's members between steps; a box that
// waits for its weight keeps exactly this until the weighing confirms it.

#include <QString>

#include "platform/rtl/Variant.h"

namespace leitura_caixa {

struct TCaixaRecebida {
  int etiquetas = 1;        // boxes (labels) to record: more than 1 on a hook rack
  int larguraNumero = 0;    // width of further box numbers
  QString numeroCaixa;      // the first box's number
  double peso = 0;          // kg
  double produto = 0;       // SEQUENCIAL_PRODUTO
  double quantidade = 1;    // pieces
  double taraTotal = 0;
  double taraEmbalagem = 0;
  double taraCaixa = 0;
  double dataProducao = 0;  // a date
  Variant destino;          // ID_DESTINO_RECEPCAO_PRODUTO
  Variant idioma;           // the label's language; null without a label
  bool imprimirEtiqueta = false;
  bool paletizarAutomatico = false;
  // The slaughter date (0: none) and, in a traced reception, the piece.
  double dataAbate = 0;
  int sequenciaRastreabilidade = 0;
  int banda = 0;
  double idRastreado = 0;
  double idLayoutEtiqueta = 0;  // the box label's layout (0: none set up)
  // The document's expected box the checks found untaken for this number
  // (0: none); the recording looks at it again under its lock.
  double idEsperada = 0;
  double idLinhaProducao = 0;   // a listed box's production line (0: none), for a hook rack
  // A weighed box: the whole weighing's weight (the last piece of a rack
  // takes what the others left of it) and the composite product it was
  // weighed as (0: none).
  long double pesoPesagem = 0;
  double produtoOrigem = 0;
};

}  // namespace leitura_caixa
