#include "platform/host/CertificadoInspecao.h"

namespace {

// A caption above a control, at the control's left.
template <class C>
C* ControleComRotulo(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width) {
  auto* label = new TLabel(parent, QStringLiteral("lbl_") + name, caption);
  label->SetBounds(left, top, width, 14);
  auto* control = new C(parent, name);
  control->SetBounds(left, top + 15, width, 21);
  return control;
}

TEdit* EditComRotulo(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                     const QString& text = {}) {
  TEdit* edit = ControleComRotulo<TEdit>(parent, name, caption, left, top, width);
  edit->SetText(text);
  return edit;
}

TDataSource* FonteDeDados(QObject* owner, const QString& name, TDataSet* dataSet) {
  auto* source = new TDataSource(owner);
  source->setObjectName(name);
  source->SetDataSet(dataSet);
  return source;
}

TToolButton* BotaoDaBarra(TToolBar* bar, const QString& name, const QString& caption, const QString& hint) {
  auto* button = new TToolButton(bar, name, caption);
  button->SetFlat(true);
  button->Font().SetBold(true);
  button->Font().SetColor(clNavy);
  button->SetHint(hint);
  return button;
}

// The design geometry of a text report.
TRDprint* RelatorioDeTexto(QObject* owner, const QString& name, int lines, int columns, TFonteTamanho size) {
  auto* report = new TRDprint(owner, name);
  report->TamanhoQteLinhas = lines;
  report->TamanhoQteColunas = columns;
  report->FonteTamanhoPadrao = size;
  return report;
}

}  // namespace

