// The reception detail form's entry modes: the mode switch, the weighing
// panel's layout, opening and closing the scale and reader, and the small
// helpers the weighing uses.

#include <QThread>
#include <cmath>

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "framework/U_Login.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "reception/caixa/ConferenciaCaixa.h"
#include "reception/LeituraBalancaFixa.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

QString ModosCampo(const TF_Recepcao_Produto_Detalhe& f, const char* nome) {
  return f.MainTable ? f.MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}

// A code typed into an edit, 0 when it is none.
double ModosCodigo(const TEdit* e) { return StrToFloatDef(Trim(e->Text()), 0); }

void ModosFoca(TEdit* e) {
  e->SetFocus();
  e->SelectAll();
}

// A label and its edit, moved together.
struct ModosPar {
  QWidget* rotulo;
  QWidget* edita;
};

}  // namespace

// ---------------------------------------------------------------- mode switch

void TF_Recepcao_Produto_Detalhe::AplicaFormaEntrada() {
  if (!ativo) return;
  const QString forma = rgFormaEntrada->Value();
  const QString tipo = ModosCampo(*this, "Tipo Recepção");
  const bool confirmaPesoTransferencia =
      ParametroLigado(Lista(), ParametroRecepcao::ConfirmarPesoTransferencia);
  auto gancheira = [&] {
    cbGancheira->SetEnabled(true);
    SpinGancheira->SetEnabled(cbGancheira->Checked());
  };
  auto grupoPesagem = [&] {
    GroupBoxPesagem->SetVisible(true);
    GroupBoxPesagem->SetEnabled(true);
  };
  auto fechaLeitor = [&] { FecharPorta(ComPortLeitor); };

  // Every mode starts with the weighing stopped and nothing to confirm; the
  // next product entered takes its tare afresh.
  LedProduto->SetActive(false);
  B_Pesagem->SetEnabled(false);
  pnlImportacaoProdutosArmazenagem->SetVisible(false);
  cbPesoAutomatico->SetEnabled(forma == QLatin1String("B"));
  codigoPesagemAntigo = 0;
  pnlTopoCodBar->SetVisible(forma == QLatin1String("L") && parametroPeriferico.TipoLeitor == QLatin1String("L"));

  if (forma == QLatin1String("L") || forma == QLatin1String("A")) {
    // Reader and file bring their boxes with their weights: no weighing, no hook
    // rack, and the reader listens again.
    cbPesoAutomatico->SetChecked(false);
    vLoginManual = false;
    if (tipo == QLatin1String("E") && confirmaPesoTransferencia) {
      // The reader's transfer boxes wait here for their weight.
      GroupBoxPesagem->SetVisible(true);
      GroupBoxPesagem->SetEnabled(false);
      pnlProduto->SetEnabled(false);
      cbPesoAutomatico->SetEnabled(true);
    } else {
      GroupBoxPesagem->SetVisible(false);
    }
    SpinGancheira->setValue(1);
    SpinGancheira->SetEnabled(false);
    cbGancheira->SetChecked(false);
    cbGancheira->SetEnabled(false);
    RetomaLeitor();
    AjustaPainelPesagem();
    FocaCodigoBarras();
    if (forma == QLatin1String("A")) pnlImportacaoProdutosArmazenagem->SetVisible(true);
  } else if (forma == QLatin1String("B")) {
    // Scale: the weight comes only from the scale; no label is read in this
    // mode, so the reader's port closes.
    vLoginManual = false;
    grupoPesagem();
    pnlProduto->SetEnabled(true);
    gancheira();
    fechaLeitor();
    edPeso->SetReadOnly(true);
    edPeso->SetText(QStringLiteral("0"));
    edPesoMaterial->SetReadOnly(true);
    if (parametroPeriferico.protocoloBalancaPrix == 1) {
      // A scale that does not open is reported and leaves the weighing
      // inactive; the mode is still laid out (also at show, whose later
      // steps must run).
      Application().RunEvent(this, [this] { AtivaPesagem(); });
      lblPeso->SetCaption(QStringLiteral("Aguardando Pesagem..."));
    }
    AjustaPainelPesagem();
  } else if (forma == QLatin1String("M")) {
    // Manual: a typed weight needs an operator allowed to type weights, asked
    // once; a material entry types its material's weight.
    if (dbRomaneio->CanFocus()) dbRomaneio->SetFocus();
    cbPesoAutomatico->SetChecked(false);
    gancheira();
    edPeso->SetReadOnly(false);
    edPeso->SetText(QStringLiteral("0"));
    if (tipo != QLatin1String("M")) {
      AjustaPainelPesagem();
      const bool aberto = !MainTable || MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull();
      if (aberto && !vLoginManual) {
        TF_Recepcao_Produto* lista = Lista();
        // A login the list confirmed before serves every later switch.
        bool cancelado = false;
        if (!lista || !lista->vLoginConectou) {
          FormularioTemporario<TF_Login> login(TForm::Create<TF_Login>(this));
          login->Edit1->SetEnabled(false);
          login->ShowModal();
          // Closing the dialog without an answer is a cancel too.
          cancelado = login->MrResult == mrCancel || login->MrResult == 0;
        }
        const bool permitido = lista && lista->vLoginConectou && Q_Funcionario->Active() && !Q_Funcionario->IsEmpty() &&
                               Q_Funcionario->FieldByName(QStringLiteral("PESO_MANUAL"))->AsInteger() == 1;
        if (permitido) {
          vLoginManual = true;
          if (!inicializando) {
            grupoPesagem();
            fechaLeitor();
            edPeso->SetReadOnly(false);
            edPeso->SetText(QStringLiteral("0"));
          }
        } else {
          if (!cancelado) MensagemErro(QStringLiteral("Usuário sem permissão para esta Operação! "));
          // Back to the reader: the radio's change runs this switch again
          // (outside the show), which asks nothing for "Leitor".
          rgFormaEntrada->SetValue(QStringLiteral("L"));
          if (inicializando && rgFormaEntrada->Value() == QLatin1String("L")) AplicaFormaEntrada();
        }
      }
    } else {
      grupoPesagem();
      fechaLeitor();
      edPesoMaterial->SetReadOnly(false);
      AjustaPainelPesagem();
      if (GroupBoxPesagem->Enabled() && pnlMaterial->Enabled() && pnlMaterial->Visible() && edMaterial->CanFocus())
        edMaterial->SetFocus();
    }
  } else if (forma == QLatin1String("P")) {
    // Standard weight: the product's standard gives the weight, never the operator.
    vLoginManual = false;
    grupoPesagem();
    gancheira();
    fechaLeitor();
    edPeso->SetReadOnly(true);
    edPeso->SetText(QStringLiteral("0"));
    edProduto->SetText(QString());
    edPesoMaterial->SetReadOnly(true);
    AjustaPainelPesagem();
  }
  // Any mode may palletize.
  cbPaletizar->SetVisible(true);
}

