#include "framework/U_Mensagem_Expedicao.h"

#include <cmath>
#include <mutex>

#include "datamodule/DataModule.h"
#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "framework/U_MensagemPadrao.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"

namespace {

// What the barcode messages show, kept between calls.
struct DadosMensagem {
  QString CodigoBarras;
  QString Formato;
  double QtdPedida = 0, QtdExpedida = 0, QtdMinima = 0, QtdMaxima = 0;
};

std::mutex& MutexDados() {
  static std::mutex m;
  return m;
}

DadosMensagem& Dados() {
  static DadosMensagem d;
  return d;
}

DadosMensagem CopiaDados() {
  std::lock_guard lock(MutexDados());
  return Dados();
}

// The runtime's Copy: Count characters from Index (1-based); an Index below 1
// counts from the first character, past the end gives nothing.
QString Copia(const QString& s, int index, int count) {
  if (count <= 0 || index > s.size()) return {};
  if (index < 1) index = 1;
  return s.mid(index - 1, count);
}

int InteiroDoCampo(TQuery& q, const char* campo) {
  TField* f = q.FieldByName(QString::fromLatin1(campo));
  return f->IsNull() ? 0 : int(std::lround(f->AsFloat()));
}

}  // namespace

QString EscapaPadraoLike(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (QChar c : texto) {
    if (c == u'\\' || c == u'%' || c == u'_') r += u'\\';
    r += c;
  }
  return r;
}

