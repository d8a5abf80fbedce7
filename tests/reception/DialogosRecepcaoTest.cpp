// The traceability dialog (the carcass side it accepts, the slaughter date it
// proposes and keeps) and the scale choice (it closes with the choice, which
// becomes the station's only default scale, so the next load takes it).

#include "framework/FormularioTemporario.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"
#include "reception/U_SelecionarBalanca.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

// Passed to AbreLista when the traceability tests open the reception list.
const int kDialogoTipoR = 4;

// Both tests go through Rastreabilidade, which opens the dialog over the reception list and hands
// the caller's date to it by address.
class DialogsTest : public ReceptionTest {
 protected:
  // The traceability dialog on the traced reception 106, shown modally with
  // the handler driving it; returns its modal result.
  int Rastreabilidade(TDateTime& dataAbate, std::function<void(TF_Recepcao_Produto_Sequencia&)> handler) {
    // A test may call this several times: the list is opened once and reused, and only the move to
    // 106 is repeated.
    if (!lista) AbreLista(kDialogoTipoR);
    VaiPara(106);
    // The dialog gets the address of the caller's date, so that variable is both input and output
    // and must outlive the dialog.
    FormularioTemporario<TF_Recepcao_Produto_Sequencia> d(TForm::Create<TF_Recepcao_Produto_Sequencia>(lista.data(), &dataAbate));
    // Queued before ShowModal, because the handler is what ends the modal run by setting a result
    // or pressing Enter.
    script->ExpectForm<TF_Recepcao_Produto_Sequencia>(std::move(handler));
    const int resultado = d->ShowModal();
    // An expected form or message that never appeared would still be pending here.
    EXPECT_EQ(script->PendingExpectations(), 0);
    return resultado;
  }
};

TEST_F(DialogsTest, TheSideMustBeOneOrTwo) {
  TDateTime data = 0;
  const int resultado = Rastreabilidade(data, [&](TF_Recepcao_Produto_Sequencia& d) {
    EXPECT_EQ(d.Edit_Banda->Text(), QStringLiteral("1"));
    d.Edit_Sequencia->SetText(QStringLiteral("15"));
    // An out-of-range digit, an empty box and a letter: "A" is refused too, since the box takes 1
    // or 2 and not the letter the message pairs with it.
    for (const char* banda : {"3", "", "A"}) {
      SCOPED_TRACE(banda);
      // The check runs on leaving the box, so the focus has to be there before it moves to the
      // date.
      d.Edit_Banda->SetFocus();
      d.Edit_Banda->SetText(QString::fromLatin1(banda));
      // Queued before the focus moves, as that move is what raises the message.
      script->ExpectMessage(mrOk).Text(QStringLiteral("Valor inválido! Informar 1 = 'A' ou 2 = 'B'.")).Icon(ui::MsgIcon::Error);
      d.cxDataAbate->SetFocus();
      EXPECT_EQ(d.ActiveControl(), d.Edit_Banda) << "the focus goes back to the side";
    }
    // Enter does not close the dialog on a wrong side either.
    d.Edit_Banda->SetText(QStringLiteral("3"));
    // The refused Enter leaves the result at mrNone, so the same handler can go on to enter 2 and
    // close with a second Enter.
    script->ExpectMessage(mrOk).Text(QStringLiteral("Valor inválido! Informar 1 = 'A' ou 2 = 'B'."));
    ui::PressKey(&d, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(d.ModalResult(), mrNone);
    d.Edit_Banda->SetText(QStringLiteral("2"));
    SalvaFigura(&d, QStringLiteral("rastreabilidade"));
    ui::PressKey(&d, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  });
  EXPECT_EQ(resultado, mrOk);
}

// The variable data carries the remembered date from one call to the next, and 0 stands for none,
// so the order of the calls matters.
TEST_F(DialogsTest, TheSlaughterDateProposedIsTheRememberedOneElseTheReceptionsEarliestElseToday) {
  TDateTime data = 0;
  TDateTime mostrada = 0;
  // Reads the proposed date and cancels; the date is written back to data even on this path.
  auto le = [&](TF_Recepcao_Produto_Sequencia& d) {
    mostrada = d.cxDataAbate->Date();
    d.SetModalResult(mrCancel);
  };
  // Reception 106 has no traced pieces yet: the server's today.
  Rastreabilidade(data, le);
  EXPECT_EQ(mostrada, EncodeDate(2024, 3, 15));
  EXPECT_EQ(data, EncodeDate(2024, 3, 15)) << "closing keeps the date shown";

  // The first call left 15/03 in data, which would be proposed as the remembered date and hide the
  // rows inserted below.
  data = 0;
  // The later date goes in first, so taking the first row instead of the earliest date would give
  // 13/03 and fail.
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                      " DATA_ABATE) VALUES (1, 106, 101, TO_DATE('13/03/2024', 'DD/MM/YYYY'))"));
  Exec(QStringLiteral("INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                      " DATA_ABATE) VALUES (2, 106, 101, TO_DATE('12/03/2024', 'DD/MM/YYYY'))"));
  Rastreabilidade(data, le);
  EXPECT_EQ(mostrada, EncodeDate(2024, 3, 12));

  // The date chosen for one box is proposed for the next.
  Rastreabilidade(data, [](TF_Recepcao_Produto_Sequencia& d) {
    d.cxDataAbate->SetDate(EncodeDate(2024, 3, 11));
    d.SetModalResult(mrOk);
  });
  EXPECT_EQ(data, EncodeDate(2024, 3, 11));
  // The remembered 11/03 wins over the rows, whose earliest date is still 12/03.
  Rastreabilidade(data, le);
  EXPECT_EQ(mostrada, EncodeDate(2024, 3, 11));
}

class ScaleChoiceTest : public ReceptionTest {
 protected:
  // The base data goes in first, then one scale model, a parameter row for each station and the
  // items that refer to them.
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.BALANCA (ID_BALANCA, NOME_MODELO_BALANCA, ROTINA) VALUES (1, 'TOLEDO 9091', 'G')"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, PORTA)"
                        " VALUES (1, 1, 'RECEPCAO01', 'COM1')"));
    // Two scales of the station, the first the default; one of another station.
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, ESTACAO, PORTA)"
                        " VALUES (2, 1, 'RECEPCAO02', 'COM1')"));
    // Values follow the column list below: item, station parameter, scale, description, default
    // flag, port. Item 21 shares company, scale and port with item 11, so only its parameter row
    // sets it apart.
    const char* itens[] = {"(11, 1, 1, 'BALANÇA DE PISO', 1, 'COM1')", "(12, 1, 1, 'BALANÇA DE MESA', NULL, 'COM2')",
                           "(21, 2, 1, 'BALANÇA DA OUTRA ESTAÇÃO', 1, 'COM1')"};
    for (const char* item : itens)
      Exec(QStringLiteral("INSERT INTO KESTO_PCP.PARAMETRO_BALANCA_ITEM (ID_PARAMETRO_BALANCA_ITEM, ID_PARAMETRO_BALANCA, ID_BALANCA,"
                          " DESCRICAO_BALANCA, PADRAO, PORTA) VALUES ") +
           QString::fromUtf8(item));
  }
  // Loads into a fresh structure on each call, so the result doesn't depend on the state of an
  // open dialog.
  int Padrao() const {
    TParametrizacaoPeriferico p;
    CarregarParametrizacaoPerifericoPadrao(1, QStringLiteral("RECEPCAO01"), p);
    return p.id_parametro_balanca_item.AsInteger();
  }
};