// ---------------------------------------------------------------- weighing panel

void TF_Recepcao_Produto_Detalhe::AjustaPainelPesagem() {
  auto rotulo = [&](const char* nome) { return pnlProduto->findChild<QWidget*>(QLatin1String(nome)); };
  const ModosPar caixa{rotulo("lblNumeroCaixa"), edtNumeroCaixa};
  const ModosPar produto{rotulo("lblCodProduto"), edProduto};
  const ModosPar tara{rotulo("lblTara"), edtTara};
  const ModosPar pecas{rotulo("lblPecas"), edPecas};
  const ModosPar abate{rotulo("lblDataAbate"), cxDataAbate};
  const ModosPar validade{rotulo("lblDataValidade"), cxDataValidade};
  const ModosPar lote{rotulo("lblNumeroLote"), EdtNumeroLote};
  const std::initializer_list<QWidget*> moveis = {
      caixa.rotulo, caixa.edita, btnNumeroCaixa, produto.rotulo, produto.edita, B_Produto, lblProduto,
      tara.rotulo,  tara.edita,  pecas.rotulo,   pecas.edita,    abate.rotulo,  abate.edita, validade.rotulo,
      validade.edita, lote.rotulo, lote.edita, lblGrupo,  lblFamilia, edPeso,  pnlProduto,  cbPesoAutomatico,
      cbGancheira,  SpinGancheira, GroupBoxPesagem};
  // The places as built, taken the first time: every layout starts from them.
  if (vLugaresPainelPesagem.empty())
    for (QWidget* w : moveis) vLugaresPainelPesagem.emplace_back(w, w->geometry());
  auto lugar = [&](const QWidget* w) {
    for (const auto& [c, r] : vLugaresPainelPesagem)
      if (c == w) return r;
    return w->geometry();
  };
  auto mostra = [](std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws) TControl::Of(w)->SetVisible(on);
  };
  auto habilita = [](std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws) TControl::Of(w)->SetEnabled(on);
  };
  auto mostraPar = [&](const ModosPar& p, bool on) { mostra({p.rotulo, p.edita}, on); };
  // A pair into the place of another one (its label's and its edit's tops).
  auto levaPara = [&](const ModosPar& p, const ModosPar& destino) {
    const QRect r = lugar(destino.rotulo), e = lugar(destino.edita);
    p.rotulo->move(r.left(), r.top());
    p.edita->move(e.left(), e.top());
  };
  auto emLugar = [&](const ModosPar& p, const ModosPar& destino) {
    return p.edita->isVisibleTo(pnlProduto) && p.edita->pos() == lugar(destino.edita).topLeft();
  };
  auto coresPadrao = [&] {
    for (TEdit* e : {edtNumeroCaixa, edProduto, edtTara}) e->SetColor(clWindow);
    for (TEdit* e : {edPecas, edPeso}) e->SetColor(clInfoBk);
  };

  const QString forma = rgFormaEntrada->Value();
  const QString tipo = ModosCampo(*this, "Tipo Recepção");
  const QString documento = ModosCampo(*this, "TIPO_DOCUMENTO");
  TF_Recepcao_Produto* lista = Lista();

  // The full panel, but for what the reception parameters leave out.
  // An aligned control (the weighing group) is placed by the form: only its
  // height is restored, or it would keep where it stood when first laid out.
  for (const auto& [w, r] : vLugaresPainelPesagem) {
    if (!w) continue;
    if (TControl::Of(w)->Align() != TAlign::alNone)
      TControl::Of(w)->SetHeight(r.height());
    else
      w->setGeometry(r);
  }
  mostra({tara.rotulo, tara.edita, edPeso, pecas.rotulo, pecas.edita, lblGrupo, lblFamilia, caixa.rotulo, caixa.edita,
          btnNumeroCaixa, produto.rotulo, produto.edita, B_Produto, lblProduto},
         true);
  mostraPar(abate, ParametroLigado(lista, ParametroRecepcao::UtilizaDataAbate));
  mostraPar(validade, ParametroLigado(lista, ParametroRecepcao::UtilizaDataValidade));
  mostraPar(lote, ParametroLigado(lista, ParametroRecepcao::UtilizaNumeroLote));
  vNovoProdMaterial = 0;

  bool mostraCaixa = true;
  if (forma == QLatin1String("L")) {
    // Reader: the panel shows only for a transfer box waiting for its weight,
    // which is the only edit open.
    if (tipo == QLatin1String("E") && ParametroLigado(Lista(), ParametroRecepcao::ConfirmarPesoTransferencia)) {
      pnlProduto->SetVisible(true);
      pnlProduto->SetEnabled(true);
      habilita({edtNumeroCaixa, edProduto, edtTara, edPecas}, false);
      for (TEdit* e : {edtNumeroCaixa, edProduto, edtTara, edPecas}) e->SetColor(clMenu);
      edPeso->SetColor(clInfoBk);
    } else {
      pnlProduto->SetVisible(false);
    }
    pnlMaterial->SetVisible(false);
  } else if (forma == QLatin1String("B")) {
    // Scale: products or the material; a box number only where a document lists
    // the boxes (shipping list) or in a return.
    if (tipo == QLatin1String("M")) {
      pnlMaterial->SetVisible(true);
      pnlProduto->SetVisible(false);
    } else {
      pnlProduto->SetVisible(true);
      habilita({edtNumeroCaixa, edProduto, edtTara, edPecas}, true);
      coresPadrao();
      pnlMaterial->SetVisible(false);
      if (v_tara_recepcao == QLatin1String("B")) {
        mostraPar(tara, false);
        edtTara->Clear();
      }
      const bool romaneio = documento == rgTipoDocumento->Values().value(0);
      mostraCaixa = (QStringLiteral("ACEX").contains(tipo) && tipo.size() == 1 && romaneio) || tipo == QLatin1String("D");
    }
    if (parametroPeriferico.protocoloBalancaPrix == 1 && (ModosCodigo(edProduto) > 0 || ModosCodigo(edMaterial) > 0))
      (pnlProduto->Visible() ? B_Pesagem : b_PesagemMaterial)->SetEnabled(true);
  } else if (forma == QLatin1String("M")) {
    // Manual: the edits open for typing; no tare is asked for a typed weight.
    if (tipo == QLatin1String("M")) {
      pnlMaterial->SetVisible(true);
      edMaterial->SetEnabled(true);
      pnlProduto->SetVisible(false);
    } else {
      pnlProduto->SetVisible(true);
      pnlProduto->SetEnabled(true);
      // The reader's transfer layout leaves these disabled; typing needs them.
      habilita({edtNumeroCaixa, edProduto, edtTara, edPecas}, true);
      coresPadrao();
      pnlMaterial->SetVisible(false);
    }
    mostraPar(tara, false);
    edtTara->Clear();
  } else if (forma == QLatin1String("P")) {
    // Standard weight: the box is made here and needs no number.
    pnlProduto->SetVisible(true);
    pnlProduto->SetEnabled(true);
    habilita({edtNumeroCaixa, edProduto, edtTara, edPecas}, true);
    coresPadrao();
    pnlMaterial->SetVisible(false);
    mostraCaixa = false;
  }
  if (tipo == QLatin1String("R")) {
    // A traced piece is known by its traceability data, not by a box number or dates.
    mostraCaixa = false;
    mostra({lblGrupo, lblFamilia}, false);
    for (const ModosPar* p : {&abate, &validade, &lote}) mostraPar(*p, false);
    cxDataAbate->Clear();
    cxDataValidade->Clear();
    EdtNumeroLote->Clear();
    gbProdutos->SetVisible(true);
  }
  mostra({caixa.rotulo, caixa.edita, btnNumeroCaixa}, mostraCaixa);

  // What is hidden leaves no gap. The product moves into the box number's place.
  if (!mostraCaixa) {
    const int dx = lugar(caixa.rotulo).left() - lugar(produto.rotulo).left();
    for (QWidget* w : {produto.rotulo, produto.edita, static_cast<QWidget*>(B_Produto), static_cast<QWidget*>(lblProduto)})
      w->move(lugar(w).left() + dx, lugar(w).top());
  }
  const bool semTara = !tara.edita->isVisibleTo(pnlProduto);
  const bool semAbate = !abate.edita->isVisibleTo(pnlProduto);
  const bool semValidade = !validade.edita->isVisibleTo(pnlProduto);
  if (semTara) {
    levaPara(pecas, tara);
    levaPara(abate, pecas);
  }
  if (semValidade && forma != QLatin1String("M")) levaPara(abate, validade);
  if (semAbate || semValidade) {
    // The first column the dates leave free.
    if (!emLugar(abate, abate))
      levaPara(lote, abate);
    else if (semValidade)
      levaPara(lote, validade);
  }
  // The group shrinks by the row of the dates when nothing is left on it.
  const int linhaDatas = lugar(abate.rotulo).top();
  bool linhaVazia = (semAbate || semValidade) && !lote.edita->isVisibleTo(pnlProduto);
  for (QWidget* w : {abate.edita, validade.edita, lote.edita, static_cast<QWidget*>(lblGrupo), static_cast<QWidget*>(lblFamilia)})
    if (w->isVisibleTo(pnlProduto) && w->geometry().top() >= linhaDatas) linhaVazia = false;
  if (linhaVazia) {
    // Down to the lowest control left on the panel (the net weight under its edit).
    int fundo = linhaDatas - 2;
    for (QWidget* w : pnlProduto->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisibleTo(pnlProduto) && w->geometry().top() < linhaDatas)
        fundo = std::max(fundo, w->geometry().bottom() + 2);
    const int altura = lugar(pnlProduto).height() - fundo;
    pnlProduto->resize(pnlProduto->width(), lugar(pnlProduto).height() - altura);
    for (QWidget* w : {static_cast<QWidget*>(cbPesoAutomatico), static_cast<QWidget*>(cbGancheira),
                       static_cast<QWidget*>(SpinGancheira)})
      w->move(lugar(w).left(), lugar(w).top() - altura);
    GroupBoxPesagem->SetHeight(lugar(GroupBoxPesagem).height() - altura);
  }

  // A category classified by weight band takes the product from the weight:
  // its product edit stays grey.
  if (MainTable && CategoriaPorFaixaPeso(MainTable->FieldByName(QStringLiteral("CODIGO_CATEGORIA"))->AsFloat()))
    edProduto->SetColor(clBtnFace);
}

