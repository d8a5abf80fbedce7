// The reception detail form's weighing: scale frames, tares, hook racks and
// the barcode built from a weighing.

#include <algorithm>
#include <QThread>

#include "framework/FormularioTemporario.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "reception/LeituraBalancaFixa.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"

#include "framework/U_KESTO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

QString CampoCabecalho(const TF_Recepcao_Produto_Detalhe& f, const char* nome) {
  return f.MainTable ? f.MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}

// A code or weight typed into an edit, 0 when it is none.
double PesagemValor(const TEdit* e) { return StrToFloatDef(Trim(e->Text()), 0); }

void PesagemFoca(TEdit* e) {
  e->SetFocus();
  e->SelectAll();
}

// The unstable scale's caption colour.
constexpr TColor kCorPesoInstavel = TColor(0x003333FF);

}  // namespace

// ---------------------------------------------------------------- frames

void TF_Recepcao_Produto_Detalhe::TrataQuadroBalanca(const std::function<void()>& trabalho) {
  // A frame that arrives inside the dialogs of another one is dropped.
  if (vQuadroBalancaEmCurso) return;
  vQuadroBalancaEmCurso = true;
  const bool ok = Application().RunEvent(this, trabalho);
  vQuadroBalancaEmCurso = false;
  // The frames that queued while the error was on screen are stale.
  if (!ok) DescartaLeiturasBalanca();
}

void TF_Recepcao_Produto_Detalhe::DescartaLeiturasBalanca() {
  ComDataPacketBalanca->ResetBuffer();
  objBalanca.DescartarStringSerial();
  if (ssClientBalanca->Active() && ssClientBalanca->Socket()) ssClientBalanca->Socket()->ReceiveText();
}

void TF_Recepcao_Produto_Detalhe::ComDataPacketBalancaPacket(TObject*, const QString& Str) {
  if (CampoCabecalho(*this, "Forma Entrada") != QLatin1String("B") && vconfirmou_peso_transferencia) return;
  TrataQuadroBalanca([&] {
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
      LeituraGenerica(Str);
    else
      LeituraFixa(Str);
    // The auto-confirming scale's answer is shown before its confirm records
    // it. Any other frame has been handled by now (an automatic weighing
    // recorded its box inside the reading): the screen is painted when the
    // frame returns to the event loop, as after a box read by the reader.
    if (parametroPeriferico.protocoloBalancaPrix == 1) {
      Application().ProcessMessages();
      if (pnlProduto->Visible())
        B_PesagemClick(ComDataPacketBalanca);
      else
        b_PesagemMaterialClick(ComDataPacketBalanca);
    }
  });
}

void TF_Recepcao_Produto_Detalhe::ssClientBalancaRead(TObject*, TCustomWinSocket* Socket) {
  if (parametroPeriferico.balancaComunicacao != QLatin1String("I")) return;
  if (CampoCabecalho(*this, "Forma Entrada") != QLatin1String("B") && vconfirmou_peso_transferencia) return;
  TCustomWinSocket* s = Socket ? Socket : ssClientBalanca->Socket();
  if (vQuadroBalancaEmCurso) {
    // Read while a dialog of an earlier frame is up: dropped.
    if (s) s->ReceiveText();
    return;
  }
  TrataQuadroBalanca([&] {
    objBalanca.FUltimaLeituraBalanca = Now();
    // Every frame of the read, in order: the stability rule counts each one,
    // and the screen ends on the newest, never a frame behind.
    const QStringList quadros = objBalanca.geraStringsLeitura(s ? s->ReceiveText() : QString());
    if (quadros.isEmpty()) return;
    AtualizarIndicadorBalanca();
    const int descartes = objBalanca.Descartes();
    for (const QString& quadro : quadros) {
      LeituraGenerica(quadro);
      // A frame whose error was shown dropped what the scale had sent: the
      // rest of this read is as stale.
      if (objBalanca.Descartes() != descartes) break;
    }
  });
}

