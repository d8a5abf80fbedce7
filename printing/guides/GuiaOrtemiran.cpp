// The Ortemiran transit guide on RDprint2, on a long page it sets itself:
// nineteen items a page (volumes and packing of their own columns), the
// plant's footer at fixed lines, the memo's lines (the order's observation
// joined in for the print) after a star line. The document is dated with the
// billing date unless an emission date is given; a guide printed to the end
// clears the form's "DIVERSOS" decision, so the next document makes its own.

#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoGuiaOrtemiran[] = {
    {.campo = Campo::Notas, .em = {39, 19}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {39, 56}},
    {.campo = Campo::TotalPeso, .em = {39, 73}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {39, 95}, .largura = 10},
    {.campo = Campo::Coluna, .em = {42, 23}, .fonte = rdTamanho17cpp, .coluna = "PONTO_EMBARQUE"},
    {.campo = Campo::Remetente, .em = {42, 84}, .variacao = kSemDesdobramento, .fonte = rdTamanho17cpp},
    {.campo = Campo::Texto, .em = {44, 23}, .fonte = rdTamanho17cpp, .texto = "ORTEMIRAN"},
    {.campo = Campo::Consignatario, .em = {44, 88}, .variacao = kSemSubstituto, .fonte = rdTamanho17cpp},
    {.campo = Campo::Texto, .em = {46, 33}, .fonte = rdTamanho17cpp, .texto = "S.I.F.: 4736"},
    {.campo = Campo::Embarcador, .em = {46, 88}, .variacao = kSemDesdobramento, .fonte = rdTamanho17cpp},
    {.campo = Campo::Coluna, .em = {48, 26}, .fonte = rdTamanho17cpp, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {48, 84}, .variacao = kSemSubstituto, .fonte = rdTamanho17cpp},
    {.campo = Campo::HoraLacre, .em = {50, 23}, .condicao = kSeHoraLacre, .fonte = rdTamanho17cpp},
    {.campo = Campo::Coluna, .em = {50, 84}, .condicao = kSeColuna, .fonte = rdTamanho17cpp,
     .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
    {.campo = Campo::Vias, .em = {51, 71}},
    {.campo = Campo::Coluna, .em = {54, 66}, .largura = 20, .variacao = kCortaNaLargura, .coluna = "CIDADE"},
    {.campo = Campo::Dia, .em = {54, 97}},
    {.campo = Campo::Mes, .em = {54, 107}},
    {.campo = Campo::Ano, .em = {54, 127}, .formato = "yyyy"},
};

// Only a guide printed to its end gives up the document's decision; after a
// failure the flags stay for the person to see what was printed.
void EsqueceDiversos(Execucao& x) {
  x.f().DiversosVerificado = false;
  x.f().ImprimeDiversos = false;
}

const Layout kGuiaOrtemiran{
    .rotina = "ImpressaoGuiaTransitoOrtemiran",
    .colunas = {.quantidade = "NUMERO_VOLUMES", .natureza = "EMBALAGEM"},
    .componente = Componente::RDprint2,
    .geometria = {.linhas = 68, .espacamento = 1, .tamanho = S17cpp},
    .variantes = {{.F = 19, .N = 19, .descricao = 4, .peso = 73, .quantidade = 95, .natureza = 115}},
    .observacao = LinhasDeGuia({.coluna = 4,
                                .colunaLinha = 8,
                                .separador = {.caractere = '*', .tamanho = 78, .coluna = 2, .fonte = rdTamanho05cpp},
                                .memo = MemoNaImpressao::ComObservacao,
                                .justifica = 74}),
    .bloco = {kBlocoGuiaOrtemiran},
    .capturas = {.consignatario = Substituto::NaoEmBranco,
                 .remetente = Substituto::NaoEmBranco,
                 .embarcador = Substituto::NaoEmBranco,
                 .data = FonteData::EmissaoOuFaturamento},
    .ganchos = {.aoTerminar = EsqueceDiversos},
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoOrtemiran(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaOrtemiran); }
