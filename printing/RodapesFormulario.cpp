// The certificate form's own footers and page block, which the small print
// drivers of several plants call: page-block tables on RDprint1, every
// column plus the form's DeslocamentoColuna as it stands at each placement.
// Consignee and destination follow the "DIVERSOS" rule; the billing method
// is read once per call.

#include "platform/host/CertificadoInspecao.h"
#include "printing/ExecucaoImpressao.h"

namespace impressao {
namespace {

// Lumbra's places first, Mervanu's second ({0, 0}: as Lumbra's). Under
// "METODO_C" the origin prints only from the transfer split.
const LinhaBloco kRodapeGuiaLumbraMervanu[] = {
    {.campo = Campo::Notas, .em = {23, 25}},
    {.campo = Campo::Serie, .em = {23, 55}, .outra = {23, 49}},
    {.campo = Campo::TotalPeso, .em = {23, 71}, .largura = 15, .variacao = kDoFormulario},
    {.campo = Campo::TotalQuantidade, .em = {23, 92}, .largura = 9, .variacao = kDoFormulario},
    {.campo = Campo::Temperatura, .em = {23, 107}},
    {.campo = Campo::PontoEmbarque, .em = {24, 31}, .outra = {26, 31}},
    {.campo = Campo::Remetente, .em = {24, 95}, .outra = {26, 95}, .variacao = kDaLinha},
    {.campo = Campo::Marca, .em = {25, 28}, .outra = {27, 28}},
    {.campo = Campo::Consignatario, .em = {25, 98}, .outra = {27, 98}, .variacao = kDoFormulario},
    {.campo = Campo::Origem, .em = {26, 39}, .outra = {28, 39}, .condicao = kSeDesdobramento},
    {.campo = Campo::Origem, .em = {26, 39}, .outra = {28, 39}, .condicao = kSeSemDesdobramento | kSeOutroMetodo},
    {.campo = Campo::ListaSif, .em = {26, 52}, .outra = {28, 52}, .condicao = kSeOutroMetodo, .texto = ","},
    {.campo = Campo::Texto, .em = {26, 45}, .outra = {28, 52}, .condicao = kSeMetodoC, .texto = "S.I.F."},
    {.campo = Campo::ListaSif, .em = {26, 50}, .outra = {28, 58}, .condicao = kSeMetodoC, .texto = " "},
    {.campo = Campo::Embarcador, .em = {26, 97}, .outra = {28, 97}, .variacao = kDaLinha},
    {.campo = Campo::Coluna, .em = {27, 30}, .outra = {29, 30}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {27, 92}, .outra = {29, 92}},
    {.campo = Campo::Coluna, .em = {28, 96}, .outra = {30, 96}, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::HoraLacre, .em = {28, 40}, .outra = {31, 40}, .condicao = kSeHoraLacre},
    {.campo = Campo::Vias, .em = {29, 80}, .outra = {31, 80}, .condicao = kSeMetodoC},
    {.campo = Campo::Vias, .em = {29, 75}, .outra = {32, 75}, .condicao = kSeOutroMetodo},
    {.campo = Campo::PedacoObservacao,
     .em = {30, 15},
     .outra = {32, 15},
     .largura = 82,
     .condicao = kSeMetodoC | kSeTexto},
    {.campo = Campo::PedacoObservacao,
     .em = {31, 15},
     .outra = {33, 15},
     .largura = 82,
     .condicao = kSeMetodoC | kSeTexto,
     .variacao = kSegundoPedaco},
    {.campo = Campo::Cidade,
     .em = {32, 25},
     .outra = {34, 45},
     .largura = 24,
     .condicao = kSeMetodoC,
     .variacao = kDaLinha,
     .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {32, 77}, .outra = {34, 90}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {32, 95}, .outra = {34, 100}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {32, 126}, .outra = {34, 130}, .condicao = kSeMetodoC, .fonte = rdTamanho05cpp},
    {.campo = Campo::Cidade,
     .em = {33, 45},
     .largura = 24,
     .condicao = kSeOutroMetodo,
     .variacao = kDaLinha,
     .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {33, 86}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {33, 96}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 125}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
};

// The alternative footer's places first, Arvik's second; no billing-method test.
const LinhaBloco kRodapeGuiaAlternativoArvik[] = {
    {.campo = Campo::Notas, .em = {22, 25}, .outra = {27, 26}},
    {.campo = Campo::Serie, .em = {22, 49}, .outra = {27, 53}},
    {.campo = Campo::TotalPeso, .em = {22, 71}, .outra = {27, 80}, .largura = 15, .variacao = kDoFormulario},
    {.campo = Campo::TotalQuantidade, .em = {22, 92}, .outra = {27, 101}, .largura = 9, .variacao = kDoFormulario},
    {.campo = Campo::Temperatura, .em = {22, 107}, .outra = {27, 116}},
    {.campo = Campo::Coluna, .em = {25, 31}, .outra = {29, 40}, .coluna = "PONTO_EMBARQUE"},
    {.campo = Campo::Coluna, .em = {25, 95}, .outra = {29, 104}, .coluna = "REMETENTE"},
    {.campo = Campo::Texto, .em = {26, 31}, .condicao = kSoVariante0, .texto = "MERVANU"},
    {.campo = Campo::Marca, .em = {30, 40}, .condicao = kSoVariante1},
    {.campo = Campo::Consignatario, .em = {26, 95}, .outra = {30, 104}, .variacao = kDoFormulario},
    {.campo = Campo::Origem,
     .em = {28, 31},
     .condicao = kSoVariante0,
     .variacao = kSemDesdobramento | kOrigemFixa,
     .texto = "MERVANU - S.I.F "},
    {.campo = Campo::Origem, .em = {31, 40}, .condicao = kSoVariante1, .variacao = kSemDesdobramento | kOrigemFixa, .texto = " - S.I.F "},
    {.campo = Campo::Coluna, .em = {28, 95}, .outra = {31, 104}, .coluna = "EMBARCADOR"},
    {.campo = Campo::Coluna, .em = {29, 30}, .outra = {32, 39}, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 95}, .outra = {32, 104}},
    {.campo = Campo::Coluna, .em = {30, 40}, .outra = {33, 49}, .coluna = "HORA_LACRE"},
    {.campo = Campo::HoraLacre, .em = {31, 40}, .outra = {33, 49}, .condicao = kSeHoraLacre},
    {.campo = Campo::Coluna,
     .em = {31, 96},
     .outra = {33, 105},
     .coluna = "NUMERO_LACRE",
     .meio = " / S.I.F ",
     .coluna2 = "SIF"},
    {.campo = Campo::Vias, .em = {33, 71}, .outra = {34, 89}},
    {.campo = Campo::Cidade,
     .em = {36, 48},
     .outra = {40, 49},
     .largura = 24,
     .variacao = kDaLinha,
     .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {36, 92}, .outra = {40, 99}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {36, 104}, .outra = {40, 113}, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {36, 134}, .outra = {40, 143}, .fonte = rdTamanho05cpp, .formato = "yy"},
};

// The Mervanu certificate's totals and footer block: one layout for each
// billing method, the company's data where the switch asks for them, dated
// with the emission date.
const LinhaBloco kBlocoCertificadoMervanu[] = {
    {.campo = Campo::Texto, .em = {22, 80}, .condicao = kSeMetodoC, .texto = "Totais"},
    {.campo = Campo::TotalPeso, .em = {23, 77}, .largura = 15, .condicao = kSeOutroMetodo, .variacao = kDoFormulario},
    {.campo = Campo::TotalPeso, .em = {22, 88}, .largura = 15, .condicao = kSeMetodoC, .variacao = kDoFormulario},
    {.campo = Campo::TotalQuantidade,
     .em = {23, 97},
     .largura = 10,
     .condicao = kSeOutroMetodo,
     .variacao = kDoFormulario},
    {.campo = Campo::TotalQuantidade,
     .em = {22, 107},
     .largura = 12,
     .condicao = kSeMetodoC,
     .variacao = kDoFormulario},
    {.campo = Campo::Notas, .em = {23, 30}, .condicao = kSeOutroMetodo},
    {.campo = Campo::Notas, .em = {23, 25}, .condicao = kSeMetodoC},
    {.campo = Campo::Serie, .em = {23, 60}, .condicao = kSeOutroMetodo},
    {.campo = Campo::Serie, .em = {23, 75}, .condicao = kSeMetodoC},
    {.campo = Campo::Temperatura, .em = {23, 113}, .condicao = kSeOutroMetodo},
    {.campo = Campo::Temperatura, .em = {23, 129}, .condicao = kSeMetodoC},
    {.campo = Campo::Edicao, .em = {25, 15}, .condicao = kSeOutroMetodo, .fonte = rdReforcado, .coluna = "edObsGeral"},
    {.campo = Campo::Edicao, .em = {24, 5}, .condicao = kSeMetodoC, .fonte = rdReforcado, .coluna = "edObsGeral"},
    {.campo = Campo::PontoEmbarque, .em = {25, 28}, .condicao = kSeMetodoC},
    {.campo = Campo::Remetente, .em = {25, 92}, .condicao = kSeMetodoC, .variacao = kDaLinha | kComSubstituto},
    {.campo = Campo::Coluna, .em = {26, 37}, .condicao = kSeDadosEmpresa, .variacao = kDaEmpresa, .coluna = "CIDADE"},
    {.campo = Campo::Coluna,
     .em = {26, 103},
     .condicao = kSeDadosEmpresa | kSeOutroMetodo,
     .variacao = kDaEmpresa,
     .coluna = "NOME_EMPRESA"},
    {.campo = Campo::Marca, .em = {27, 33}, .condicao = kSeOutroMetodo},
    {.campo = Campo::Marca, .em = {26, 27}, .condicao = kSeMetodoC | kSeDesdobramento},
    {.campo = Campo::Texto, .em = {26, 27}, .condicao = kSeMetodoC | kSeSemDesdobramento, .texto = "MERVANU"},
    {.campo = Campo::Consignatario, .em = {27, 103}, .condicao = kSeOutroMetodo, .variacao = kDoFormulario},
    {.campo = Campo::Consignatario, .em = {26, 96}, .condicao = kSeMetodoC, .variacao = kDoFormulario},
    {.campo = Campo::Edicao,
     .em = {27, 36},
     .condicao = kSeMetodoC | kSeDesdobramento,
     .coluna = "edtEstabelecimentoOrigem"},
    {.campo = Campo::Coluna,
     .em = {27, 36},
     .condicao = kSeMetodoC | kSeSemDesdobramento,
     .coluna = "ESTABELECIMENTO_ORIGEM"},
    {.campo = Campo::Embarcador, .em = {27, 93}, .condicao = kSeMetodoC, .variacao = kDaLinha},
    {.campo = Campo::Coluna, .em = {28, 47}, .condicao = kSeDadosEmpresa, .texto = "S.I.F. ", .coluna = "SIF"},
    {.campo = Campo::Coluna,
     .em = {28, 103},
     .condicao = kSeDadosEmpresa | kSeOutroMetodo,
     .variacao = kDaEmpresa,
     .coluna = "NOME_EMPRESA"},
    {.campo = Campo::ListaSif, .em = {28, 52}, .condicao = kSeOutroMetodo, .texto = " "},
    {.campo = Campo::Texto, .em = {27, 52}, .condicao = kSeMetodoC, .texto = "S.I.F."},
    {.campo = Campo::ListaSif, .em = {27, 58}, .condicao = kSeMetodoC, .texto = " "},
    {.campo = Campo::Coluna,
     .em = {29, 35},
     .condicao = kSeOutroMetodo | kSemDadosEmpresa,
     .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Coluna,
     .em = {29, 39},
     .condicao = kSeOutroMetodo | kSeDadosEmpresa,
     .texto = "Rodoviário - ",
     .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Coluna, .em = {28, 27}, .condicao = kSeMetodoC, .coluna = "MEIO_TRANSPORTE"},
    {.campo = Campo::Destino, .em = {29, 96}, .condicao = kSeOutroMetodo},
    {.campo = Campo::Destino, .em = {28, 88}, .condicao = kSeMetodoC},
    {.campo = Campo::PedacoObservacao, .em = {29, 74}, .largura = 82, .condicao = kSeMetodoC | kSeTexto},
    {.campo = Campo::PedacoObservacao,
     .em = {30, 74},
     .largura = 82,
     .condicao = kSeMetodoC | kSeTexto,
     .variacao = kSegundoPedaco},
    {.campo = Campo::HoraLacre, .em = {30, 47}, .condicao = kSeOutroMetodo | kSeHoraLacre},
    {.campo = Campo::HoraLacre, .em = {29, 39}, .condicao = kSeMetodoC | kSeHoraLacre},
    {.campo = Campo::Coluna, .em = {30, 100}, .condicao = kSeOutroMetodo, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Coluna, .em = {30, 20}, .condicao = kSeMetodoC, .coluna = "NUMERO_LACRE"},
    {.campo = Campo::Vias, .em = {31, 87}, .condicao = kSeOutroMetodo | kSeVias},
    {.campo = Campo::Vias, .em = {31, 93}, .condicao = kSeMetodoC | kSeVias},
    // Dated lines: the company's city only when its data are not printed above.
    {.campo = Campo::Coluna,
     .em = {34, 55},
     .condicao = kSeOutroMetodo | kSemDadosEmpresa,
     .variacao = kDaEmpresa,
     .fonte = rdTamanho05cpp,
     .coluna = "CIDADE"},
    {.campo = Campo::Coluna,
     .em = {33, 71},
     .condicao = kSeMetodoC | kSemDadosEmpresa,
     .variacao = kDaEmpresa,
     .fonte = rdTamanho05cpp,
     .coluna = "CIDADE"},
    {.campo = Campo::Dia, .em = {34, 94}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 106}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 135}, .condicao = kSeOutroMetodo, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {33, 109}, .condicao = kSeMetodoC | kSemDadosEmpresa, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {33, 121}, .condicao = kSeMetodoC | kSemDadosEmpresa, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {33, 150}, .condicao = kSeMetodoC | kSemDadosEmpresa, .fonte = rdTamanho05cpp},
    {.campo = Campo::Dia, .em = {34, 84}, .condicao = kSeMetodoC | kSeDadosEmpresa, .fonte = rdTamanho05cpp},
    {.campo = Campo::Mes, .em = {34, 96}, .condicao = kSeMetodoC | kSeDadosEmpresa, .fonte = rdTamanho05cpp},
    {.campo = Campo::Ano, .em = {34, 125}, .condicao = kSeMetodoC | kSeDadosEmpresa, .fonte = rdTamanho05cpp},
};