void TF_Recepcao_Produto_Detalhe::ssClientBalancaConnect(TObject*, TCustomWinSocket*) { AtualizarIndicadorBalanca(); }
void TF_Recepcao_Produto_Detalhe::ssClientBalancaDisconnect(TObject*, TCustomWinSocket*) { AtualizarIndicadorBalanca(); }
void TF_Recepcao_Produto_Detalhe::ssClientBalancaError(TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
  ErrorCode = 0;
}
void TF_Recepcao_Produto_Detalhe::AtivarBalanca(bool Abrir) {
  // Only the scale mode, or a transfer box waiting for its weight, weighs.
  if (CampoCabecalho(*this, "Forma Entrada") != QLatin1String("B") && vconfirmou_peso_transferencia) return;
  if (Abrir) {
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
      FecharPorta(ssClientBalanca);
      try {
        if (!ComPortBalanca->Connected()) ComPortBalanca->Open();
        ComPortBalanca->ClearBuffer(true, true);
      } catch (const std::exception&) {
        throw Exception(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + ComPortBalanca->Port());
      }
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
      FecharPorta(ComPortBalanca);
      try {
        if (ssClientBalanca->Host != parametroPeriferico.balancaIP ||
            ssClientBalanca->Port != parametroPeriferico.balancaIpPorta || !ssClientBalanca->Active()) {
          ssClientBalanca->Close();
          QThread::msleep(std::max(0, vEsperaReconexaoBalanca));
          ssClientBalanca->Host = parametroPeriferico.balancaIP;
          ssClientBalanca->Port = parametroPeriferico.balancaIpPorta;
          ssClientBalanca->Open();
        }
      } catch (const std::exception&) {
        // The indicator tells the scale is not there.
      }
    }
  }
  AtualizarIndicadorBalanca();
}
void TF_Recepcao_Produto_Detalhe::AtualizarIndicadorBalanca() {
  const bool ativa = ComPortBalanca->Connected() ||
                     (ssClientBalanca->Active() && parametroPeriferico.balancaComunicacao == QLatin1String("I"));
  const QString dica = ativa ? QStringLiteral("Balança Ativada.") : QStringLiteral("Balança Desativada.");
  if (pnlProduto->Visible())
    LedProduto->SetHint(dica);
  else if (pnlMaterial->Visible())
    LedMaterial->SetHint(dica);
}
// ---------------------------------------------------------------- parsers

void TF_Recepcao_Produto_Detalhe::ConfigurarRotinaBalanca() {
  const TParametrizacaoPeriferico& p = parametroPeriferico;
  objBalanca.FPosicaoCaracterEstabilizacao = std::int16_t(p.PosicoesInicioEstab);
  objBalanca.FCaracterPesoEstavel = p.CaracterEstab;
  objBalanca.FPosicaoInicioPeso = std::int16_t(p.PosicoesInicioPeso);
  objBalanca.FTamanhoPeso = std::int16_t(p.TamanhoString);
  objBalanca.FCasasDecimaisPeso = std::int16_t(p.NumeroDecimais);
  objBalanca.FUtilizaEstabilizacaoBalanca = std::int16_t(p.UtilizaEstabilizacaoBalanca);
  objBalanca.FQuantidadeVerificacoesPeso = std::int16_t(p.QuantidadeVerificacaoPeso);
  objBalanca.FUtilizaProtocoloPrt1 = p.protocoloBalancaPrix == 1;
  objBalanca.FCaracterInicioString = p.CaracterInicio;
  objBalanca.FTamanhoBuffer = std::int16_t(p.TamanhoBuffer);
  const bool escolhido = PesagemValor(edProduto) > 0 || PesagemValor(edMaterial) > 0;
  if (p.protocoloBalancaPrix == 1 && escolhido) {
    lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
    B_Pesagem->SetEnabled(true);
  } else {
    lblPeso->SetCaption(QStringLiteral("0.00"));
  }
}

