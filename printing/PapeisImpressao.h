#pragma once
// Where the footer's fields stand on each pre-printed paper. Several layouts
// print on the same paper, each with its own sources: a layout's page block
// takes the places from its paper's table and names only what it prints
// there, so one paper's places are written once.
//
//   {.campo = Campo::Serie, .em = kPapelGuia.serie},

#include <span>

#include "printing/LayoutImpressao.h"

namespace impressao {

// A paper's places; a field the paper has no place for is {0, 0}, and a
// page-block row placed there prints nothing.
struct Papel {
  Lugar notas, serie, peso, quantidade, temperatura;
  Lugar pontoEmbarque, remetente;
  Lugar carimbo, consignatario;
  Lugar origem, embarcador;
  Lugar transporte, destino, destinoDiversos;  // "DIVERSOS" two columns further where a layout says so
  Lugar horaLacre, lacre;
  Lugar vias;
  Lugar cidade, dia, mes, ano;
  short larguraPeso, larguraQuantidade;  // the totals' widths
  const char* formatoAno;
};

// The transit guide paper: fifteen item lines from line 12 and the footer on
// lines 27 to 39.
inline constexpr Papel kPapelGuia{
    .notas = {27, 18},
    .serie = {27, 58},
    .peso = {27, 76},
    .quantidade = {27, 96},
    .temperatura = {27, 122},
    .pontoEmbarque = {29, 28},
    .remetente = {29, 84},
    .carimbo = {31, 28},
    .consignatario = {31, 84},
    .origem = {32, 35},
    .embarcador = {32, 86},
    .transporte = {34, 33},
    .destino = {34, 84},
    .destinoDiversos = {34, 86},
    .horaLacre = {35, 35},
    .lacre = {35, 84},
    .vias = {37, 74},
    .cidade = {39, 72},
    .dia = {39, 98},
    .mes = {39, 110},
    .ano = {39, 128},
    .larguraPeso = 15,
    .larguraQuantidade = 9,
    .formatoAno = "yyyy",
};

// The sanitary certificate paper: twelve item lines from line 11 and the
// footer on lines 24 to 34; no boarding point, stamp or city.
inline constexpr Papel kPapelCertificado{
    .notas = {24, 22},
    .serie = {24, 52},
    .peso = {24, 76},
    .quantidade = {24, 97},
    .temperatura = {24, 116},
    .remetente = {26, 86},
    .consignatario = {27, 86},
    .origem = {28, 36},
    .embarcador = {28, 86},
    .transporte = {29, 29},
    .destino = {29, 86},
    .horaLacre = {30, 30},
    .lacre = {30, 86},
    .vias = {31, 61},
    .dia = {34, 76},
    .mes = {34, 86},
    .ano = {34, 126},
    .larguraPeso = 15,
    .larguraQuantidade = 10,
    .formatoAno = "yy",
};

// The Tuvenlar certificate's rows on the certificate paper; the other
// certificates on that paper give the rows whose sources differ as their
// block's `trocas`.
extern const std::span<const LinhaBloco> kPapelCertificadoTuvenlar;
// On that paper: sender and shipper as captured, the transfer split not read.
extern const std::span<const LinhaBloco> kRemetenteSemDesdobramento;

// The sender rule of the layouts on the Tuvenlar papers (the Tuvenlar
// certificate, the Tuvenlar and Kravenholt guides), a hook after the document
// values: transfers of company 3, whose first row's sender is "CORVASSEL",
// print company 3's legal name as the sender and "FRIGORIFICO TUVENLAR LTDA"
// as the shipper.
void RegraRemetenteCorvassel(Execucao& x);

}  // namespace impressao