// ---------------------------------------------------------------- scale and reader

void TF_Recepcao_Produto_Detalhe::AtivaPesagem() {
  try {
    AtivarBalanca(true);
    if (parametroPeriferico.protocoloBalancaPrix == 1 && (ModosCodigo(edProduto) > 0 || ModosCodigo(edMaterial) > 0)) {
      cbPesoAutomatico->SetChecked(false);
      cbPesoAutomatico->SetEnabled(false);
      const bool conectada = ComPortBalanca->Connected() || ssClientBalanca->Active();
      (pnlProduto->Visible() ? LedProduto : LedMaterial)->SetActive(conectada);
      (pnlProduto->Visible() ? B_Pesagem : b_PesagemMaterial)->SetEnabled(true);
    }
    if (!cbPesoAutomatico->Checked() && rgFormaEntrada->Value() != QLatin1String("B")) NovaPesagem = true;
    pesagemAtiva = true;
  } catch (...) {
    pesagemAtiva = false;
    throw;
  }
}

void TF_Recepcao_Produto_Detalhe::AbreBalanca() {
  if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
    FecharPorta(ssClientBalanca);
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
    DetectarPortaSerialBalanca(parametroPeriferico, ComPortBalanca);
  } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
    AtivaPesagem();
  }
  auto caracter = [](int codigo) { return codigo == 0 ? QString() : QString(QChar(codigo)); };
  ComDataPacketBalanca->StartString = caracter(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = caracter(parametroPeriferico.CaracterFim);
}

