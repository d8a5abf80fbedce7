// The page block: its rows' field sources and conditions, and the number
// formats the item line shares with it.

#include <cstring>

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
  if (l.variacao & kSemDesdobramento || !x.f().CheckBox2->Checked()) return senao;
  const QString texto = edit.Text();
  return l.variacao & kDesdobraComTexto && texto.isEmpty() ? senao : texto;
}

bool TemComposto(const LinhaBloco& l) { return *l.texto || l.coluna || l.meio || l.coluna2; }

// texto, the first source of `coluna`, `meio`, the second source of `coluna2`, each where given.
template <class Primeira, class Segunda>
QString Composto(const LinhaBloco& l, Primeira primeira, Segunda segunda) {
  QString texto = QString::fromUtf8(l.texto);
  if (l.coluna) texto += primeira(l.coluna);
  if (l.meio) texto += QString::fromUtf8(l.meio);
  if (l.coluna2) texto += segunda(l.coluna2);
  return texto;
}

QString Composto(const Execucao& x, const LinhaBloco& l) {
  const auto daLinha = [&](const char* c) { return x.Texto(c); };
  if (!(l.variacao & kDaEmpresa)) return Composto(l, daLinha, daLinha);
  return Composto(l, [&](const char* c) { return x.empresa.FieldByName(QLatin1String(c))->AsString(); }, daLinha);
}

// Remetente, Embarcador: the override edit when the row asks for it and it is not empty, else the value.
QString ComSubstituto(const LinhaBloco& l, const TEdit& edit, const QString& valor) {
  return l.variacao & kComSubstituto && !edit.Text().isEmpty() ? edit.Text() : valor;
}

// The override edit when it counts, else "DIVERSOS" when the form decided so, else the value.
QString ComDiversos(const Execucao& x, const LinhaBloco& l, const TEdit& edit, const QString& valor) {
  if (!(l.variacao & kSemSubstituto)) {
    const QString texto = edit.Text();
    if (l.variacao & kSubstitutoAparado ? !Trim(texto).isEmpty() : !texto.isEmpty())
      return l.variacao & kCortaSubstituto ? texto.left(l.largura) : texto;
  }
  return x.f().ImprimeDiversos ? QStringLiteral("DIVERSOS") : valor;
}

