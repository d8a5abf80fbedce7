// The Tuvenlar sanitary certificate on RDprint2: twelve item lines from line
// 11 and a fixed footer under them on every page; "CONTINUA..." beside the
// last item of a full page; the memo in up to three lines after a star line.
// It writes nothing to the database.

#include "printing/ExecucaoImpressao.h"
#include "printing/PapeisImpressao.h"
#include "printing/PassosBanco.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoTuvenlar[] = {
    {.campo = Campo::Notas, .em = kPapelCertificado.notas, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = kPapelCertificado.serie},
    {.campo = Campo::TotalPeso, .em = kPapelCertificado.peso, .largura = kPapelCertificado.larguraPeso},
    {.campo = Campo::TotalQuantidade,
     .em = kPapelCertificado.quantidade,
     .largura = kPapelCertificado.larguraQuantidade},
    {.campo = Campo::Temperatura, .em = kPapelCertificado.temperatura},
    {.campo = Campo::Remetente, .em = kPapelCertificado.remetente},
    {.campo = Campo::Consignatario, .em = kPapelCertificado.consignatario, .variacao = kSemSubstituto},
    {.campo = Campo::Embarcador, .em = kPapelCertificado.embarcador},
    {.campo = Campo::Coluna, .em = kPapelCertificado.transporte, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = kPapelCertificado.destino, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = kPapelCertificado.horaLacre},
    {.campo = Campo::Coluna, .em = kPapelCertificado.lacre, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = kPapelCertificado.vias},
    {.campo = Campo::Dia, .em = kPapelCertificado.dia, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = kPapelCertificado.mes, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano,
     .em = kPapelCertificado.ano,
     .fonte = rdTamanho05cpp,
     .formato = kPapelCertificado.formatoAno},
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
