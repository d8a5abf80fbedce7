// The Tuvenlar Norte transit guide on RDprint2, on the report the host
// opened: twelve items a page, footer block N at fixed lines on every page,
// then "OBS:" and eight lines of the memo padded with " X" (a copy: the memo
// keeps what the person typed), justified after a star line.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

// The origin stands further right in the copies printed after the items.
const LinhaBloco kBlocoGuiaTuvenlarNorte[] = {
    {.campo = Campo::Notas, .em = {24, 22}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {24, 52}},
    {.campo = Campo::TotalPeso, .em = {24, 76}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {24, 96}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {24, 116}},
    {.campo = Campo::Remetente, .em = {26, 86}, .variacao = kSemDesdobramento | kDaLinha},
    {.campo = Campo::Consignatario, .em = {27, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::Coluna, .em = {28, 24}, .condicao = kSeColuna, .coluna = "ESTABELECIMENTO_ORIGEM",
     .copias = Copia(ContextoBloco::DuranteItens)},
    {.campo = Campo::Coluna, .em = {28, 30}, .condicao = kSeColuna, .coluna = "ESTABELECIMENTO_ORIGEM",
     .copias = kForaDosItens},
    {.campo = Campo::Embarcador, .em = {28, 86}, .variacao = kSemDesdobramento | kDaLinha},
    {.campo = Campo::Coluna, .em = {29, 28}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {30, 30}},
    {.campo = Campo::Coluna, .em = {30, 86}, .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
    {.campo = Campo::Vias, .em = {31, 61}},
    {.campo = Campo::Dia, .em = {34, 78}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 88}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 128}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaTuvenlarNorte{
    .rotina = "ImpressaoGuiaTransitoTuvenlarNorte",
    .componente = Componente::RDprint2,
    .variantes = {{.F = 11, .N = 12, .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110}},
    .observacao = LinhasDeGuia({.coluna = 9,
                                .colunaLinha = 13,
                                .fonte = rdTamanho05cpp,
                                .separador = {.caractere = '*', .tamanho = 74, .coluna = 9, .fonte = rdTamanho05cpp},
                                .justifica = 74,
                                .preenchimento = {.unidade = " X", .vezes = 584, .linhas = 8}}),
    .bloco = {kBlocoGuiaTuvenlarNorte},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoTuvenlarNorte(void* formVariable) {
  impressao::Executa(formVariable, impressao::kGuiaTuvenlarNorte);
}
