// The reception list's closing and divergence-report buttons. Closing and
// undoing a closing, and the divergence report, are not part of this version
// of the library yet: both buttons say so instead of doing nothing.

#include "platform/ui/Dialogs.h"
#include "reception/U_Recepcao_Produto.h"

void TF_Recepcao_Produto::B_EncerraClick(TObject*) {
  MessageDlg(QStringLiteral("O encerramento da recepção ainda não faz parte desta versão da biblioteca."),
             TMsgDlgType::mtInformation, mbOK);
}

void TF_Recepcao_Produto::B_RelDivergenciasClick(TObject*) {
  MessageDlg(QStringLiteral("O relatório de divergências da recepção física ainda não faz parte desta versão da biblioteca."),
             TMsgDlgType::mtInformation, mbOK);
}