TBarraCertificado::TBarraCertificado(TForm* form, const QString& name, const QString& caption, int width, int height) {
  form->setObjectName(name);
  form->SetCaption(caption);
  form->SetBorderStyle(TBorderStyle::bsSingle);
  form->Position = TPosition::poScreenCenter;
  form->SetClientSize(width, height);
  Panel_ToolBar = new TPanel(form, QStringLiteral("Panel_ToolBar"));
  Panel_ToolBar->SetBevelOuter(TBevelCut::bvNone);
  Panel_ToolBar->SetColor(clWhite);
  Panel_ToolBar->SetHeight(37);
  Panel_ToolBar->SetAlign(TAlign::alTop);
  ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
  ToolBar1->SetColor(clWhite);
  ToolBar1->SetButtonSize(76, 30);
  ToolBar1->SetAlign(TAlign::alClient);
  B_Visualiza = BotaoDaBarra(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibir o documento em vídeo"));
  B_Imprime = BotaoDaBarra(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o documento"));
  B_Sair = BotaoDaBarra(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  B_Sair->OnClick = [form](TObject*) { form->Close(); };
}

TF_CertificadoInspecao::TF_CertificadoInspecao(QObject* owner)
    : TForm(owner),
      TBarraCertificado(this, QStringLiteral("F_CertificadoInspecao"),
                        QStringLiteral("Certificado de Inspeção Sanitária"), 940, 640) {
  Q_Empresa = NovaConsulta(this, QStringLiteral("Q_Empresa"));
  Q_Relatorio = NovaConsulta(this, QStringLiteral("Q_Relatorio"));
  Q_Pedidos = NovaConsulta(this, QStringLiteral("Q_Pedidos"));
  Q_Verifica_Imprime_Dados = NovaConsulta(this, QStringLiteral("Q_Verifica_Imprime_Dados"));
  Q_SIF = NovaConsulta(this, QStringLiteral("Q_SIF"));
  DS_Pedidos = FonteDeDados(this, QStringLiteral("DS_Pedidos"), Q_Pedidos);

  RDprint1 = RelatorioDeTexto(this, QStringLiteral("RDprint1"), 44, 136, S17cpp);
  RDprint2 = RelatorioDeTexto(this, QStringLiteral("RDprint2"), 50, 92, S10cpp);
  RDprint1->OnNewPage = Bind(this, &TF_CertificadoInspecao::RDprint1NewPage);

  Panel_Pedidos = new TPanel(this, QStringLiteral("Panel_Pedidos"));
  Panel_Pedidos->SetBevelOuter(TBevelCut::bvNone);
  Panel_Pedidos->SetBounds(8, 45, 540, 330);
  DBGrid2 = new TDBGrid(Panel_Pedidos, QStringLiteral("DBGrid2"));
  DBGrid2->SetHeight(170);
  DBGrid2->SetAlign(TAlign::alBottom);
  DBGrid2->SetDataSource(DS_Pedidos);
  DBGrid2->SetOptions((DBGrid2->Options() | dgMultiSelect | dgRowSelect | dgAlwaysShowSelection) & ~dgEditing);
  DBGrid2->ReadOnly = true;

  AdrockRadioGroup1 = new TRadioGroup(this, QStringLiteral("AdrockRadioGroup1"), QStringLiteral("Documento"));
  AdrockRadioGroup1->SetBounds(560, 45, 372, 84);
  AdrockRadioGroup1->SetItems({QStringLiteral("Guia de Trânsito"), QStringLiteral("Certificado Sanitário"),
                               QStringLiteral("Certificado Adicional")});

  auto* documento = new TGroupBox(this, QStringLiteral("GB_Documento"), QStringLiteral("Dados do documento"));
  documento->SetBounds(560, 135, 372, 160);
  edSerie = EditComRotulo(documento, QStringLiteral("edSerie"), QStringLiteral("Série"), 10, 18, 50);
  edGrau1 = EditComRotulo(documento, QStringLiteral("edGrau1"), QStringLiteral("Temperatura"), 70, 18, 80,
                          QStringLiteral("0"));
  edGrau2 = EditComRotulo(documento, QStringLiteral("edGrau2"), QStringLiteral("Unidade"), 160, 18, 80,
                          QStringLiteral("GRAUS"));
  auto* lblVias = new TLabel(documento, QStringLiteral("lbl_edVias"), QStringLiteral("Vias"));
  lblVias->SetBounds(250, 18, 50, 14);
  edVias = new TNumEdit(documento);
  edVias->setObjectName(QStringLiteral("edVias"));
  edVias->setGeometry(250, 33, 50, 21);
  edVias->SetDecimals(0);
  edVias->SetValue(3);
  edit_data_emissao = ControleComRotulo<TDateEdit>(documento, QStringLiteral("edit_data_emissao"),
                                                   QStringLiteral("Emissão"), 10, 60, 110);
  AdrockDateTimeEdit3 = ControleComRotulo<TTimeEdit>(documento, QStringLiteral("AdrockDateTimeEdit3"),
                                                     QStringLiteral("Hora do lacre"), 130, 60, 90);
  AdrockDateTimeEdit3->setDisplayFormat(QStringLiteral("HH:mm"));
  CheckBox1 = new TCheckBox(documento, QStringLiteral("CheckBox1"), QStringLiteral("Imprime Data de Validade"));
  CheckBox1->SetBounds(10, 110, 250, 17);

  auto* dados = new TGroupBox(this, QStringLiteral("GB_Dados"), QStringLiteral("Textos no lugar dos do pedido"));
  dados->SetBounds(560, 300, 372, 150);
  edit_notas = EditComRotulo(dados, QStringLiteral("edit_notas"), QStringLiteral("Notas fiscais"), 10, 18, 170);
  EdtSIF = EditComRotulo(dados, QStringLiteral("EdtSIF"), QStringLiteral("S.I.F."), 190, 18, 170);
  edit_consignatario =
      EditComRotulo(dados, QStringLiteral("edit_consignatario"), QStringLiteral("Consignatário"), 10, 58, 170);
  edit_destino = EditComRotulo(dados, QStringLiteral("edit_destino"), QStringLiteral("Destino"), 190, 58, 170);
  edit_remetente = EditComRotulo(dados, QStringLiteral("edit_remetente"), QStringLiteral("Remetente"), 10, 98, 170);
  edit_embarcador = EditComRotulo(dados, QStringLiteral("edit_embarcador"), QStringLiteral("Embarcador"), 190, 98, 170);

  auto* desdobramento = new TGroupBox(this, QStringLiteral("GB_Desdobramento"), QStringLiteral("Transferência"));
  desdobramento->SetBounds(560, 455, 372, 175);
  CheckBox2 =
      new TCheckBox(desdobramento, QStringLiteral("CheckBox2"), QStringLiteral("Com Desdobramento de Transferência"));
  CheckBox2->SetBounds(10, 20, 300, 17);
  edtPontoEmbarque = EditComRotulo(desdobramento, QStringLiteral("edtPontoEmbarque"),
                                   QStringLiteral("Ponto de embarque"), 10, 42, 170);
  edtMarca = EditComRotulo(desdobramento, QStringLiteral("edtMarca"), QStringLiteral("Marca ou carimbo"), 190, 42, 170);
  edtEstabelecimentoOrigem = EditComRotulo(desdobramento, QStringLiteral("edtEstabelecimentoOrigem"),
                                           QStringLiteral("Estabelecimento de origem"), 10, 82, 350);
  edtRemetente =
      EditComRotulo(desdobramento, QStringLiteral("edtRemetente"), QStringLiteral("Remetente"), 10, 122, 170);
  edtEmbarcador =
      EditComRotulo(desdobramento, QStringLiteral("edtEmbarcador"), QStringLiteral("Embarcador"), 190, 122, 170);

  edObsGeral = EditComRotulo(this, QStringLiteral("edObsGeral"), QStringLiteral("Observação geral"), 8, 382, 540);
  edObsGeral->SetCharCase(TEditCharCase::ecUpperCase);
  Memo1 = ControleComRotulo<TMemo>(this, QStringLiteral("Memo1"), QStringLiteral("Observações"), 8, 422, 540);
  Memo1->SetHeight(110);
  Memo1->SetWordWrap(true);
  Memo1->SetWrapWidth(74);
  MemoObsComplementar = ControleComRotulo<TMemo>(this, QStringLiteral("MemoObsComplementar"),
                                                 QStringLiteral("Observação complementar"), 8, 550, 540);
  MemoObsComplementar->SetHeight(75);
}

TF_CertificadoInspecao::~TF_CertificadoInspecao() = default;

void TF_CertificadoInspecao::RDprint1NewPage(TObject*) {}

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(QObject* owner)
    : TForm(owner),
      TBarraCertificado(this, QStringLiteral("F_CertificadoInspecaoAvulsa"),
                        QStringLiteral("Guia de Trânsito / Certificado Sanitário Avulso"), 940, 560) {
  Q_Certificado_Avulsa = NovaConsulta(this, QStringLiteral("Q_Certificado_Avulsa"));
  Q_Empresa = NovaConsulta(this, QStringLiteral("Q_Empresa"));
  DS_Certificado_Avulsa = FonteDeDados(this, QStringLiteral("DS_Certificado_Avulsa"), Q_Certificado_Avulsa);
  RDprint1 = RelatorioDeTexto(this, QStringLiteral("RDprint1"), 44, 136, S17cpp);

  auto* lblItens = new TLabel(this, QStringLiteral("lbl_DBGrid1"), QStringLiteral("Itens"));
  lblItens->SetBounds(8, 45, 100, 14);
  DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
  DBGrid1->SetBounds(8, 60, 540, 330);
  DBGrid1->SetDataSource(DS_Certificado_Avulsa);
  Memo1 = ControleComRotulo<TMemo>(this, QStringLiteral("Memo1"), QStringLiteral("Observação"), 8, 400, 540);
  Memo1->SetHeight(140);

  auto* dados = new TGroupBox(this, QStringLiteral("GB_Dados"), QStringLiteral("Dados do documento"));
  dados->SetBounds(560, 45, 372, 505);
  EditNotaFiscal = EditComRotulo(dados, QStringLiteral("EditNotaFiscal"), QStringLiteral("Nota fiscal"), 10, 18, 170);
  EditSerie =
      EditComRotulo(dados, QStringLiteral("EditSerie"), QStringLiteral("Série"), 190, 18, 50, QStringLiteral("1"));
  EditVias =
      EditComRotulo(dados, QStringLiteral("EditVias"), QStringLiteral("Vias"), 250, 18, 50, QStringLiteral("03"));
  EditGraus =
      EditComRotulo(dados, QStringLiteral("EditGraus"), QStringLiteral("Temperatura"), 10, 58, 80, QStringLiteral("0"));
  EditUnidadeGraus = EditComRotulo(dados, QStringLiteral("EditUnidadeGraus"), QStringLiteral("Unidade"), 100, 58, 80,
                                   QStringLiteral("GRAUS"));
  EditHoraLacre = EditComRotulo(dados, QStringLiteral("EditHoraLacre"), QStringLiteral("Hora do lacre"), 190, 58, 80,
                                QStringLiteral("00:00:00"));
  EditNumeroLacre =
      EditComRotulo(dados, QStringLiteral("EditNumeroLacre"), QStringLiteral("Número do lacre"), 10, 98, 170);
  EditMeioTransporte = EditComRotulo(dados, QStringLiteral("EditMeioTransporte"), QStringLiteral("Meio de transporte"),
                                     190, 98, 170, QStringLiteral("PLACA: "));
  EditPontoEmbarque =
      EditComRotulo(dados, QStringLiteral("EditPontoEmbarque"), QStringLiteral("Ponto de embarque"), 10, 138, 350);
  EditEstabelecimentoOrigem = EditComRotulo(dados, QStringLiteral("EditEstabelecimentoOrigem"),
                                            QStringLiteral("Estabelecimento de origem"), 10, 178, 350);
  EditRemetente = EditComRotulo(dados, QStringLiteral("EditRemetente"), QStringLiteral("Remetente"), 10, 218, 350);
  EditEmbarcador = EditComRotulo(dados, QStringLiteral("EditEmbarcador"), QStringLiteral("Embarcador"), 10, 258, 350);
  EditConsignatario =
      EditComRotulo(dados, QStringLiteral("EditConsignatario"), QStringLiteral("Consignatário"), 10, 298, 350);
  EditDestino = EditComRotulo(dados, QStringLiteral("EditDestino"), QStringLiteral("Destino"), 10, 338, 350);
}

TF_CertificadoInspecaoAvulsa::~TF_CertificadoInspecaoAvulsa() = default;