namespace {

// The lights and confirm buttons of a stable reading: each panel's light
// when its weight edit has the focus, its item is chosen and its weight is
// not 0; each button follows its light.
void PesagemLuzes(TF_Recepcao_Produto_Detalhe& f) {
  f.LedProduto->SetActive(f.edPeso->Focused() && PesagemValor(f.edProduto) > 0 && PesagemValor(f.edPeso) != 0);
  f.LedMaterial->SetActive(f.edPesoMaterial->Focused() && PesagemValor(f.edMaterial) > 0 &&
                           PesagemValor(f.edPesoMaterial) != 0);
  f.B_Pesagem->SetEnabled(f.LedProduto->Active());
  f.b_PesagemMaterial->SetEnabled(f.LedMaterial->Active());
}

void PesagemDesabilita(TF_Recepcao_Produto_Detalhe& f) {
  f.B_Pesagem->SetEnabled(false);
  f.b_PesagemMaterial->SetEnabled(false);
}

// The weight edit that has the focus (the product's when neither has it).
TEdit* PesagemEditFocada(TF_Recepcao_Produto_Detalhe& f) {
  return f.edPesoMaterial->Focused() ? f.edPesoMaterial : f.edPeso;
}

// Above the minimum, a manual weighing takes the focus to the weight edit.
void PesagemFocaPeso(TF_Recepcao_Produto_Detalhe& f) {
  if (f.cbPesoAutomatico->Checked() || f.rgFormaEntrada->Value() != QLatin1String("B")) return;
  if (f.edPeso->CanFocus())
    PesagemFoca(f.edPeso);
  else if (f.edPesoMaterial->CanFocus())
    PesagemFoca(f.edPesoMaterial);
}

bool PesagemRastreioVisivel(const TF_Recepcao_Produto_Detalhe& f) {
  return f.F_Recepcao_Produto_Sequencia && f.F_Recepcao_Produto_Sequencia->Visible();
}

// The gross weight on the scale now: the generic parser's last reading, or
// the last fixed-model frame's.
double PesagemBrutoBalanca(const TF_Recepcao_Produto_Detalhe& f) {
  return f.parametroPeriferico.TipoRotinaBalanca == QLatin1String("G") ? double(f.objBalanca.FPeso) : f.vUltimoPesoFixo;
}

// A new weighing is armed only by an empty scale: its gross reading down to
// the product's minimum. The net would let a typed tare make a loaded scale
// look empty (a 21.5 kg box lifted to 3.5 kg with a hand on it, tare 1.5,
// reads 2.0 net) and the same box be recorded again when it settles back.
bool PesagemBalancaVazia(double bruto, double minimo) { return bruto <= minimo; }

}  // namespace

void TF_Recepcao_Produto_Detalhe::LeituraFixa(const QString& vString) {
  const bool produto = PesagemValor(edProduto) > 0, material = PesagemValor(edMaterial) > 0;
  const bool capturando = !parametroPeriferico.Balanca.isEmpty() &&
                          ((edPeso->Focused() && produto) || (edPesoMaterial->Focused() && material) ||
                           PesagemRastreioVisivel(*this));
  const double tara =
      PesagemValor(CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("M") ? edtTaraMaterial : edtTara);
  leitura_balanca_fixa::Configuracao c;
  c.caracterInicio = parametroPeriferico.CaracterInicio;
  c.caracterFim = parametroPeriferico.CaracterFim;
  c.numeroDecimais = parametroPeriferico.NumeroDecimais;
  c.posicoesInicioEstab = parametroPeriferico.PosicoesInicioEstab;
  c.posicoesInicioPeso = parametroPeriferico.PosicoesInicioPeso;
  c.tamanhoString = parametroPeriferico.TamanhoString;
  c.separadorDecimal = FormatSettings().DecimalSeparator;
  const leitura_balanca_fixa::Leitura l = leitura_balanca_fixa::Ler(parametroPeriferico.Balanca, vString, c);
  // What the scale carries is kept even while nothing captures: the re-arm
  // of the weight edit reads it.
  if (l.valida) vUltimoPesoFixo = l.peso;
  if (!capturando) {
    (pnlProduto->Visible() ? edPeso : edPesoMaterial)->SetText(FloatToStr(-tara));
    return;
  }
  if (!(edPeso->Focused() || edPesoMaterial->Focused()) || !l.valida) return;
  const double w = l.peso;
  // An empty scale re-arms the weighing.
  if (PesagemBalancaVazia(w, peso_minimo)) {
    NovaPesagem = true;
    contadorPesagens = 0;
    nPesoAnterior = 1;
  } else {
    PesagemFocaPeso(*this);
  }
  TEdit* edita = PesagemEditFocada(*this);
  if (w <= 0) {
    // Nothing on the scale: its net is minus the tare.
    edita->SetText(FloatToStr(-tara));
    return;
  }
  // Equal readings are counted while the scale marks them stable (every reading
  // where the scale's mark is not used); a weight confirms only after enough
  // equal readings in a row.
  const bool caracterEstavel =
      !parametroPeriferico.CaracterEstab.isEmpty() && l.status == parametroPeriferico.CaracterEstab.at(0);
  if (caracterEstavel ||
      (parametroPeriferico.UtilizaEstabilizacaoBalanca == 0 && parametroPeriferico.QuantidadeVerificacaoPeso > 0)) {
    ++contadorPesagens;
    if (w != double(nPesoAnterior)) contadorPesagens = 0;
    nPesoAnterior = w;
  }
  edita->SetText(FloatToStr(w - tara));
  const bool estavel =
      NovaPesagem && w == double(nPesoAnterior) && contadorPesagens >= parametroPeriferico.QuantidadeVerificacaoPeso;
  if (!estavel) {
    PesagemDesabilita(*this);
    return;
  }
  PesagemLuzes(*this);
  if (cbPesoAutomatico->Checked() && w > peso_minimo) AposLeituraPeso();
}