void TF_Recepcao_Produto_Detalhe::AtivaLeitor() {
  pnlTopoCodBar->SetVisible(rgFormaEntrada->Value() == QLatin1String("L") &&
                            parametroPeriferico.TipoLeitor == QLatin1String("L"));
  if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
    AbrirPortaLeitor(ComPortLeitor, ComDataPacket1, parametroPeriferico);
}

void TF_Recepcao_Produto_Detalhe::FechaBalanca(TComPort* Porta) {
  pesagemAtiva = false;
  if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
    try {
      FecharPorta(Porta);
    } catch (...) {
      pesagemAtiva = true;
      throw;
    }
  } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
    try {
      ssClientBalanca->Close();
    } catch (...) {
      // A scale that cannot be closed is closed for the form: nothing more is weighed from it.
    }
  }
}

void TF_Recepcao_Produto_Detalhe::AposLeituraPeso() {
  const QString forma = rgFormaEntrada->Value();
  auto confirma = [&](TButton* botao, TEdit* peso, bool modoFoca) {
    if (botao->Enabled() && NovaPesagem) botao->Click();
    if (!cbPesoAutomatico->Checked() && vNovoProdMaterial == 0 && modoFoca && peso->CanFocus()) ModosFoca(peso);
  };
  if (pnlProduto->Visible())
    confirma(B_Pesagem, edPeso, forma == QLatin1String("B") || forma == QLatin1String("M"));
  else if (pnlMaterial->Visible() && forma == QLatin1String("B"))
    confirma(b_PesagemMaterial, edPesoMaterial, true);
}

