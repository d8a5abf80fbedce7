// The Pellori sanitary certificate: a long page in a large type (written once
// the order has products), an edible window of 16 lines from line 20 and an
// inedible one of 11 from line 24, each with its own block; every item marks
// its lots. The sender is the plant itself; the memo joins the observation as
// typed; the edible layout's page-break blocks date the page today unless the
// company prints its data on the certificate.

#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// Edible layout first, inedible second.
const LinhaBloco kBlocoCertificadoPellori[] = {
    {.campo = Campo::Notas, .em = {37, 30}, .outra = {36, 30}},
    {.campo = Campo::Serie, .em = {37, 60}, .outra = {36, 60}},
    {.campo = Campo::TotalPeso, .em = {37, 80}, .outra = {36, 78}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {37, 103}, .outra = {36, 100}, .largura = 10},
    {.campo = Campo::Temperatura, .em = {37, 122}, .outra = {39, 120}, .condicao = kSeTemperatura},
    {.campo = Campo::PontoEmbarque, .em = {40, 37}, .outra = {39, 37}},
    {.campo = Campo::Remetente, .em = {40, 106}, .outra = {39, 106}},
    {.campo = Campo::Marca, .em = {41, 37}},
    {.campo = Campo::Consignatario, .em = {41, 110}, .outra = {41, 106}},
    {.campo = Campo::Origem, .em = {43, 49}, .variacao = kOrigemSif},
    {.campo = Campo::Embarcador, .em = {43, 110}, .outra = {43, 106}},
    {.campo = Campo::Coluna, .em = {44, 36}, .outra = {45, 36}, .texto = "ROD: ", .coluna = "PLACA_VEICULO"},
    {.campo = Campo::Destino, .em = {44, 106}, .outra = {45, 106}},
    {.campo = Campo::HoraLacre, .em = {44, 49}, .outra = {45, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {45, 106}, .outra = {47, 110}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {47, 88}, .outra = {50, 88}, .condicao = kSeVias},
    {.campo = Campo::Cidade, .em = {53, 64}, .outra = {53, 52}, .largura = 30},
    {.campo = Campo::Dia, .em = {53, 101}, .outra = {53, 86}},
    {.campo = Campo::Mes, .em = {53, 115}, .outra = {53, 105}},
    {.campo = Campo::Ano, .em = {53, 150}, .outra = {53, 140}},
};

void RemetentePellori(Execucao& x) { x.remetente = QStringLiteral("FRIGORIFICO PELLORI LTDA"); }

const Layout kCertificadoPellori{
    .rotina = "ImpressaoCertificadoSanitarioPellori",
    .geometria = {.linhas = 57, .colunas = 155, .espacamento = 1, .tamanho = S20cpp, .aposVerificacao = true},
    .comestivel = {Verificacao::PorPedido, &kComestivelPorPedido},
    .marcacao = {Marcacao::PorItem, &kMarcacaoPorLinhaPellori},
    .variantes = {{.F = 20, .N = 16, .descricao = 8, .peso = 80, .quantidade = 103, .natureza = 122},
                  {.F = 24, .N = 11, .descricao = 8, .peso = 78, .quantidade = 100, .natureza = 119}},
    .larguraQuantidade = 10,
    .observacao = ObservacaoReservada(RegraFaixa::Guia, 120, FonteObs::Memo1SemAparar),
    .bloco = {kBlocoCertificadoPellori},
    .capturas = {.consignatario = Substituto::NaoEmBranco,
                 .embarcador = Substituto::NaoEmBranco,
                 .data = FonteData::EmissaoOuLinha,
                 .dataBloco = DataBloco::DadosOuHojeNaQuebra},
    .ganchos = {.aposCaptura = RemetentePellori},
};

}  // namespace
}  // namespace impressao

void ImpressaoCertificadoSanitarioPellori(void* formVariable) {
  impressao::Executa(formVariable, impressao::kCertificadoPellori);
}