void TF_Recepcao_Produto_Detalhe::LeituraGenerica(const QString& vString) {
  try {
    if (parametroPeriferico.TempoEspera > 0) QThread::msleep(parametroPeriferico.TempoEspera);
    objBalanca.processarString(vString);
    const double g = double(objBalanca.FPeso);
    const bool produto = PesagemValor(edProduto) > 0, material = PesagemValor(edMaterial) > 0;
    const double taraProduto = PesagemValor(edtTara), taraMaterial = PesagemValor(edtTaraMaterial);
    double n = material ? g - taraMaterial : produto ? g - taraProduto : 0;
    const bool categoria = MainTable && MainTable->FieldByName(QStringLiteral("CODIGO_CATEGORIA"))->AsFloat() != 0;
    const bool capturando = (edPeso->Focused() && (produto || categoria)) || (edPesoMaterial->Focused() && material) ||
                            PesagemRastreioVisivel(*this);
    const double taraTipo = CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("M") ? taraMaterial : taraProduto;
    if (capturando && (g > 0 || !objBalanca.FPesoEstavel)) n = g - taraTipo;
    TEdit* edita = PesagemEditFocada(*this);
    if (!capturando) {
      lblPeso->Font().SetColor(kCorPesoInstavel);
      (pnlProduto->Visible() ? edPeso : edPesoMaterial)->SetText(FloatToStr(n));
    } else if (objBalanca.FPesoEstavel) {
      if (n >= peso_minimo) lblPeso->Font().SetColor(clLime);
      if (PesagemBalancaVazia(g, peso_minimo))
        NovaPesagem = true;
      else
        PesagemFocaPeso(*this);
      edita = PesagemEditFocada(*this);
      edita->SetText(FloatToStr(n));
      if (g > 0) {
        if (!NovaPesagem || g <= peso_minimo) {
          PesagemDesabilita(*this);
        } else {
          PesagemLuzes(*this);
          if (cbPesoAutomatico->Checked()) AposLeituraPeso();
        }
      }
    } else {
      lblPeso->Font().SetColor(kCorPesoInstavel);
      edita->SetText(FloatToStr(n));
      if (PesagemBalancaVazia(g, peso_minimo)) NovaPesagem = true;
      LedProduto->SetActive(false);
      LedMaterial->SetActive(false);
      PesagemDesabilita(*this);
    }
    lblPeso->SetCaption(FormatFloat(QStringLiteral("#,##0.000"), n));
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    const auto* erro = dynamic_cast<const Exception*>(&e);
    MessageDlg(QStringLiteral("Erro na Rotina de Pesagem Genérica. Erro:") +
                   (erro ? MensagemFalhaBanco(erro->Message()) : QString::fromLocal8Bit(e.what())),
               TMsgDlgType::mtError, mbOK);
    // What the scale sent while the message was up is stale.
    DescartaLeiturasBalanca();
  }
}

// ---------------------------------------------------------------- confirm

