#include "reception/U_Recepcao_Produto_Detalhe.h"

#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"

TF_Recepcao_Produto_Detalhe::TF_Recepcao_Produto_Detalhe(QObject* owner) : TF_DetailGrid5(owner) {
  setObjectName(QStringLiteral("F_Recepcao_Produto_Detalhe"));
  SetCaption(QStringLiteral("Detalhe Recepção Produto"));
  SetClientSize(760, 480);
  TDataSource* cabecalho = CabecalhoDaLista(owner);
  const TPaineisRecepcao p = MontaPaineisRecepcao(this, cabecalho);
  pnlCabecalho = p.pnlCabecalho;
  pnlTopoCodBar = p.pnlTopoCodBar;
  GroupBoxPesagem = p.GroupBoxPesagem;
  b_Detalhe = p.b_Detalhe;
  btnEstornar = p.btnEstornar;

  auto campo = [&](TLabel*& label, const char* caption, TDBEdit*& edit, const char* name, const char* field, int left) {
    label = new TLabel(pnlCabecalho, QStringLiteral("lbl") + QLatin1String(name), QString::fromUtf8(caption));
    label->SetBounds(left, 50, 160, 16);
    edit = new TDBEdit(pnlCabecalho, QLatin1String(name));
    edit->SetBounds(left, 66, 120, 21);
    edit->SetDataSource(cabecalho);
    edit->SetDataField(QString::fromUtf8(field));
  };
  campo(lblDataRecepcao, "Data Recepção", AdrockDBDateTimeEdit1, "AdrockDBDateTimeEdit1", "Data Recepção", 12);
  campo(lblAlmoxarifado, "Almoxarifado", dbAlmoxarifado, "dbAlmoxarifado", "Código Almoxarifado", 150);
  campo(lblPedLocal, "Pedido Exportação Local", dbPedLocal, "dbPedLocal", "SEQUENCIAL_PEDIDO_EXPORT_LOCAL", 290);
  FirstTabField = AdrockDBDateTimeEdit1;
}

bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(double seqRomaneio) {
  TQuery q;
  q.SQL.Add(QStringLiteral("SELECT /*PRG #315*/ 1 FROM DUAL"));
  q.SQL.Add(QStringLiteral(" WHERE EXISTS (SELECT 1 FROM KESTO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"));
  q.SQL.Add(QStringLiteral("    OR EXISTS (SELECT 1 FROM KESTO_VEN.CONSISTENCIA_ITEM_RECEPCAO"));
  q.SQL.Add(QStringLiteral("                WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"));
  q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsFloat(seqRomaneio);
  q.Open();
  return !q.IsEmpty();
}

bool TF_Recepcao_Produto_Detalhe::ExisteRomaneio(const QString& numero) {
  double valor = 0;
  if (!TryStrToFloat(Trim(numero), valor)) return false;
  return ExisteRomaneio(valor);
}

void TF_Recepcao_Produto_Detalhe::FormShow(TObject* Sender) {
  ativo = true;
  TF_DetailGrid5::FormShow(Sender);
}

void TF_Recepcao_Produto_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  ativo = false;
  TF_DetailGrid5::FormClose(Sender, Action);
}
