// The page block: its rows' field sources and conditions, and the number
// formats the item line shares with it.

#include "framework/Rotinas.h"
#include "platform/data/DBTables.h"
#include "platform/host/CertificadoInspecao.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ExecucaoImpressao.h"
#include "printing/FormularioCertificado.h"

namespace impressao {

namespace {

QString Formato(const char* formato, const QString& padrao) {
  return formato ? QString::fromLatin1(formato) : padrao;
}

// With the transfer split ticked (and, where the row says so, text in its
// edit), the edit; else the other source.
QString Desdobrado(const Execucao& x, const LinhaBloco& l, const TEdit& edit, const QString& senao) {
  if (l.variacao & kSemDesdobramento || !x.f.CheckBox2->Checked()) return senao;
  const QString texto = edit.Text();
  return l.variacao & kDesdobraComTexto && texto.isEmpty() ? senao : texto;
}

bool TemComposto(const LinhaBloco& l) { return *l.texto || l.coluna || l.meio || l.coluna2; }

QString Composto(const Execucao& x, const LinhaBloco& l) {
  QString texto = QString::fromUtf8(l.texto);
  if (l.coluna)
    texto += l.variacao & kDaEmpresa ? x.f.Q_Empresa->FieldByName(QLatin1String(l.coluna))->AsString() : x.Texto(l.coluna);
  if (l.meio) texto += QString::fromUtf8(l.meio);
  if (l.coluna2) texto += x.Texto(l.coluna2);
  return texto;
}

// The override edit when it counts, else "DIVERSOS" when the form decided so, else the value.
QString ComDiversos(const Execucao& x, const LinhaBloco& l, const TEdit& edit, const QString& valor) {
  if (!(l.variacao & kSemSubstituto)) {
    const QString texto = edit.Text();
    if (l.variacao & kSubstitutoAparado ? !Trim(texto).isEmpty() : !texto.isEmpty())
      return l.variacao & kCortaSubstituto ? texto.left(l.largura) : texto;
  }
  return x.f.ImprimeDiversos ? QStringLiteral("DIVERSOS") : valor;
}

QString OrigemDaLinha(const Execucao& x, const LinhaBloco& l) {
  const QString estabelecimento = x.Texto("ESTABELECIMENTO_ORIGEM");
  if (!estabelecimento.isEmpty() || l.variacao & kOrigemSemComposto) return estabelecimento;
  if (l.variacao & kOrigemSif) return QStringLiteral("SIF - ") + x.Texto("SIF");
  if (!(l.variacao & kOrigemEdtSif)) return x.Texto("MARCA") + QStringLiteral(" - S.I.F ") + x.Texto("SIF");
  const QString sif = x.f.EdtSIF->Text();
  return QStringLiteral("SIF - ") + (Trim(sif).isEmpty() ? x.Texto("SIF") : sif);
}

// The date of the block's day, month and year.
TDateTime DataDoBloco(const Execucao& x) {
  switch (x.layout.capturas.dataBloco) {
    case DataBloco::Documento:
      break;
    case DataBloco::DadosOuHojeNaQuebra:
      if (!x.comestivel || x.contexto == ContextoBloco::Final) break;
      [[fallthrough]];
    case DataBloco::DadosOuHoje:
      return ImprimeDadosCertificado(x) ? x.data : Date();
  }
  return x.data;
}

bool Imprime(const Execucao& x, const LinhaBloco& l, ContextoBloco contexto) {
  const std::uint16_t c = l.condicao;
  const TF_CertificadoInspecao& f = x.f;
  return !((c & kSoVariante0 && x.variante != 0) || (c & kSoVariante1 && x.variante != 1) ||
           (c & kSeTemperatura && f.edGrau1->Text() == QLatin1String("0")) || (c & kSeVias && !(f.edVias->Value() > 0)) ||
           (c & kSeHoraLacre && f.AdrockDateTimeEdit3->Time() == 0) ||
           (c & kSemHoraLacre && f.AdrockDateTimeEdit3->Time() != 0) ||
           (c & kSoNaQuebra && contexto == ContextoBloco::Final) || (c & kSoNoFim && contexto != ContextoBloco::Final) ||
           (l.copias && !(l.copias & Copia(contexto))) || (c & kSeColuna && x.Texto(l.coluna).isEmpty()) ||
           (c & kSeDesdobramento && !f.CheckBox2->Checked()) || (c & kSeNaoDesdobramento && f.CheckBox2->Checked()) ||
           (c & kSeOutroMetodo && MetodoFaturamentoC()));
}

// The row's column in this copy: its variant's, or the final copy's of an
// edible document when the company prints its data on the certificate.
int ColunaDaLinha(const Execucao& x, const LinhaBloco& l, const Lugar& lugar) {
  if (l.colunaFinalComDados && x.comestivel && x.contexto == ContextoBloco::Final && ImprimeDadosCertificado(x))
    return l.colunaFinalComDados;
  return lugar.coluna;
}

}  // namespace

bool ImprimeDadosCertificado(const Execucao& x) {
  TField* chave = x.f.Q_Verifica_Imprime_Dados->FieldByName(QStringLiteral("IMPRIME_DADOS_CERTIFICADO"));
  return !chave->IsNull() && chave->AsInteger() == 1;
}

QString Peso(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.000")), valor), largura);
}

QString Quantidade(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.00")), valor), largura);
}

QString TextoCampo(const Execucao& x, const LinhaBloco& l) {
  const TF_CertificadoInspecao& f = x.f;
  const bool daLinha = l.variacao & kDaLinha;
  switch (l.campo) {
    case Campo::Texto:
      return QString::fromUtf8(l.texto);
    case Campo::Coluna:
      return Composto(x, l);
    case Campo::Notas:
      return !(l.variacao & kSemSubstituto) && !f.edit_notas->Text().isEmpty() ? f.edit_notas->Text()
                                                                                  : x.Texto("NOTAS");
    case Campo::Serie:
      return f.edSerie->Text();
    case Campo::TotalPeso:
      return Peso(x.totalPeso, l.largura, l.formato);
    case Campo::TotalQuantidade:
      return Quantidade(x.totalQuantidade, l.largura, l.formato);
    case Campo::Temperatura:
      return QString::fromUtf8(l.texto) + f.edGrau1->Text() + u' ' + f.edGrau2->Text();
    case Campo::PontoEmbarque:
      return Desdobrado(x, l, *f.edtPontoEmbarque, x.Texto("PONTO_EMBARQUE"));
    case Campo::Marca:
      return Desdobrado(x, l, *f.edtMarca, TemComposto(l) ? Composto(x, l) : x.Texto("MARCA"));
    case Campo::Origem:
      return Desdobrado(x, l, *f.edtEstabelecimentoOrigem, OrigemDaLinha(x, l));
    case Campo::Remetente:
      return Desdobrado(x, l, *f.edtRemetente, Composto(x, l) + (daLinha ? x.Texto("REMETENTE") : x.remetente));
    case Campo::Embarcador:
      return Desdobrado(x, l, *f.edtEmbarcador, Composto(x, l) + (daLinha ? x.Texto("EMBARCADOR") : x.embarcador));
    case Campo::Consignatario:
      return ComDiversos(x, l, *f.edit_consignatario, daLinha ? x.Texto("CONSIGNATARIO") : x.consignatario);
    case Campo::Destino:
      return ComDiversos(x, l, *f.edit_destino, l.variacao & kDoDocumento ? x.destino : x.Texto("DESTINO"));
    case Campo::HoraLacre:
      return FormatDateTime(FormatSettings().LongTimeFormat, f.AdrockDateTimeEdit3->Time());
    case Campo::Vias:
      return l.variacao & kViasComoTexto ? f.edVias->DisplayText() : FormatFloat(QStringLiteral("00"), f.edVias->Value());
    case Campo::Cidade:
      return AlinharDireita(
          (daLinha ? x.Texto("CIDADE") : f.Q_Empresa->FieldByName(QStringLiteral("CIDADE"))->AsString()) +
              QString::fromUtf8(l.texto),
          l.largura);
    case Campo::Dia:
      return FormatDateTime(QStringLiteral("dd"), DataDoBloco(x));
    case Campo::Mes:
      return MesExtenso(DecodificarDataHora(DataDoBloco(x)).Mes);
    case Campo::Ano:
      return FormatDateTime(Formato(l.formato, QStringLiteral("yyyy")), DataDoBloco(x));
    case Campo::Gancho:
      return l.gancho(x);
    case Campo::ReabreSif:
      break;
  }
  return {};
}

void ImprimeBloco(Execucao& x, ContextoBloco contexto) {
  x.contexto = contexto;
  const Bloco& bloco = x.layout.bloco;
  if (bloco.metodo) return bloco.metodo(x);
  int base = 0;
  if (bloco.relativo) {
    x.L += x.V().avancoBloco;
    base = x.L;
  }
  for (const auto& linhas : {bloco.linhas, bloco.mais})
    for (const LinhaBloco& l : linhas) {
      if (!Imprime(x, l, contexto)) continue;
      if (l.campo == Campo::ReabreSif) {
        x.f.Q_SIF->Close();
        x.f.Q_SIF->Open();
        continue;
      }
      const Lugar& p = x.variante == 1 && !l.outra.Vazio() ? l.outra : l.em;
      const QString texto = TextoCampo(x, l);
      x.Imprime(base + p.linha, ColunaDaLinha(x, l, p), l.fonte,
                l.variacao & kCortaNaLargura ? texto.left(l.largura) : texto);
    }
  if (bloco.relativo) x.L += x.V().avancoAposBloco;
}

}  // namespace impressao