void TF_Recepcao_Produto_Detalhe::B_PesagemClick(TObject* Sender) {
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
  auto fim = [&] {
    // An automatic weighing waits for the next cycle, also after a refusal.
    if (cbPesoAutomatico->Checked() && forma == QLatin1String("B")) {
      B_Pesagem->SetEnabled(false);
      NovaPesagem = false;
    }
  };
  try {
    // A category weighed by weight band: the band the weight falls in names the
    // product, and its tare gives the net weight.
    const TField* campoCategoria = MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_CATEGORIA")) : nullptr;
    const double categoria = campoCategoria ? campoCategoria->AsFloat() : 0;
    // A header without a category has no weight bands to look up.
    if (campoCategoria && !campoCategoria->IsNull() && CategoriaPorFaixaPeso(categoria)) {
      // The gross weight the scale or the operator gave: the generic parser's,
      // the last fixed-model frame's, or the typed one.
      const bool balanca = forma == QLatin1String("B") && !parametroPeriferico.Balanca.isEmpty();
      const double bruto = !balanca ? PesagemValor(edPeso)
                           : parametroPeriferico.TipoRotinaBalanca == QLatin1String("G") ? double(objBalanca.FPeso)
                                                                                       : vUltimoPesoFixo;
      TQuery q;
      AbreConsulta(q, recepcao_sql::kProdutoDaFaixaPeso.Linhas(),
                   {{QStringLiteral("CODIGO_CATEGORIA"), Variant(categoria)}, {QStringLiteral("PESO"), Variant(PesagemValor(edPeso))}});
      if (q.IsEmpty()) {
        MostrarMensagemPadrao(QStringLiteral("Atenção! Faixa de Peso não localizada na Categoria de Recepção de Produtos ") +
                                  FloatToStr(categoria) + QStringLiteral("para o peso ") + edPeso->Text(),
                              22, false);
        fim();
        return;
      }
      edProduto->SetText(q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString());
      edProdutoExit(edProduto);
      const double tara = CalcularTaraProduto(edProduto->Text());
      edtTara->SetText(FloatToStr(tara));
      edPeso->SetText(FloatToStr(bruto - tara));
    }
    // The entry invoice's warehouse must match before a box is weighed in.
    ValidarAlmoxarifadoNotaEntrada();
    // The auto-confirming scale is asked for a weight; its answer confirms.
    if (prix && Sender != ComDataPacketBalanca) {
      NovaPesagem = true;
      if (ComPortBalanca->Connected()) ComPortBalanca->WriteStr(QString(QChar(char16_t(parametroPeriferico.ComandoLeituraPrix))));
      fim();
      return;
    }
    // The weighing's checks and recording; the count of equal readings starts
    // again after it, failed or not.
    try {
      ValidaNumeroNotaTransferencia();
      if (forma == QLatin1String("P") && cbImprimeEtq->Checked()) {
        // One weighing per label, as many as the operator asks for.
        auto* dialogo = new TF_Recepcao_Produto_Quantidade_Etiqueta(this);
        dialogo->DoCreate();
        FormularioTemporario<TF_Recepcao_Produto_Quantidade_Etiqueta> quantidade(dialogo);
        quantidade->ShowModal();
      } else {
        ExecutaPesagemProduto();
        if (prix && PesagemValor(edProduto) > 0) {
          if (vEsperaRespostaBalanca > 0) QThread::msleep(vEsperaRespostaBalanca);
          lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
          B_Pesagem->SetEnabled(true);
        }
      }
    } catch (...) {
      contadorPesagens = 0;
      throw;
    }
    contadorPesagens = 0;
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

// ---------------------------------------------------------------- weight edit

void TF_Recepcao_Produto_Detalhe::edPesoChange(TObject*) {
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  const double peso = PesagemValor(edPeso);
  if (forma == QLatin1String("M") || forma == QLatin1String("P")) {
    // A weight of 0 or less records nothing.
    B_Pesagem->SetEnabled(peso > 0);
    LedProduto->SetActive(peso > 0);
  }
  if (parametroPeriferico.protocoloBalancaPrix == 1 && peso <= 0)
    lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
  else
    lblPeso->SetCaption(FormatFloat(QStringLiteral("###0.000"), peso));
  // A weight from the scale re-arms on the scale's gross reading; a typed
  // one (manual or standard weight) on what was typed.
  const bool digitado = forma == QLatin1String("M") || forma == QLatin1String("P");
  if ((digitado ? peso : PesagemBrutoBalanca(*this)) < peso_minimo) {
    pnlPesagemConfirmada->SetVisible(false);
    NovaPesagem = true;
  }
}

void TF_Recepcao_Produto_Detalhe::edPesoExit(TObject*) {
  // Disabling the edit moves the focus out of it (the focus may only have
  // passed through it while the controls before it were disabled): that is
  // no operator leaving a weight.
  if (!edPeso->Enabled()) return;
  const double peso = PesagemValor(edPeso);
  if (peso <= 0) return;
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  if (CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("C") && ProdutoPesoPadraoAutomatico(PesagemValor(edProduto))) {
    MostrarMensagemPadrao(QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a "
                                         "entrada com uma forma diferente de Peso Padrão! Verifique as Informações "
                                         "Complementares do Produto"),
                          16, false);
    return;
  }
  if (forma != QLatin1String("P") && !cbPesoAutomatico->Checked()) AposLeituraPeso();
}

void TF_Recepcao_Produto_Detalhe::edPesoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN && PesagemValor(edPeso) > 0 && CampoCabecalho(*this, "Forma Entrada") == QLatin1String("P"))
    B_Pesagem->Click();
}

