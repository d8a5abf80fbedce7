// The Yarnsdel sanitary certificate on a small page it sets itself: ten items
// a page, the fixed block under them on every page, "CONTINUA..." under the
// page's last item, up to three observation lines of 86 after a star line.
// Nearly everything prints in the component's default set; the document is
// dated with the billing date unless an emission date is given. It writes
// nothing to the database.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"

namespace impressao {
namespace {

const LinhaBloco kBlocoCertificadoYarnsdel[] = {
    {.campo = Campo::Notas, .em = {24, 12}, .variacao = kSemSubstituto, .fonte = 0},
    {.campo = Campo::Serie, .em = {24, 45}, .fonte = 0},
    {.campo = Campo::Temperatura, .em = {24, 75}, .fonte = 0},
    {.campo = Campo::Remetente, .em = {26, 18}, .variacao = kSemDesdobramento, .fonte = 0},
    {.campo = Campo::Consignatario, .em = {26, 56}, .variacao = kSemSubstituto, .fonte = 0},
    {.campo = Campo::Coluna, .em = {27, 17}, .fonte = 0, .texto = "YARNSDEL - SIF ", .coluna = "SIF"},
    {.campo = Campo::Texto, .em = {28, 23}, .fonte = 0, .texto = "YARNSDEL"},
    {.campo = Campo::Coluna, .em = {28, 56}, .variacao = kDaEmpresa, .fonte = 0, .coluna = "NOME_EMPRESA"},
    {.campo = Campo::Coluna, .em = {29, 18}, .fonte = 0, .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {29, 53}, .variacao = kSemSubstituto, .fonte = 0},
    {.campo = Campo::HoraLacre, .em = {30, 24}, .condicao = kSeHoraLacre, .fonte = 0},
    {.campo = Campo::Coluna, .em = {31, 13}, .fonte = 0, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {32, 55}, .condicao = kSeVias, .variacao = kViasComoTexto, .fonte = 0},
    {.campo = Campo::Coluna, .em = {34, 47}, .largura = 21, .variacao = kCortaNaLargura, .coluna = "PONTO_EMBARQUE"},
    {.campo = Campo::Dia, .em = {34, 66}, .fonte = 0},
    {.campo = Campo::Mes, .em = {34, 71}, .fonte = 0},
    {.campo = Campo::Ano, .em = {34, 89}, .fonte = 0, .formato = "yy"},
};

const Layout kCertificadoYarnsdel{
    .rotina = "ImpressaoCertificadoSanitarioYarnsdel",
    .geometria = {.linhas = 44, .colunas = 94, .tamanho = S10cpp},
    .variantes = {{.F = 12, .N = 10, .descricao = 4, .peso = 55, .quantidade = 66, .natureza = 78}},
    .larguraPeso = 10,
    .larguraQuantidade = 7,
    .fonteItem = 0,
    .fonteDescricao = rdTamanho12cpp,
    .corteDescricao = 50,
    .continuacao = {.lugar = LugarContinuacao::LinhaAposUltimoItem, .coluna = 4, .fonte = 0},
    .observacao = {.estilo = EstiloObservacao::PedacosFixos,
                   .fontes = {FonteObs::Memo1SemAparar, FonteObs::ObservacaoPedidos},
                   .juncao = " ",
                   .largura = 86,
                   .coluna = 4,
                   .fonte = 0,
                   .separador = {.caractere = '*', .tamanho = 90, .coluna = 3, .fonte = 0},
                   .pedacos = 3,
                   .antesDosItens = true,
                   .separaPorTexto = true},
    .bloco = {kBlocoCertificadoYarnsdel},
    .capturas = {.consignatario = Substituto::NaoEmBranco,
                 .remetente = Substituto::NaoEmBranco,
                 .data = FonteData::EmissaoOuFaturamento},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioYarnsdel(void* formVariable) { impressao::Executa(formVariable, impressao::kCertificadoYarnsdel); }