// ---------------------------------------------------------------- product and material checks

bool TF_Recepcao_Produto_Detalhe::ProdutoPesoPadraoAutomatico(double CodigoProduto) {
  if (rgFormaEntrada->Value() == QLatin1String("P")) return false;
  return !ValorConsulta(recepcao_sql::kProdutoPesoPadraoAutomatico.Linhas(),
                        {{QStringLiteral("CODIGO"), Variant(QString::number(CodigoProduto, 'f', 0))}})
              .IsNull();
}

namespace {

// Whether the material's stock row in the warehouse is active; no row counts
// as inactive.
bool ModosEstoqueAtivo(const Variant& almoxarifado, const Variant& material) {
  const Variant ativo = ValorConsulta(recepcao_sql::kEstoqueAtivo.Linhas(),
                                      {{QStringLiteral("ALMOXARIFADO"), almoxarifado}, {QStringLiteral("MATERIAL"), material}});
  return !ativo.IsClear() && ativo.AsInteger() != 0;
}

}  // namespace

bool TF_Recepcao_Produto_Detalhe::ProdutoInativoAlmoxarifado() {
  const Variant almoxarifado = MainTable ? MainTable->FieldByName(QStringLiteral("Código Almoxarifado"))->AsVariant() : Variant::Null();
  const Variant material = BuscaValorCampo(QStringLiteral("KESTO_VEN.PRODUTO"), QStringLiteral("CODIGO_MATERIAL"),
                                           QStringLiteral("CODIGO_PRODUTO"), QString(), Variant(Trim(edProduto->Text())));
  if (ModosEstoqueAtivo(almoxarifado, material)) return false;
  MostrarMensagemPadrao(QStringLiteral("O almoxarifado ") + dbAlmoxarifado->Text() + QStringLiteral(" não está ativo para o Produto ") +
                            edProduto->Text() + QStringLiteral("! Verifique os dados no cadastro de Produto !"),
                        14, false);
  return true;
}

