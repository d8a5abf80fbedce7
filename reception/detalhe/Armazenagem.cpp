// The storage warehouse's return file: checked whole, then received line by
// line. Each line's barcode takes the box path of a read box, so a box the
// path refuses shows its own message and the file goes on with the next line;
// a file whose lines do not all fit the layout receives nothing.

#include <QFile>
#include <QFileInfo>

#include "platform/data/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/LinhaArquivoArmazenagem.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/sql/TextosEntrada.h"

using namespace recepcao_produto;

namespace {

bool ArmazenagemCampoVazio(const TField* f) { return !f || f->IsNull() || Trim(f->AsString()).isEmpty(); }

// The gauge shows each step; it is painted only when its percentage moves.
void ArmazenagemAvanca(TGauge& g, int posicao) {
  const int antes = g.PercentDone();
  g.SetProgress(posicao);
  if (g.PercentDone() != antes) g.repaint();
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::btnRecepcaoProdutoArmazenagemClick(TObject*) {
  using namespace arquivo_armazenagem;
  if (!MainTable) return;
  // The storage's file answers for one entity's entry invoice: both must be set.
  if (ArmazenagemCampoVazio(MainTable->FindField(QStringLiteral("Código Entidade")))) {
    MensagemAviso(QStringLiteral("ATENÇÃO! É obrigatório informar a Entidade . Por favor verifique."));
    Abort();
  }
  if (ArmazenagemCampoVazio(MainTable->FindField(QStringLiteral("Número Nota Entrada")))) {
    MensagemAviso(QStringLiteral("ATENÇÃO! É obrigatório informar a Nota de Entrada . Por favor verifique."));
    Abort();
  }
  localizaArmazenagem(true);

  // The storage's return layout must place the barcode within a line before
  // any file is opened.
  const Variant idLayout = Q_Armazem->Active() && !Q_Armazem->IsEmpty()
                               ? Q_Armazem->FieldByName(QStringLiteral("ID_LAYOUT_INTEGRACAO_RET_RF"))->AsVariant()
                               : Variant::Null();
  Q_LayoutRetornoArmazenagem->Close();
  AbreConsulta(*Q_LayoutRetornoArmazenagem, recepcao_sql::kLayoutRetornoArmazenagem.Linhas(),
               {{QStringLiteral("ID_LAYOUT_INTEGRACAO"), idLayout}});
  Layout layout;
  for (TQuery& q = *Q_LayoutRetornoArmazenagem; !q.Eof(); q.Next())
    layout.push_back({q.FieldByName(QStringLiteral("NOME"))->AsString(),
                      int(q.FieldByName(QStringLiteral("POSICAO_INICIAL"))->AsInteger()),
                      int(q.FieldByName(QStringLiteral("TAMANHO"))->AsInteger())});
  const Conferencia doLayout = ConfereLayout(layout);
  if (doLayout.resultado == Resultado::SemCodigoBarra) {
    MensagemAviso(QStringLiteral(
        "ATENÇÃO! É obrigatório possuir o registro CODIGO_BARRA no Layout Arquivo Retorno . Por favor verifique."));
    Abort();
  }
  if (doLayout.resultado == Resultado::CampoForaDaLinha) {
    MensagemAviso(QStringLiteral("ATENÇÃO! O registro CODIGO_BARRA do Layout Arquivo Retorno (posição %1, tamanho %2) "
                                 "não cabe na linha de %3 caracteres. Por favor verifique.")
                      .arg(doLayout.campo.posicao)
                      .arg(doLayout.campo.tamanho)
                      .arg(doLayout.tamanhoLinha));
    Abort();
  }

  // The operator picks the file; one that is missing or unreadable is reported.
  if (!OpenDialog1->Execute()) return;
  const QString nome = OpenDialog1->FileName;
  if (!QFileInfo(nome).isFile()) {
    MensagemErro(QStringLiteral("Arquivo Inexistente !"));
    Abort();
  }
  QFile arquivo(nome);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    MensagemErro(QStringLiteral("Não foi possível ler o arquivo ") + nome + QStringLiteral(": ") + arquivo.errorString());
    Abort();
  }
  const Arquivo linhas = LeArquivo(arquivo.readAll());
  arquivo.close();

  // Every line is checked for its length before any box is read, so that a
  // damaged file records nothing.
  Progresso progresso;
  progresso.contadas = [this](int n) {
    ggProgresso->SetMinValue(0);
    ggProgresso->SetMaxValue(n);
    ggProgresso->SetProgress(0);
    lbInformation->SetCaption(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
    lbInformation->repaint();
  };
  progresso.verificada = [this](int linha) { ArmazenagemAvanca(*ggProgresso, linha); };
  const Conferencia conferencia = ConfereArquivo(linhas, layout, progresso);
  if (conferencia.resultado == Resultado::LinhaForaDoTamanho) {
    MensagemErro(QStringLiteral("ATENÇÃO! A Linha ") + QString::number(conferencia.linhaRecusada) +
                 QStringLiteral(" não possui ") + QString::number(conferencia.tamanhoLinha) +
                 QStringLiteral(" caracteres."));
    Abort();
  }

  // Each barcode goes the way of a read box, with the same one-document rule.
  lbInformation->SetCaption(QStringLiteral("Importando os dados do arquivo..."));
  lbInformation->repaint();
  ggProgresso->SetProgress(0);
  for (int i = 0; i < conferencia.codigos.size(); ++i) {
    const QString& codigo = conferencia.codigos[i];
    if (!codigo.isEmpty()) {
      ValidaNumeroNotaTransferencia();
      ProcessaCodigoBarras(codigo);
    }
    ArmazenagemAvanca(*ggProgresso, i + 1);
  }
}