QString OrigemDaLinha(const Execucao& x, const LinhaBloco& l) {
  const QString estabelecimento = x.Texto("ESTABELECIMENTO_ORIGEM");
  if (!estabelecimento.isEmpty() || l.variacao & kOrigemSemComposto) return estabelecimento;
  if (l.variacao & kOrigemFixa) return QString::fromUtf8(l.texto) + x.Texto("SIF");
  if (l.variacao & kOrigemSif) return QStringLiteral("SIF - ") + x.Texto("SIF");
  if (!(l.variacao & kOrigemEdtSif)) return x.Texto("MARCA") + QStringLiteral(" - S.I.F ") + x.Texto("SIF");
  const QString sif = x.f().EdtSIF->Text();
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

// The conditions the row sets, each read only when set (the stand-alone form
// has no check box, switch or seal-time edit of the certificate form).
bool Imprime(const Execucao& x, const LinhaBloco& l, ContextoBloco contexto) {
  const std::uint32_t c = l.condicao;
  const auto falha = [&](std::uint32_t bit, auto&& naoVale) { return (c & bit) && naoVale(); };
  return !(falha(kSoVariante0, [&] { return x.variante != 0; }) ||
           falha(kSoVariante1, [&] { return x.variante != 1; }) ||
           falha(kSeTemperatura, [&] { return x.f().edGrau1->Text() == QLatin1String("0"); }) ||
           falha(kSeVias, [&] { return !(x.f().edVias->Value() > 0); }) ||
           falha(kSeHoraLacre, [&] { return x.f().AdrockDateTimeEdit3->Time() == 0; }) ||
           falha(kSemHoraLacre, [&] { return x.f().AdrockDateTimeEdit3->Time() != 0; }) ||
           falha(kSoNaQuebra, [&] { return contexto == ContextoBloco::Final; }) ||
           falha(kSoNoFim, [&] { return contexto != ContextoBloco::Final; }) ||
           (l.copias && !(l.copias & Copia(contexto))) || falha(kSeColuna, [&] { return x.Texto(l.coluna).isEmpty(); }) ||
           falha(kSeMetodoC, [&] { return !x.metodoC; }) || falha(kSeOutroMetodo, [&] { return x.metodoC; }) ||
           falha(kSeDadosEmpresa, [&] { return !ImprimeDadosCertificado(x); }) ||
           falha(kSemDadosEmpresa, [&] { return ImprimeDadosCertificado(x); }) ||
           falha(kSeDesdobramento, [&] { return !x.f().CheckBox2->Checked(); }) ||
           falha(kSeSemDesdobramento, [&] { return x.f().CheckBox2->Checked(); }) ||
           falha(kSeDiversos, [&] { return !x.f().ImprimeDiversos; }) ||
           falha(kSemDiversos, [&] { return x.f().ImprimeDiversos; }));
}

// The row's piece of OBSERVACAO_CERTIFICADO: the second only when the trimmed rest after the first is not blank.
QString PedacoObservacao(const Execucao& x, const LinhaBloco& l) {
  const QString texto = x.Texto("OBSERVACAO_CERTIFICADO");
  const bool segundo = l.variacao & kSegundoPedaco;
  const QString resto = segundo ? texto.mid(l.largura) : texto;
  if (Trim(resto).isEmpty()) return {};
  return x.RemoveQuebraLinha(Trim(resto.left(l.largura)));
}

// Q_SIF closed and opened again: once for a document, whose later blocks
// read the same list from its first row, so every page names the same
// inspection numbers (and a document of a hundred pages asks once, not a
// hundred times). A block printed outside a run opens it each time.
void ReabreSif(const Execucao& x) {
  TQuery& sif = *x.f().Q_SIF;
  const Execucao& dona = x.DonaDaPagina();
  if (dona.sifLido && sif.Active()) {
    sif.First();
    return;
  }
  sif.Close();
  sif.Open();
  dona.sifLido = true;
}

// Q_SIF reopened; each inspection number after the row's text, the list's
// column 5 further after each, whatever its length, on top of the block's
// offset (the form's DeslocamentoColuna, or a driver's C), which the list
// never changes: the fields after it keep their own columns.
void ImprimeListaSif(const Execucao& x, const LinhaBloco& l, const Lugar& p) {
  TQuery& sif = *x.f().Q_SIF;
  ReabreSif(x);
  TField* campo = sif.FieldByName(QStringLiteral("SIF"));
  int coluna = p.coluna;
  const int grupo = ++x.DonaDaPagina().grupos;  // one field: its numbers do not cut each other
  for (sif.First(); !sif.Eof(); sif.Next(), coluna += 5)
    x.Imprime(p.linha, coluna, l.fonte, QString::fromUtf8(l.texto) + campo->AsString(), Execucao::Corte::Texto,
              grupo);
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
  TField* chave = x.f().Q_Verifica_Imprime_Dados->FieldByName(QStringLiteral("IMPRIME_DADOS_CERTIFICADO"));
  return !chave->IsNull() && chave->AsInteger() == 1;
}

double ChaveDados(const Execucao& x, const char* coluna) {
  TField* chave = x.f().Q_Verifica_Imprime_Dados->FieldByName(QLatin1String(coluna));
  return chave->IsNull() ? 0 : chave->AsFloat();
}

QString Peso(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.000")), valor), largura);
}

QString Quantidade(double valor, int largura, const char* formato) {
  return AlinharDireita(FormatFloat(Formato(formato, QStringLiteral(",0.00")), valor), largura);
}

QString TextoCampo(const Execucao& x, const LinhaBloco& l) {
  const bool daLinha = l.variacao & kDaLinha;
  const bool doFormulario = l.variacao & kDoFormulario;
  // Sources every form has.
  switch (l.campo) {
    case Campo::Texto:
      return QString::fromUtf8(l.texto);
    case Campo::Coluna:
      return Composto(x, l);
    case Campo::Edicao: {
      const auto edicao = [&](const char* nome) { return x.Edicao(nome).Text(); };
      return Composto(l, edicao, edicao);
    }
    case Campo::TotalPeso:
      if (!doFormulario) return Peso(x.totalPeso, l.largura, l.formato);
      break;
    case Campo::TotalQuantidade:
      if (!doFormulario) return Quantidade(x.totalQuantidade, l.largura, l.formato);
      break;
    case Campo::Dia:
    case Campo::Mes:
    case Campo::Ano: {
      // A document without its date prints the date's fields empty.
      const TDateTime data = DataDoBloco(x);
      if (data <= 0) return {};
      if (l.campo == Campo::Dia) return FormatDateTime(QStringLiteral("dd"), data);
      if (l.campo == Campo::Mes) return MesExtenso(DecodificarDataHora(data).Mes);
      return FormatDateTime(Formato(l.formato, QStringLiteral("yyyy")), data);
    }
    case Campo::Gancho:
      return l.gancho(x);
    default:
      break;
  }
  // The certificate form's.
  const TF_CertificadoInspecao& f = x.f();
  switch (l.campo) {
    case Campo::Notas:
      // The document an invoice change closes is that invoice's.
      if (x.contexto == ContextoBloco::TrocaNota) return FloatToStr(x.notaAtual);
      return !(l.variacao & kSemSubstituto) && !f.edit_notas->Text().isEmpty() ? f.edit_notas->Text()
                                                                                  : x.Texto("NOTAS");
    case Campo::Serie:
      return f.edSerie->Text();
    case Campo::TotalPeso:
      return Peso(f.TotalPeso, l.largura, l.formato);
    case Campo::TotalQuantidade:
      return Quantidade(f.TotalQuantidade, l.largura, l.formato);
    case Campo::Temperatura:
      return QString::fromUtf8(l.texto) + f.edGrau1->Text() + u' ' + f.edGrau2->Text();
    case Campo::PontoEmbarque:
      return Desdobrado(x, l, *f.edtPontoEmbarque, x.Texto("PONTO_EMBARQUE"));
    case Campo::Marca:
      return Desdobrado(x, l, *f.edtMarca, TemComposto(l) ? Composto(x, l) : x.Texto("MARCA"));
    case Campo::Origem:
      return Desdobrado(x, l, *f.edtEstabelecimentoOrigem, OrigemDaLinha(x, l));
    case Campo::Remetente:
      return Desdobrado(x, l, *f.edtRemetente,
                        Composto(x, l) + ComSubstituto(l, *f.edit_remetente,
                                                       daLinha ? x.Texto("REMETENTE") : x.remetente));
    case Campo::Embarcador:
      return Desdobrado(x, l, *f.edtEmbarcador,
                        Composto(x, l) + ComSubstituto(l, *f.edit_embarcador,
                                                       daLinha ? x.Texto("EMBARCADOR") : x.embarcador));
    case Campo::Consignatario:
      return ComDiversos(x, l, *f.edit_consignatario,
                         doFormulario ? f.PrimeiroConsignatario
                                      : daLinha ? x.Texto("CONSIGNATARIO") : x.consignatario);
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
    case Campo::ColunaDados:
      return QString::fromUtf8(l.texto) + f.Q_Verifica_Imprime_Dados->FieldByName(QLatin1String(l.coluna))->AsString();
    case Campo::PedacoObservacao:
      return PedacoObservacao(x, l);
    default:
      break;
  }
  return {};
}

namespace {

// The table's row, or the row of `trocas` that replaces it: one at the same
// place, or of the same field on the same line.
const LinhaBloco& Trocada(const Bloco& bloco, const LinhaBloco& l) {
  for (const LinhaBloco& t : bloco.trocas)
    if ((t.em.linha == l.em.linha && t.em.coluna == l.em.coluna) || (t.campo == l.campo && t.em.linha == l.em.linha))
      return t;
  return l;
}

// The transport text ends in " PLACA: " and the plate.
bool Transporte(const LinhaBloco& l) {
  const auto meio = [](const char* c) { return c && std::strcmp(c, "MEIO_TRANSPORTE") == 0; };
  return meio(l.coluna) || meio(l.coluna2);
}

}  // namespace

void ImprimeBloco(Execucao& x, ContextoBloco contexto) {
  x.contexto = contexto;
  if (x.layout.totaisDaPaginaGuardadosNoMetodoC && x.metodoC) {
    x.totalQuantidade = x.f().TotalQuantidadeGuardado;
    x.totalPeso = x.f().TotalPesoGuardado;
  }
  const PorNota& porNota = x.layout.porNota;
  const Bloco& bloco =
      contexto == ContextoBloco::TrocaNota && !porNota.bloco.linhas.empty() ? porNota.bloco : x.layout.bloco;
  if (bloco.metodo) return bloco.metodo(x);
  int base = 0;
  if (bloco.relativo) {
    x.L += x.V().avancoBloco;
    base = x.L;
  }
  for (const auto& linhas : {bloco.linhas, bloco.mais})
    for (const LinhaBloco& linha : linhas) {
      const LinhaBloco& l = Trocada(bloco, linha);
      if (!Imprime(x, l, contexto)) continue;
      if (l.campo == Campo::ReabreSif) {
        ReabreSif(x);
        continue;
      }
      const Lugar& p = x.variante == 1 && !l.outra.Vazio() ? l.outra : l.em;
      if (p.Vazio()) continue;  // no place for it on this paper
      if (l.campo == Campo::ListaSif) {
        ImprimeListaSif(x, l, {short(base + p.linha), p.coluna});
        continue;
      }
      const QString texto = TextoCampo(x, l);
      if (l.condicao & kSeTexto && Trim(texto).isEmpty()) continue;
      x.Imprime(base + p.linha, ColunaDaLinha(x, l, p), l.fonte,
                l.variacao & kCortaNaLargura ? texto.left(l.largura) : texto,
                Transporte(l) ? Execucao::Corte::Veiculo : Execucao::Corte::Texto, 0, &l);
    }
  if (bloco.relativo) x.L += x.V().avancoAposBloco;
}

}  // namespace impressao
