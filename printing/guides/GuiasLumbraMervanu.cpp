// The Lumbra, Lumbra Vremontalia and Mervanu transit guides: small drivers
// on RDprint1 with the column offset -5, the lots marked once for the
// document, the running values kept on the form after every item, the memo's
// lines under "OBS : " after a star line, no continuation text at a break.
// The Lumbra and Mervanu guides print one of the form's own footers, chosen
// again at every footer from the company's switches (the Lumbra window ends
// above the chosen one: eleven items a page with the alternative footer from
// line 22); the Vremontalia guide prints a footer of its own at fixed lines.

#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/PrintRoutines.h"
#include "printing/TextosSql.h"

namespace impressao {
namespace {

// The company that prints its data on the certificate (exactly 1) and adds
// no freight to the invoice (exactly 0) gets the alternative footer; any
// other value, fractions and Null (0) too, the guide's own. The form's
// footers run on the form's DeslocamentoColuna, never on the driver's C.
bool RodapeAlternativo(const Execucao& x) {
  return ChaveDados(x, "IMPRIME_DADOS_CERTIFICADO") == 1 && ChaveDados(x, "SOMA_FRETE_NOTA") == 0;
}
template <void (TF_CertificadoInspecao::*Proprio)()>
void RodapeEscolhido(Execucao& x) {
  TF_CertificadoInspecao& f = x.f();
  if (RodapeAlternativo(x))
    f.ImprimeRodapeGuiaAlternativo();
  else
    (f.*Proprio)();
}
// The alternative footer starts on line 22, the guides' own on 23: with it
// the Lumbra window ends one line earlier.
template <int variante>
int PrimeiraLinhaEscolhida(const Execucao& x) {
  return RodapeAlternativo(x) ? PrimeiraLinhaRodapeAlternativoArvik(x, 0)
                              : PrimeiraLinhaRodapeLumbraMervanu(x, variante);
}

// The Vremontalia footer at fixed lines (columns before C). Under "METODO_C"
// the origin prints only from the transfer split, the S.I.F. list follows
// its label, the order's observation prints in two pieces of 82 and the
// dated line moves up.
const LinhaBloco kRodapeGuiaLumbraVremontalia[] = {
    {.campo = Campo::Notas, .em = {24, 25}},
    {.campo = Campo::Serie, .em = {24, 55}},
    {.campo = Campo::TotalPeso, .em = {24, 73}, .largura = 15},
    {.campo = Campo::TotalQuantidade, .em = {24, 96}, .largura = 9},
    {.campo = Campo::Temperatura, .em = {24, 112}},
    {.campo = Campo::PontoEmbarque, .em = {26, 26}},
    {.campo = Campo::Remetente, .em = {26, 89}},
    {.campo = Campo::Marca, .em = {27, 25}},
    {.campo = Campo::Consignatario, .em = {27, 90}},
    {.campo = Campo::Origem, .em = {28, 27}, .condicao = kSeDesdobramento},
    {.campo = Campo::Origem, .em = {28, 27}, .condicao = kSeSemDesdobramento | kSeOutroMetodo},
    {.campo = Campo::Texto, .em = {28, 33}, .condicao = kSeMetodoC, .texto = "S.I.F."},
    {.campo = Campo::ListaSif, .em = {28, 38}, .condicao = kSeMetodoC, .texto = " "},
    {.campo = Campo::ListaSif, .em = {28, 52}, .condicao = kSeOutroMetodo, .texto = ","},
    {.campo = Campo::Embarcador, .em = {28, 89}},
    {.campo = Campo::Coluna, .em = {29, 25}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 84}},
    {.campo = Campo::Coluna, .em = {30, 88}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::HoraLacre, .em = {30, 36}, .condicao = kSeHoraLacre},
    {.campo = Campo::Vias, .em = {31, 60}, .condicao = kSeMetodoC | kSeVias},
    {.campo = Campo::Vias, .em = {31, 64}, .condicao = kSeOutroMetodo | kSeVias},
    {.campo = Campo::PedacoObservacao, .em = {32, 15}, .largura = 82, .condicao = kSeMetodoC | kSeTexto},
    {.campo = Campo::PedacoObservacao,
     .em = {33, 15},
     .largura = 82,
     .condicao = kSeMetodoC | kSeTexto,
     .variacao = kSegundoPedaco},
    {.campo = Campo::Cidade,
     .em = {34, 25},
     .largura = 24,
     .condicao = kSeMetodoC,
     .variacao = kDaLinha,
     .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {34, 75}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 95}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 120}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp, .formato = "yy"},
    {.campo = Campo::Cidade,
     .em = {35, 45},
     .largura = 24,
     .condicao = kSeOutroMetodo,
     .variacao = kDaLinha,
     .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {35, 86}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {35, 96}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {36, 125}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
};

// What the three guides share; the star line is `estrelas` long at `coluna`.
constexpr Layout GuiaLumbra(const char* rotina, const Variante& v, short estrelas, short coluna, const Bloco& bloco,
                            const Capturas& capturas, bool totaisGuardados = false) {
  return {
      .rotina = rotina,
      .marcacao = {Marcacao::PorDocumento, &kMarcacaoPorDocumento},
      .guardaNoFormulario = true,
      .deslocamento = -5,
      .variantes = {v},
      .observacao = {.estilo = EstiloObservacao::LinhasMemo,
                     .prefixo = "OBS : ",
                     .coluna = 11,
                     .fonte = rdTamanho05cpp,
                     .separador = {.caractere = '*', .tamanho = estrelas, .coluna = coluna, .fonte = rdTamanho05cpp}},
      .bloco = bloco,
      .capturas = capturas,
      .totaisDaPaginaGuardadosNoMetodoC = totaisGuardados,
  };
}

const Layout kGuiaLumbra = GuiaLumbra(
    "ImpressaoGuiaTransitoLumbra", {.F = 11, .N = 12, .descricao = 15, .peso = 73, .quantidade = 97, .natureza = 113},
    73, 13,
    {.metodo = RodapeEscolhido<&TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra>,
     .primeiraLinha = PrimeiraLinhaEscolhida<0>},
    {});

const Layout kGuiaMervanu = GuiaLumbra(
    "ImpressaoGuiaTransitoMervanu", {.F = 13, .N = 9, .descricao = 15, .peso = 76, .quantidade = 97, .natureza = 113},
    73, 13,
    {.metodo = RodapeEscolhido<&TF_CertificadoInspecao::ImprimeRodapeGuiaMervanu>,
     .primeiraLinha = PrimeiraLinhaEscolhida<1>},
    {.consignatario = Substituto::NaoEmBranco});

const Layout kGuiaLumbraVremontalia =
    GuiaLumbra("ImpressaoGuiaTransitoLumbraVremontalia",
               {.F = 11, .N = 12, .descricao = 7, .peso = 73, .quantidade = 97, .natureza = 113}, 76, 7,
               {kRodapeGuiaLumbraVremontalia}, CapturasNaoEmBranco(FonteData::EmissaoOuHoje), true);

}  // namespace
}  // namespace impressao

void ImpressaoGuiaTransitoLumbra(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaLumbra); }
void ImpressaoGuiaTransitoLumbraVremontalia(void* formVariable) {
  impressao::Executa(formVariable, impressao::kGuiaLumbraVremontalia);
}
void ImpressaoGuiaTransitoMervanu(void* formVariable) { impressao::Executa(formVariable, impressao::kGuiaMervanu); }
