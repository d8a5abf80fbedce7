// The two Dunvik sanitary certificates: ten items a page on RDprint1 and
// fourteen on RDprint2 (the Para layout, its columns two to the left and its
// footer a line lower), each footer at fixed lines on every page with
// "CONTINUA..." beside the page's last item, the observation in chunks of 126
// after a star line and a closing temperature line. The company's S.I.F.
// stands before sender and shipper. They write nothing to the database.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

// Both Dunvik layouts take their captures from here, so a change reaches both papers. The two
// strings are column names, not text to print: the shipper is read from REMETENTE, and the
// company's S.I.F. comes from SIF_EMPRESA, which the first certificate's brand row also prints
// after the trade name.
constexpr Capturas kCapturasCertificadoDunvik{.consignatario = Substituto::AparadoNaoEmBranco,
                                              .remetente = Substituto::NaoEmBranco,
                                              .embarcador = Substituto::NaoEmBranco,
                                              .data = FonteData::EmissaoOuLinha,
                                              .colunaEmbarcador = "REMETENTE",
                                              .prefixoEmpresa = "SIF_EMPRESA"};

// The totals stand in the final copy only.
const LinhaBloco kBlocoCertificadoDunvik[] = {
    {.campo = Campo::Notas, .em = {25, 22}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {25, 52}},
    {.campo = Campo::TotalPeso, .em = {25, 68}, .largura = 15, .condicao = kSoNoFim},
    {.campo = Campo::TotalQuantidade, .em = {25, 92}, .largura = 10, .condicao = kSoNoFim},
    {.campo = Campo::Remetente, .em = {27, 90}},
    {.campo = Campo::Consignatario, .em = {28, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::Marca, .em = {28, 28}, .coluna = "NOME_FANTASIA", .meio = " - S.I.F.: ", .coluna2 = "SIF_EMPRESA"},
    {.campo = Campo::Origem, .em = {29, 35}, .variacao = kOrigemSemComposto},
    {.campo = Campo::Embarcador, .em = {29, 90}},
    {.campo = Campo::Coluna, .em = {30, 52}, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {30, 90}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {31, 35}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {31, 90}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {33, 71}, .condicao = kSeVias, .fonte = 0},
    {.campo = Campo::PontoEmbarque, .em = {35, 54}, .largura = 21, .variacao = kCortaNaLargura, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {35, 92}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {35, 102}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {35, 132}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

const Layout kCertificadoDunvik{
    .rotina = "ImpressaoCertificadoSanitarioDunvik",
    .geometria = {.tamanho = S17cpp},
    .variantes = {{.F = 15, .N = 10, .descricao = 6, .peso = 68, .quantidade = 92, .natureza = 110}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 124},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .fontes = {FonteObs::Memo1SemAparar, FonteObs::ObservacaoPedidos},
                   .juncao = " ",
                   .largura = 126,
                   .coluna = 6,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 6, .fonte = rdTamanho05cpp},
                   .contagemSeparada = true,
                   .linhaTemperatura = "Temp.: "},
    .bloco = {kBlocoCertificadoDunvik},
    .capturas = kCapturasCertificadoDunvik,
};

const LinhaBloco kBlocoCertificadoDunvikPara[] = {
    {.campo = Campo::Notas, .em = {30, 23}, .variacao = kSemSubstituto},
    {.campo = Campo::Serie, .em = {30, 53}},
    {.campo = Campo::TotalPeso, .em = {30, 66}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {30, 85}, .largura = 10},
    {.campo = Campo::Remetente, .em = {32, 88}},
    {.campo = Campo::Consignatario, .em = {33, 88}, .variacao = kSemSubstituto},
    {.campo = Campo::Origem, .em = {34, 36}, .variacao = kOrigemSemComposto},
    {.campo = Campo::Embarcador, .em = {34, 88}},
    {.campo = Campo::Coluna, .em = {35, 50}, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {35, 88}, .variacao = kSemSubstituto},
    {.campo = Campo::HoraLacre, .em = {36, 35}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {36, 88}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Dia, .em = {40, 75}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {40, 98}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {40, 125}, .fonte = rdTamanho05cpp, .formato = "yyyy"},
};

// Three chunks at most; the bare temperature follows the third.
const Layout kCertificadoDunvikPara{
    .rotina = "ImpressaoCertificadoSanitarioDunvikPara",
    .componente = Componente::RDprint2,
    .geometria = {.tamanho = S17cpp},
    .variantes = {{.F = 15, .N = 14, .descricao = 4, .peso = 66, .quantidade = 85, .natureza = 108}},
    .larguraQuantidade = 10,
    .continuacao = {.lugar = LugarContinuacao::UltimaLinhaItem, .coluna = 122},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .fontes = {FonteObs::Memo1SemAparar, FonteObs::ObservacaoPedidos},
                   .juncao = " ",
                   .largura = 126,
                   .coluna = 4,
                   .separador = {.caractere = '*', .tamanho = 73, .coluna = 4, .fonte = rdTamanho05cpp},
                   .pedacos = 3,
                   .antesDosItens = true,
                   .separaPorTexto = true,
                   .temperaturaAposUltimo = true,
                   .linhaTemperatura = "Temp.: "},
    .bloco = {kBlocoCertificadoDunvikPara},
    .capturas = kCapturasCertificadoDunvik,
};

}  // namespace
}  // namespace impressao

// The caller chooses the paper by choosing the function; nothing in the form's data switches
// between the two layouts here.
void ImpressaoCertificadoSanitarioDunvik(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoDunvik);
}
// Runs the same driver as the first certificate, but its layout names RDprint2, so the form must
// provide that component for this paper. Its three chunks hold 3 x 126 = 378 characters of memo,
// blank and orders' text together, so a long memo leaves less room for the orders' observation.
void ImpressaoCertificadoSanitarioDunvikPara(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoDunvikPara);
}