const Layout kLayoutRodapeGuiaLumbraMervanu{
    .rotina = "ImprimeRodapeGuiaLumbra",
    .deslocamentoDoFormulario = true,
    .totaisGuardadosNoMetodoC = true,
    .bloco = {kRodapeGuiaLumbraMervanu},
};

const Layout kLayoutRodapeGuiaAlternativoArvik{
    .rotina = "ImprimeRodapeGuiaAlternativo",
    .deslocamentoDoFormulario = true,
    .bloco = {kRodapeGuiaAlternativoArvik},
};

const Layout kLayoutBlocoCertificadoMervanu{
    .rotina = "ImprimeBlocoCertificadoMervanu",
    .deslocamentoDoFormulario = true,
    .totaisGuardadosNoMetodoC = true,
    .bloco = {kBlocoCertificadoMervanu},
    .capturas = {.data = FonteData::EmissaoOuLinha},
};

}  // namespace

// Gives the line where this footer begins, taken from the table that the print methods use, so
// moving a row there keeps both in step. `variante` has to be the number the matching print method
// passes: 0 for Lumbra, 1 for Mervanu. x.metodoC and x.F must already be set, and x is left
// unchanged.
int PrimeiraLinhaRodapeLumbraMervanu(const Execucao& x, int variante) {
  return PrimeiraLinhaTabela(kRodapeGuiaLumbraMervanu, variante, x.metodoC, x.F);
}
int PrimeiraLinhaRodapeAlternativoArvik(const Execucao& x, int variante) {
  // metodoC goes along because the shared function takes it; the rows of this table carry no
  // method condition.
  return PrimeiraLinhaTabela(kRodapeGuiaAlternativoArvik, variante, x.metodoC, x.F);
}
int PrimeiraLinhaBlocoMervanu(const Execucao& x) {
  return PrimeiraLinhaTabela(kBlocoCertificadoMervanu, 0, x.metodoC, x.F);
}

}  // namespace impressao

void TF_CertificadoInspecao::ImprimeRodapeGuiaLumbra() {
  impressao::ImprimeRodape(*this, impressao::kLayoutRodapeGuiaLumbraMervanu, 0);
}

void TF_CertificadoInspecao::ImprimeRodapeGuiaMervanu() {
  impressao::ImprimeRodape(*this, impressao::kLayoutRodapeGuiaLumbraMervanu, 1);
}

void TF_CertificadoInspecao::ImprimeRodapeGuiaAlternativo() {
  impressao::ImprimeRodape(*this, impressao::kLayoutRodapeGuiaAlternativoArvik, 0);
}

void TF_CertificadoInspecao::ImprimeRodapeGuiaArvik() {
  impressao::ImprimeRodape(*this, impressao::kLayoutRodapeGuiaAlternativoArvik, 1);
}

void TF_CertificadoInspecao::ImprimeBlocoCertificadoMervanu() {
  impressao::ImprimeRodape(*this, impressao::kLayoutBlocoCertificadoMervanu);
}