double TF_Recepcao_Produto_Detalhe::TaraCarretilha() {
  p_pesoCarretilha = p_pesoGancheira = p_tara_embalagem = p_tara_caixa = p_tara_total_und = 0;
  if (!Q_Parametros->Active()) {
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(Lista() ? Lista()->EmpresaSelecionada() : Variant::Null());
    Q_Parametros->Open();
  }
  p_pesoCarretilha = Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_CARRETILHA"))->AsFloat();
  return double(p_pesoCarretilha);
}
double TF_Recepcao_Produto_Detalhe::CalcularTaraProduto(const QString& CodigoProduto) {
  // Opens the production parameters for the trolley and hook-rack tares of
  // the company; the tares of the product are set anew below.
  const double carretilhaEmpresa = TaraCarretilha();
  const double ganchEmpresa =
      Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_GANCHEIRA"))->AsFloat();
  // A hook rack's pieces are its boxes, one piece each.
  const int caixas = cbGancheira->Checked() ? SpinGancheira->Value() : 1;
  const TTarasProduto t = CalculaTarasProduto(*Q_Tara, CodigoProduto, caixas, carretilhaEmpresa, ganchEmpresa);
  p_tara_embalagem = t.taraEmbalagem;
  p_tara_caixa = t.taraCaixa;
  p_tara_total_und = t.taraTotalUnd;
  p_pesoCarretilha = t.carretilha;
  p_pesoGancheira = t.gancheira;
  return t.total + t.carretilha + t.gancheira;
}
double TF_Recepcao_Produto_Detalhe::CriarGancheira(const leitura_caixa::TCaixaRecebida& caixa) {
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : Variant::Null();
  // The listed box's line, else the company's first hanging line.
  double linha = caixa.idLinhaProducao;
  return CriaGancheira(caixa.produto == 0 ? Variant::Null() : Variant(caixa.produto),
                       MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->AsVariant(), empresa, linha);
}
bool TF_Recepcao_Produto_Detalhe::UsaQuantidadeGancheira() {
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  return CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("C") &&
         (forma == QLatin1String("B") || forma == QLatin1String("M")) && cbGancheira->Checked() &&
         cbImprimeEtq->Checked() && vUtilizaGancheira;
}
void TF_Recepcao_Produto_Detalhe::SpinGancheiraExit(TObject*) {
  if (UsaQuantidadeGancheira()) vQuantidadePecaGancheira = SpinGancheira->Value();
}
void TF_Recepcao_Produto_Detalhe::exibirMensagemPesagemRealizada() {
  // Over the free part of the weighing panel's first row, from the search
  // button to the next control that is not a caption (the tare or weight
  // columns), so the clerk still reads every edit.
  TPanel* painel = pnlMaterial->Visible() ? pnlMaterial : pnlProduto;
  const QWidget* busca = painel == pnlMaterial ? static_cast<QWidget*>(btnMaterial) : B_Produto;
  const int esquerda = busca->geometry().right() + 4;
  int direita = painel->width();
  for (QWidget* w : painel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != busca && w->isVisibleTo(painel) && !qobject_cast<QLabel*>(w) && w->x() > busca->x() &&
        w->geometry().top() <= busca->geometry().bottom())
      direita = std::min(direita, w->x() - 4);
  // Its bottom just under the first row's edits, so the second row's
  // captions stay in sight.
  const int largura = std::min(pnlPesagemConfirmada->Width(), direita - esquerda);
  const int fundo = painel->y() + busca->geometry().bottom() + 4;
  pnlPesagemConfirmada->SetBounds(painel->x() + esquerda + (direita - esquerda - largura) / 2,
                                  std::max(0, fundo - pnlPesagemConfirmada->Height()), largura,
                                  pnlPesagemConfirmada->Height());
  if (CampoCabecalho(*this, "Forma Entrada") == QLatin1String("B")) pnlPesagemConfirmada->SetVisible(true);
}
