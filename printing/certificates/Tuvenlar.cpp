// The Tuvenlar sanitary certificate on RDprint2: twelve item lines from line
// 11 and a fixed footer under them on every page; "CONTINUA..." beside the
// last item of a full page; the memo in up to three lines after a star line.
// It writes nothing to the database.

#include "printing/ExecucaoImpressao.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoTuvenlar[] = {
    {.campo = Campo::Notas, .em = {24, 22}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {24, 52}},
    {.campo = Campo::TotalPeso, .em = {24, 76}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {24, 97}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {24, 116}},
    {.campo = Campo::Remetente, .em = {26, 86}},
    {.campo = Campo::Consignatario, .em = {27, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::Embarcador, .em = {28, 86}},
    {.campo = Campo::Coluna, .em = {29, 29}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 86}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {30, 30}},
    {.campo = Campo::Coluna, .em = {30, 86}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {31, 61}},
    {.campo = Campo::Dia, .em = {34, 76}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 86}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 126}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kTuvenlar{
    .rotina = "ImpressaoCertificadoSanitarioTuvenlar",
    .componente = Componente::RDprint2,
    .variantes = {{.F = 11, .N = 12, .descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 124},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .largura = 126,
                   .coluna = 9,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 9, .fonte = rdTamanho05cpp},
                   .pedacos = 3},
    .bloco = {kBlocoTuvenlar},
    .ganchos = {.aposCaptura = RegraRemetenteCorvassel},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioTuvenlar(void* formVariable) { impressao::Executa(formVariable, impressao::kTuvenlar); }