TF_Mensagem_Expedicao::TF_Mensagem_Expedicao(QObject* owner) : TForm(owner) {
  setObjectName(QStringLiteral("F_Mensagem_Expedicao"));
  SetCaption(QStringLiteral("Mensagem"));
  SetBorderStyle(TBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetFormStyle(TFormStyle::fsStayOnTop);
  Position = TPosition::poScreenCenter;
  SetClientSize(724, 300);
  KeyPreview = true;

  BarQuantidade = new TStatusBar(this, QStringLiteral("BarQuantidade"));
  BarQuantidade->SetAlign(TAlign::alBottom);
  BarProduto = new TStatusBar(this, QStringLiteral("BarProduto"));
  BarProduto->SetAlign(TAlign::alBottom);
  for (TStatusBar* b : {BarProduto, BarQuantidade})
    for (int i = 0; i < 4; ++i) b->AddPanel(180);

  PanelMsg = new TPanel(this, QStringLiteral("PanelMsg"));
  PanelMsg->SetAlign(TAlign::alClient);
  PanelMsg->SetBevelInner(TBevelCut::bvLowered);
  FonteMensagem(PanelMsg->Font(), QStringLiteral("Times New Roman"), 27, clRed);

  lblMensagem = CriaRotuloMensagem(PanelMsg, QStringLiteral("lblMensagem"));
  lblMensagem->SetAlign(TAlign::alClient);

  Q_ParametoCodigoBarras = new TQuery(this);
  Q_ParametoCodigoBarras->setObjectName(QStringLiteral("Q_ParametoCodigoBarras"));
  Q_ParametoCodigoBarras->DatabaseName = kDataBaseName;
  Q_LocalizaProduto = new TQuery(this);
  Q_LocalizaProduto->setObjectName(QStringLiteral("Q_LocalizaProduto"));
  Q_LocalizaProduto->DatabaseName = kDataBaseName;
  // Several products may end (or begin) with the code: the oldest product
  // (lowest sequence), then the lowest EAN, is the one shown.
  Q_LocalizaProduto->SQL.Add(QStringLiteral("SELECT P.CODIGO_PRODUTO"));
  Q_LocalizaProduto->SQL.Add(QStringLiteral("  FROM KESTO_VEN.PRODUTO P, KESTO_VEN.PRODUTO_EAN E"));
  Q_LocalizaProduto->SQL.Add(QStringLiteral(" WHERE E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"));
  Q_LocalizaProduto->SQL.Add(QStringLiteral("   AND E.CODIGO_EAN LIKE :CODIGO_EAN ESCAPE '\\'"));
  Q_LocalizaProduto->SQL.Add(QStringLiteral(" ORDER BY P.SEQUENCIAL_PRODUTO, E.CODIGO_EAN"));

  PlayerErro = new TMediaPlayer(this, QStringLiteral("PlayerErro"));
  PlayerErro->FileName = QStringLiteral("C:\\Work\\Erro.wav");

  OnShow = Bind(this, &TF_Mensagem_Expedicao::FormShow);
  OnKeyDown = Bind(this, &TF_Mensagem_Expedicao::FormKeyDown);
}


void TF_Mensagem_Expedicao::LocalizaParametros(const QString& coluna_relacionada, double campo_chave) {
  TQuery& q = *Q_ParametoCodigoBarras;
  q.Close();
  q.SQL.BeginUpdate();
  q.SQL.Clear();
  q.SQL.Add(QStringLiteral("SELECT I.COLUNA_RELACIONADA, I.POSICAO, I.QTD_DIGITOS"));
  q.SQL.Add(QStringLiteral("  FROM KESTO_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I, KESTO_PCP.PARAMETRO_CODIGO_BARRAS P"));
  q.SQL.Add(QStringLiteral(" WHERE P.ID_PARAMETRO_CODIGO_BARRAS = I.ID_PARAMETRO_CODIGO_BARRAS"));
  q.SQL.Add(QStringLiteral("   AND P.CAMPO_CHAVE = :CAMPO_CHAVE"));
  if (!coluna_relacionada.isEmpty()) q.SQL.Add(QStringLiteral("   AND I.COLUNA_RELACIONADA = :COLUNA_RELACIONADA"));
  q.SQL.Add(QStringLiteral(" ORDER BY P.ID_PARAMETRO_CODIGO_BARRAS, I.ID_ITEM_PARAMETRO_CODIGO_BARRAS"));
  q.SQL.EndUpdate();
  q.ParamByName(QStringLiteral("CAMPO_CHAVE")).SetAsFloat(campo_chave);
  if (!coluna_relacionada.isEmpty())
    q.ParamByName(QStringLiteral("COLUNA_RELACIONADA")).SetAsString(coluna_relacionada);
  q.Open();
}

QString TF_Mensagem_Expedicao::CampoDoCodigo(const QString& coluna, double chave, const QString& codigo,
                                             int* posicao) {
  LocalizaParametros(coluna, chave);
  TQuery& q = *Q_ParametoCodigoBarras;
  if (posicao) *posicao = q.IsEmpty() ? 0 : InteiroDoCampo(q, "POSICAO");
  if (q.IsEmpty()) return {};
  return Copia(codigo, InteiroDoCampo(q, "POSICAO"), InteiroDoCampo(q, "QTD_DIGITOS"));
}

QString TF_Mensagem_Expedicao::ProdutoDoEan(const QString& ean) {
  // Nothing read matches no product (a bare "%" would match them all).
  if (ean.isEmpty()) return {};
  TQuery& q = *Q_LocalizaProduto;
  const QString literal = EscapaPadraoLike(ean);
  for (const QString& padrao : {QStringLiteral("%") + literal, literal + QStringLiteral("%")}) {
    q.Close();
    q.ParamByName(QStringLiteral("CODIGO_EAN")).SetAsString(padrao);
    q.Open();
    if (!q.IsEmpty()) return q.FieldByName(QStringLiteral("CODIGO_PRODUTO"))->AsString();
  }
  return {};
}

void TF_Mensagem_Expedicao::PreencheBarras() {
  const DadosMensagem d = CopiaDados();
  const QString& codigo = d.CodigoBarras;
  const double chave = double(codigo.size());
  const QString cortado = Trim(codigo);

  const QString ean = CampoDoCodigo(QStringLiteral("EAN13"), chave, cortado);
  const QString produto = ProdutoDoEan(ean.isEmpty() ? codigo : ean);
  BarProduto->SetPanelText(0, QStringLiteral(" Código : ") + ean);
  BarProduto->SetPanelText(1, QStringLiteral(" Produto : ") + produto);

  try {
    int posicao = 0;
    const QString textoDecimais = CampoDoCodigo(QStringLiteral("NUMERO_DECIMAIS"), chave, cortado, &posicao);
    const int decimais = posicao != 0 ? StrToIntDef(textoDecimais, 0) : 2;
    const double peso = StrToFloat(CampoDoCodigo(QStringLiteral("PESO_LIQUIDO"), chave, cortado)) /
                        std::pow(10.0, decimais);
    BarProduto->SetPanelText(2, QStringLiteral(" Peso : ") + FormatFloat(QStringLiteral(",0.000"), peso));
  } catch (const Exception&) {
    BarProduto->SetPanelText(2, QStringLiteral(" Peso : ") + FormatFloat(QStringLiteral(",0.000"), 0));
  }

  try {
    int posicao = 0;
    const QString texto = CampoDoCodigo(QStringLiteral("DATA_PRODUCAO"), chave, cortado, &posicao);
    TDateTime data;
    if (posicao != 0) {
      const int ano = StrToIntDef(Copia(texto, 1, 2), 1);
      const int mes = StrToIntDef(Copia(texto, 3, 2), 1);
      const int dia = StrToIntDef(Copia(texto, 5, 2), 1);
      const QChar sep = FormatSettings().DateSeparator;
      data = StrToDate(IntToStr(dia) + sep + IntToStr(mes) + sep + IntToStr(ano));
    } else {
      data = RetornaDataServidor();
    }
    BarProduto->SetPanelText(3, QStringLiteral(" Data : ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), data));
  } catch (const Exception&) {
    BarProduto->SetPanelText(3, QStringLiteral(" Data :   /  /    "));
  }

  BarQuantidade->SetPanelText(0, QStringLiteral(" Quantia Pedida : ") + FormatFloat(d.Formato, d.QtdPedida));
  BarQuantidade->SetPanelText(1, QStringLiteral(" Quantia Expedida : ") + FormatFloat(d.Formato, d.QtdExpedida));
  BarQuantidade->SetPanelText(2, QStringLiteral(" Quantia Mínima : ") + FormatFloat(d.Formato, d.QtdMinima));
  BarQuantidade->SetPanelText(3, QStringLiteral(" Quantia Máxima : ") + FormatFloat(d.Formato, d.QtdMaxima));
}

void TF_Mensagem_Expedicao::SomErro() { TocaSomErro(*PlayerErro); }

void TF_Mensagem_Expedicao::FormShow(TObject*) {
  try {
    FocusControl(PanelMsg);
  } catch (const Exception&) {
    // A panel that cannot take the focus still shows its message; Enter closes the form all the same.
  }
}

void TF_Mensagem_Expedicao::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Close();
  }
}

void SetarDadosMensagemExpedicao(const QString& CodigoBarras, const QString& Formato, double QtdPedida,
                                 double QtdExpedida, double QtdMinima, double QtdMaxima) {
  std::lock_guard lock(MutexDados());
  Dados() = DadosMensagem{CodigoBarras, Formato, QtdPedida, QtdExpedida, QtdMinima, QtdMaxima};
}

void MostrarMensagemExpedicao(const QString& Texto, int TamanhoFonte) {
  // A label job's call runs on the main thread; the job waits for the answer.
  Synchronize([&] {
    FormularioTemporario<TF_Mensagem_Expedicao> f(Application().CreateForm<TF_Mensagem_Expedicao>());
    f->ID = 1;
    f->SetHeight(180);
    f->lblMensagem->Font().SetSize(TamanhoFonte);
    f->lblMensagem->SetCaption(Texto);
    f->PanelMsg->SetCaption(QString());
    f->PanelMsg->Show();
    try {
      f->PreencheBarras();
    } catch (const Exception&) {
      // The message matters more than the barcode's details.
    }
    f->SomErro();
    f->ShowModal();
  });
}
