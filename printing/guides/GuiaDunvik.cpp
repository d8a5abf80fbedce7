// The two Dunvik transit guides on RDprint2: ten items a page and fourteen
// (the Para layout, its columns two to the left and its footer a line lower),
// each footer at fixed lines on every page, the memo's lines (the order's
// observation joined in for the print) justified after a star line. The
// current row's S.I.F. stands before sender and shipper.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

constexpr Capturas kCapturasGuiaDunvik{.consignatario = Substituto::NaoEmBranco,
                                       .remetente = Substituto::NaoEmBranco,
                                       .embarcador = Substituto::NaoEmBranco,
                                       .data = FonteData::EmissaoOuLinha};

const LinhaBloco kBlocoGuiaDunvik[] = {
    {.campo = Campo::Notas, .em = {25, 22}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {25, 52}},
    {.campo = Campo::TotalPeso, .em = {25, 70}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {25, 90}, .largura = 9},
    {.campo = Campo::Temperatura, .em = {25, 110}, .texto = "Temp.: "},
    {.campo = Campo::Remetente, .em = {27, 90}, .coluna = "SIF_EMPRESA", .meio = " - "},
    {.campo = Campo::Marca, .em = {28, 25}, .coluna = "NOME_FANTASIA", .meio = " - S.I.F.: ", .coluna2 = "SIF_EMPRESA"},
    {.campo = Campo::Consignatario, .em = {28, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::Origem, .em = {29, 35}, .variacao = kOrigemSemComposto},
    {.campo = Campo::Embarcador, .em = {29, 90}, .coluna = "SIF_EMPRESA", .meio = " - "},
    {.campo = Campo::Coluna, .em = {30, 50}, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {30, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {31, 35}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {31, 90}, .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
    {.campo = Campo::PontoEmbarque, .em = {35, 54}, .largura = 21, .variacao = kCortaNaLargura, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {35, 91}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {35, 103}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {35, 132}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kGuiaDunvik{
    .rotina = "ImpressaoGuiaTransitoDunvik",
    .componente = Componente::RDprint2,
    .geometria = {.tamanho = S17cpp},
    .variantes = {{.F = 15, .N = 10, .descricao = 6, .peso = 70, .quantidade = 90, .natureza = 110}},
    .observacao = LinhasDeGuia({.coluna = 6,
                                .colunaLinha = 12,
                                .separador = {.caractere = '*', .tamanho = 74, .coluna = 6, .fonte = rdTamanho05cpp},
                                .memo = MemoNaImpressao::AparadoComObservacao,
                                .justifica = 72}),
    .bloco = {kBlocoGuiaDunvik},
    .capturas = kCapturasGuiaDunvik,
};

// The copy printed when the window fills during the memo lines puts the
// invoices and the series a few columns aside, as the plant's form has it.
constexpr std::uint8_t kForaDaObservacao =
    Copia(ContextoBloco::DuranteItens) | Copia(ContextoBloco::AposItens) | Copia(ContextoBloco::Final);
const LinhaBloco kBlocoGuiaDunvikPara[] = {
    {.campo = Campo::Notas, .em = {30, 23}, .variacao = kSemSubstituto, .copias = kForaDaObservacao},
    {.campo = Campo::Notas, .em = {30, 27}, .variacao = kSemSubstituto, .copias = Copia(ContextoBloco::AntesObservacao)},
    {.campo = Campo::Serie, .em = {30, 53}, .copias = kForaDaObservacao},
    {.campo = Campo::Serie, .em = {30, 50}, .copias = Copia(ContextoBloco::AntesObservacao)},
    {.campo = Campo::TotalPeso, .em = {30, 66}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {30, 85}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {30, 108}, .texto = "Temp.: "},
    {.campo = Campo::Remetente, .em = {32, 88}, .coluna = "SIF_EMPRESA", .meio = " - "},
    {.campo = Campo::Consignatario, .em = {33, 88}, .variacao = kSemSubstituto},
    {.campo = Campo::Embarcador, .em = {34, 90}, .coluna = "SIF_EMPRESA", .meio = " - "},
    {.campo = Campo::Coluna, .em = {35, 50}, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {35, 88}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {36, 35}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {36, 88}, .coluna = "NUMERO_LACRE", .meio = " / S.I.F ", .coluna2 = "SIF"},
    {.campo = Campo::Dia, .em = {40, 75}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {40, 98}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {40, 125}, .fonte = rdTamanho05cpp, .formato = "yyyy"},
};

const Layout kGuiaDunvikPara{
    .rotina = "ImpressaoGuiaTransitoDunvikPara",
    .componente = Componente::RDprint2,
    .geometria = {.tamanho = S17cpp},
    .variantes = {{.F = 15, .N = 14, .descricao = 4, .peso = 66, .quantidade = 85, .natureza = 108}},
    .observacao = LinhasDeGuia({.coluna = 4,
                                .colunaLinha = 10,
                                .fonte = rdTamanho05cpp,
                                .separador = {.caractere = '*', .tamanho = 74, .coluna = 4, .fonte = rdTamanho05cpp},
                                .memo = MemoNaImpressao::AparadoComObservacao,
                                .justifica = 72}),
    .bloco = {kBlocoGuiaDunvikPara},
    .capturas = kCapturasGuiaDunvik,
};

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoDunvik(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaDunvik); }
void ImpressaoGuiaTransitoDunvikPara(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaDunvikPara); }