bool TF_Recepcao_Produto_Detalhe::MaterialInativoAlmoxarifado() {
  Variant almoxarifado = MainTable ? MainTable->FieldByName(QStringLiteral("Código Almoxarifado"))->AsVariant() : Variant::Null();
  const Variant material = Variant(Trim(edMaterial->Text()));
  if (almoxarifado.IsClear() || almoxarifado.AsDouble() == 0)
    almoxarifado = BuscaValorCampo(QStringLiteral("KESTO_MAT.MATERIAL"), QStringLiteral("CODIGO_ALMOXARIFADO"),
                                   QStringLiteral("CODIGO_MATERIAL"), QString(), material);
  if (ModosEstoqueAtivo(almoxarifado, material)) return false;
  MostrarMensagemPadrao(QStringLiteral("O almoxarifado ") + almoxarifado.AsString() + QStringLiteral(" não está ativo para o Material ") +
                            edMaterial->Text() + QStringLiteral("! Verifique os dados no cadastro de Materiais !"),
                        14, false);
  return true;
}

// ---------------------------------------------------------------- small helpers

double TF_Recepcao_Produto_Detalhe::Redonda(double valor) { return conferencia_caixa::ArredondaDecimo(valor); }

bool TF_Recepcao_Produto_Detalhe::TestaReal(const QString& Linha) {
  if (Linha.isEmpty()) return true;
  double valor = 0;
  return TryStrToFloat(Trim(Linha), valor);
}

QString TF_Recepcao_Produto_Detalhe::RetornaValor(const QString& cIni, const QString& cFim, const QString& sS) {
  if (cIni.isEmpty() || cFim.isEmpty()) return {};
  return leitura_balanca_fixa::UltimoValor(cIni.at(0), cFim.at(0), sS).toString();
}

void TF_Recepcao_Produto_Detalhe::Produto1Click(TObject*) {
  vNovoProdMaterial = 1;
  if (edProduto->CanFocus())
    ModosFoca(edProduto);
  else if (edMaterial->CanFocus())
    ModosFoca(edMaterial);
}

void TF_Recepcao_Produto_Detalhe::Peso1Click(TObject*) {
  if (edPeso->CanFocus())
    ModosFoca(edPeso);
  else if (edPesoMaterial->CanFocus())
    ModosFoca(edPesoMaterial);
}