TEST_F(ScaleChoiceTest, TheChosenScaleClosesTheDialogAndBecomesTheStationsOnlyDefault) {
  EXPECT_EQ(Padrao(), 11);
  FormularioTemporario<TF_SelecionarBalanca> d(TForm::Create<TF_SelecionarBalanca>(nullptr));
  // Has to come before showing: it supplies the company, the station and the item in use, from
  // which the box lists 11 and 12 but not 21.
  d->setarParametros(1, QStringLiteral("RECEPCAO01"), 11);
  // The form isn't shown yet, so isVisible would be false for any child; isVisibleTo tells whether
  // the button would appear with the form.
  EXPECT_FALSE(d->B_Sair->isVisibleTo(d.get()));
  EXPECT_EQ(d->cmbBalanca->KeyValue().AsInteger(), 11) << "the scale in use";
  EXPECT_EQ(d->cmbBalanca->count(), 2);
  script->ExpectForm<TF_SelecionarBalanca>([&](TF_SelecionarBalanca& f) {
    SalvaFigura(&f, QStringLiteral("balancas"));
    f.cmbBalanca->SetKeyValue(12);
    ui::UserClick(f.spSelecionar);
  });
  d->ShowModal();
  EXPECT_EQ(script->PendingExpectations(), 0);
  // The form outlives ShowModal, so the choice can still be read from its fields.
  EXPECT_TRUE(d->bbalancaSelecionada);
  EXPECT_EQ(d->pparametroPeriferico.id_parametro_balanca_item.AsInteger(), 12);
  EXPECT_EQ(d->pparametroPeriferico.PortaComunicacao, QStringLiteral("COM2"));
  EXPECT_EQ(Padrao(), 12) << "the next load takes the chosen scale";
  EXPECT_EQ(Valor(QStringLiteral("SELECT PADRAO FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM WHERE ID_PARAMETRO_BALANCA_ITEM = 11")).AsInteger(), 0);
  EXPECT_EQ(Valor(QStringLiteral("SELECT PADRAO FROM KESTO_PCP.PARAMETRO_BALANCA_ITEM WHERE ID_PARAMETRO_BALANCA_ITEM = 21")).AsInteger(), 1)
      << "another station keeps its default";

  // Cancelling changes nothing.
  d->setarParametros(1, QStringLiteral("RECEPCAO01"), 12);
  // Picks 11 while 12 is the default, so a cancel that saved anyway would change Padrao.
  script->ExpectForm<TF_SelecionarBalanca>([](TF_SelecionarBalanca& f) {
    f.cmbBalanca->SetKeyValue(11);
    ui::UserClick(f.spCancelar);
  });
  d->ShowModal();
  // It was true after the first showing, so this also proves that the flag doesn't carry over when
  // the form is reused.
  EXPECT_FALSE(d->bbalancaSelecionada);
  EXPECT_EQ(Padrao(), 12);
}

}  // namespace
