// The inconsistency history form and its justification dialog: bands and the
// search's field list by reception type, the search's filter line, bound
// value and rows (typed "%" and "_" matching themselves), the marks, the
// justification and its undoing, justified rows drawn grey with their mark
// fixed, and a failing justification.

#include "framework/FormularioTemporario.h"
#include "framework/U_Erro.h"
#include "platform/engine/Routines.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/U_Recepcao_Produto_Justificar.h"
#include "tests/reception/ClosingFixture.h"

namespace {

using receptiontest::ClosingTest;

// SetRoutineFailure is always given this one name, so setting the failure and lifting it address
// the same routine.
const QString kJustificar = QStringLiteral("KESTO_VEN.PKG_HISTORICO_RECEPCAO_PRODUTO.JUSTIFICAR");

// Every test here works through Mostra: its handler runs while the form is open, so clicks and
// checks meet the live form, grid and query. The tests reach that form's state only inside the
// handler.
class HistoryFormTest : public ClosingTest {
 protected:
  // A failed ASSERT can leave a test between setting the failure and lifting it. The empty text
  // lifts it here in any case, before the base class tears down what it holds.
  void TearDown() override {
    erp.db->SetRoutineFailure(kJustificar, QString());
    ClosingTest::TearDown();
  }
  // Builds the reception's history as the closing does, makes it the list's
  // current header (a list of the type at `tipo`) and shows the form
  // modally, the handler driving it.
  void Mostra(int id, int tipo, std::function<void(TF_Recepcao_Produto_Inconsistencias&)> handler) {
    Exec(QStringLiteral("BEGIN kesto_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(%1); END;").arg(id));
    // An open list is kept, and `tipo` is then ignored. A test that wants a list of another type
    // must free the current one first.
    if (!lista) AbreLista(tipo);
    VaiPara(id);
    // The list is handed to the form when it is created, so it must already stand on reception
    // `id`. The test with two open lists relies on this link.
    FormularioTemporario<TF_Recepcao_Produto_Inconsistencias> f(TForm::Create<TF_Recepcao_Produto_Inconsistencias>(lista));
    // Queued before ShowModal, which returns only once the form is closed. The references captured
    // here stay valid because Mostra is still waiting in that call.
    script->ExpectForm<TF_Recepcao_Produto_Inconsistencias>([&](TF_Recepcao_Produto_Inconsistencias& h) {
      handler(h);
      // Ends the modal loop. An ASSERT that fails inside the handler leaves only the handler, so
      // this still runs and the test goes on after Mostra.
      h.SetModalResult(mrCancel);
    });
    f->ShowModal();
    // Also catches a form that never opened and a dialog or message the handler expected that
    // never came; otherwise the handler's checks could be skipped unnoticed.
    EXPECT_EQ(script->PendingExpectations(), 0);
  }
  // Each row's column, in the list's order.
  static QStringList Coluna(TF_Recepcao_Produto_Inconsistencias& h, const char* campo) {
    // Collects the text as displayed, not the raw value: a weight of 19.5 comes out as "19,5" and
    // an empty field as "". Expected lists must be written that way.
    QStringList out;
    TQuery& q = *h.Q_HistoricoRecepcaoProduto;
    for (int r = 0; r < q.RecordCount(); ++r)
      out << q.DisplayTextAt(r, q.FieldByName(QString::fromLatin1(campo))->Index());
    return out;
  }
  static QStringList Marcas(TF_Recepcao_Produto_Inconsistencias& h) { return Coluna(h, "SELECIONADO"); }
};

TEST_F(HistoryFormTest, BandsAndSearchFieldsFollowTheReceptionType) {
  const struct {
    int id, tipo;
    const char* recebidas;
    const char* outras;
    QStringList situacoes;
  } casos[] = {
      {131, 0, "Caixas Transferidas", "Caixas Lidas", {"SOBROU", "FALTOU"}},
      {134, 1, "Caixas Recepcionadas", "Caixas Expedidas", {"DIFERENÇA PESO", "FALTOU", "SOBROU"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    // Mostra opens a list only when `lista` is empty, so without this the second case would run on
    // the first case's list, of type 0 instead of 1.
    if (lista) lista->Free();
    Mostra(c.id, c.tipo, [&](TF_Recepcao_Produto_Inconsistencias& h) {
      const QString r = QString::fromUtf8(c.recebidas), o = QString::fromUtf8(c.outras);
      EXPECT_EQ(h.Caption(), QStringLiteral("Inconsistências Recepção Produto"));
      EXPECT_EQ(h.cxGrid1DBBandedTableView1->Bands(h.bandTransferidas).Caption, r);
      EXPECT_EQ(h.cxGrid1DBBandedTableView1->Bands(h.bandLidas).Caption, o);
      // The positions matter to the search test, which picks fields by index: 0 is the product
      // code, 1 to 3 are day, box and weight of the received side, 4 to 6 the same of the other
      // side, and 7 the situation.
      EXPECT_EQ(h.cmbCampo->Items(), (QStringList{QStringLiteral("Código Produto"), QStringLiteral("Data Produção - ") + r,
                                                  QStringLiteral("Caixa - ") + r, QStringLiteral("Peso - ") + r,
                                                  QStringLiteral("Data Produção - ") + o, QStringLiteral("Caixa - ") + o,
                                                  QStringLiteral("Peso - ") + o, QStringLiteral("Situação")}));
      EXPECT_EQ(h.cmbCampo->ItemIndex(), 2);
      EXPECT_EQ(h.cmbOperador->Text(), QStringLiteral("Contendo"));
      EXPECT_EQ(h.cmbOperador->Items(), (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
      EXPECT_EQ(Coluna(h, "SITUACAO"), c.situacoes);
      // One "0" for each expected situation, so this checks both that nothing starts out marked
      // and that the number of rows is right.
      EXPECT_EQ(Marcas(h), QStringList(c.situacoes.size(), QStringLiteral("0")));
      EXPECT_FALSE(h.B_Desfazer->Enabled());
      EXPECT_EQ(h.cxGrid1DBBandedTableView1->GroupCount(), 2) << "grouped by product";
      if (c.id == 134) {
        // The stock return's other side: the shipped lot, its inbound lot's
        // box number and production day and the lot's weight.
        EXPECT_EQ(Coluna(h, "NUMERO_CAIXA_LIDO"), (QStringList{"00070081001", "00070082001", ""}));
        EXPECT_EQ(Coluna(h, "DATA_PRODUCAO_LIDO"), (QStringList{"10/03/2024", "11/03/2024", ""}));
        EXPECT_EQ(Coluna(h, "PESO_LIDO"), (QStringList{"20", "18", ""}));
        // Read with PESO_LIDO, the rows explain their situations: 19,5 against 20 is a weight
        // difference, nothing against 18 is a missing box, and 24,1 against nothing is a surplus
        // one.
        EXPECT_EQ(Coluna(h, "PESO_TRANSFERIDO"), (QStringList{"19,5", "", "24,1"}));
        EXPECT_EQ(Coluna(h, "PRODUTO_DESC"),
                  (QStringList{"10101 - PICANHA BOVINA RESFRIADA", "10101 - PICANHA BOVINA RESFRIADA", "10205 - ACÉM BOVINO CONGELADO"}));
        h.cxGrid1DBBandedTableView1->ClickCell(0, 0);
        h.cxGrid1DBBandedTableView1->FullExpand();
        SalvaFigura(&h, QStringLiteral("TF_Recepcao_Produto_Inconsistencias"));
        // The click on cell (0, 0) marked a row for the picture; the marks are cleared again
        // before the form closes.
        ui::UserClick(h.b_DesmarcarTodos);
      }
    });
  }
}

TEST_F(HistoryFormTest, TheSearchBindsWhatIsTypedAndMatchesPatternCharactersLiterally) {
  struct Caso {
    // Index into cmbCampo's items, whereas the operator is given by its text and looked up.
    int campo;
    const char* operador;
    const char* texto;
    const char* filtro;  // nullptr: no filter line
    // The value expected in the parameter: upper-cased text with "%" and "_" escaped for text
    // searches, a double for comparisons on number fields.
    Variant valor;
    QStringList caixas;  // NUMERO_CAIXA_TRANSFERIDO | NUMERO_CAIXA_LIDO of the rows
  };
  // The reception has two rows, each with a box number on one side only, so the place of the bar
  // tells which side is empty.
  const QString sobrou = QStringLiteral("00051199001|"), faltou = QStringLiteral("|00051102001");
  // "0051_02" must find nothing: left unescaped, its "_" would stand for the second 1 of
  // 00051102001 and match that box. A number comparison reads "19,8" as 19.8, while "Contendo" on
  // the same weight field compares text, so there the dot is typed. The last case leaves one row
  // in the list, which the check after the loop counts on.
  const Caso casos[] = {
      {2, "Contendo", "  ", nullptr, Variant::Null(), {sobrou, faltou}},
      {2, "Contendo", "5119", "WHERE NVL(NUMERO_CAIXA_TRANSFERIDO,'') LIKE '%' || :pParametro || '%' ESCAPE '\\'",
       QStringLiteral("5119"), {sobrou}},
      {5, "Contendo", "0051_02", "WHERE NVL(NUMERO_CAIXA_LIDO,'') LIKE '%' || :pParametro || '%' ESCAPE '\\'",
       QStringLiteral("0051\\_02"), {}},
      {5, "Contendo", "%", "WHERE NVL(NUMERO_CAIXA_LIDO,'') LIKE '%' || :pParametro || '%' ESCAPE '\\'", QStringLiteral("\\%"),
       {}},
      {7, "Iniciado", "fal", "WHERE NVL(SITUACAO,'') LIKE :pParametro || '%' ESCAPE '\\'", QStringLiteral("FAL"), {faltou}},
      {7, "Finalizado", "ou", "WHERE NVL(SITUACAO,'') LIKE '%' || :pParametro ESCAPE '\\'", QStringLiteral("OU"),
       {sobrou, faltou}},
      {7, "=", "sobrou", "WHERE NVL(SITUACAO,'') = :pParametro", QStringLiteral("SOBROU"), {sobrou}},
      {7, "<>", "SOBROU", "WHERE NVL(SITUACAO,'') <> :pParametro", QStringLiteral("SOBROU"), {faltou}},
      {3, ">", "19", "WHERE PESO_TRANSFERIDO > :pParametro", 19.0, {sobrou}},
      {3, "<=", "19,8", "WHERE PESO_TRANSFERIDO <= :pParametro", 19.8, {sobrou}},
      {6, "=", "24", "WHERE PESO_LIDO = :pParametro", 24.0, {faltou}},
      {0, "=", "10205", "WHERE TO_NUMBER(CODIGO_PRODUTO) = :pParametro", 10205.0, {faltou}},
      {0, ">=", "10101", "WHERE TO_NUMBER(CODIGO_PRODUTO) >= :pParametro", 10101.0, {sobrou, faltou}},
      {3, "Contendo", "19.8", "WHERE NVL(PESO_TRANSFERIDO,'') LIKE '%' || :pParametro || '%' ESCAPE '\\'",
       QStringLiteral("19.8"), {sobrou}},
  };
  // All cases run on one open form, so each search also has to replace the filter left by the one
  // before.
  Mostra(131, 0, [&](TF_Recepcao_Produto_Inconsistencias& h) {
    TQuery& q = *h.Q_HistoricoRecepcaoProduto;
    for (const Caso& c : casos) {
      SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(h.cmbCampo->Items().value(c.campo), QString::fromLatin1(c.operador),
                                                      QString::fromUtf8(c.texto))
                       .toStdString());
      h.cmbCampo->SetItemIndex(c.campo);
      h.cmbOperador->SetItemIndex(int(h.cmbOperador->Items().indexOf(QString::fromLatin1(c.operador))));
      h.edtPesquisa->SetText(QString::fromUtf8(c.texto));
      ASSERT_TRUE(ui::UserClick(h.B_Pesquisa));
      const QStringList linhas = q.SQL.Lines();
      const int marca = int(linhas.indexOf(QStringLiteral("/*XXX*/")));
      // A marker that is not found gives -1, and the checks below would then read the statement
      // from its first line.
      ASSERT_GE(marca, 0);
      if (c.filtro) {
        EXPECT_EQ(linhas.value(marca + 1), QString::fromUtf8(c.filtro));
        // The closing marker straight after the filter shows there is exactly one filter line and
        // that none piled up from earlier searches.
        EXPECT_EQ(linhas.value(marca + 2), QStringLiteral("/*YYY*/"));
        EXPECT_EQ(q.ParamByName(QStringLiteral("pParametro")).Value(), c.valor);
      } else {
        EXPECT_EQ(linhas.value(marca + 1), QStringLiteral("/*YYY*/"));
      }
      QStringList caixas;
      for (int r = 0; r < q.RecordCount(); ++r)
        caixas << q.DisplayTextAt(r, q.FieldByName(QStringLiteral("NUMERO_CAIXA_TRANSFERIDO"))->Index()) + u'|' +
                      q.DisplayTextAt(r, q.FieldByName(QStringLiteral("NUMERO_CAIXA_LIDO"))->Index());
      EXPECT_EQ(caixas, c.caixas);
    }

    // A number field with a text that is no number: the conversion error,
    // and the list as it was.
    const QStringList antes = q.SQL.Lines();
    h.cmbCampo->SetItemIndex(3);
    // Operator 3 is "=", which on a weight field needs a number. With "Contendo" the same text
    // would be bound as it is and raise no error.
    h.cmbOperador->SetItemIndex(3);
    h.edtPesquisa->SetText(QStringLiteral("19 kg"));
    script->ExpectForm(QStringLiteral("TF_Erro"), mrOk);
    ASSERT_TRUE(ui::UserClick(h.B_Pesquisa));
    EXPECT_EQ(q.SQL.Lines(), antes);
    // The single row is the result of the last case above, still shown because the failed search
    // did not touch the query.
    EXPECT_EQ(q.RecordCount(), 1);
    // The message quotes "19 KG" although "19 kg" was typed: the text is upper-cased before it is
    // converted.
    EXPECT_TRUE(F_Erro->sMensagemTecnica.contains(QStringLiteral("19 KG"))) << F_Erro->sMensagemTecnica.toStdString();
  });
}

// The steps share one form and build on each other's marks and on the forced failure, so moving or
// removing one changes what the later ones start from.
TEST_F(HistoryFormTest, MarksJustificationAndItsUndoing) {
  Mostra(134, 1, [&](TF_Recepcao_Produto_Inconsistencias& h) {
    TcxGridDBBandedTableView* g = h.cxGrid1DBBandedTableView1;
    TQuery& q = *h.Q_HistoricoRecepcaoProduto;
    g->FullExpand();
    const std::vector<int> linhas = g->DataRows();
    // The steps below address rows 0 to 2 directly, so the test stops here if the history has
    // another number of them.
    ASSERT_EQ(linhas.size(), 3u);
    // Marks by clicking their cells (the mark is column 0), then inverted.
    g->ClickCell(0, 0);
    g->ClickCell(2, 0);
    EXPECT_EQ(Marcas(h), (QStringList{"1", "0", "1"}));
    EXPECT_FALSE(q.UpdatesPending()) << "the mark is the form's own";
    ASSERT_TRUE(ui::UserClick(h.b_InverterSelecao));
    EXPECT_EQ(Marcas(h), (QStringList{"0", "1", "0"}));
    ASSERT_TRUE(ui::UserClick(h.b_SelecionarTodos));
    EXPECT_EQ(Marcas(h), (QStringList{"1", "1", "1"}));
    ASSERT_TRUE(ui::UserClick(h.b_DesmarcarTodos));
    EXPECT_EQ(Marcas(h), (QStringList{"0", "0", "0"}));

    // Justifying with nothing marked calls nothing (the routine would fail).
    erp.db->SetRoutineFailure(kJustificar, QStringLiteral("não devia ser chamada"));
    // The dialog comes before the check for marks: the text is typed and confirmed first, and only
    // then does the message say that nothing is marked.
    script->ExpectForm<TF_Recepcao_Produto_Justificar>([](TF_Recepcao_Produto_Justificar& j) {
      EXPECT_EQ(j.Caption(), QStringLiteral("Justificar"));
      EXPECT_EQ(j.Memo1->Text(), QString());
      EXPECT_EQ(j.Memo1->MaxLength(), 200);
      j.Memo1->SetText(QStringLiteral("Sem marca"));
      ui::UserClick(j.SpeedButton2);
    });
    script->ExpectMessage(mrOk)
        .Text(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) caixa(s) que deseja justificar."))
        .Icon(ui::MsgIcon::Error);
    ASSERT_TRUE(ui::UserClick(h.SpeedButton4));
    EXPECT_EQ(h.ActiveControl(), g);

    // A failing justification: the exception dialog, nothing changed.
    g->ClickCell(1, 0);
    // The failure set for the previous step is still in force. This time row 1 is marked, so
    // confirming reaches the routine and brings up its error.
    script->ExpectForm<TF_Recepcao_Produto_Justificar>([](TF_Recepcao_Produto_Justificar& j) {
      EXPECT_EQ(j.Memo1->Text(), QString()) << "emptied at every showing";
      j.Memo1->SetText(QStringLiteral("Lote devolvido sem etiqueta"));
      ui::UserClick(j.SpeedButton2);
    });
    script->ExpectForm(QStringLiteral("TF_Erro"), mrOk);
    ASSERT_TRUE(ui::UserClick(h.SpeedButton4));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE JUSTIFICADO = 1")),
              QStringList{"0"});
    EXPECT_EQ(Marcas(h), (QStringList{"0", "1", "0"})) << "the list as it was";

    // Justified: only the marked row, with the text and the server's day.
    erp.db->SetRoutineFailure(kJustificar, QString());
    // Nothing is clicked in the grid before this second try: it justifies row 1 through the mark
    // that outlived the failure.
    script->ExpectForm<TF_Recepcao_Produto_Justificar>([](TF_Recepcao_Produto_Justificar& j) {
      j.Memo1->SetText(QStringLiteral("Lote devolvido sem etiqueta"));
      SalvaFigura(&j, QStringLiteral("TF_Recepcao_Produto_Justificar"));
      ui::UserClick(j.SpeedButton2);
    });
    script->ExpectMessage(mrOk).Text(QStringLiteral("Processamento concluído !"));
    ASSERT_TRUE(ui::UserClick(h.SpeedButton4));
    EXPECT_EQ(Coluna(h, "JUSTIFICATIVA"), (QStringList{"", "Lote devolvido sem etiqueta", ""}));
    EXPECT_EQ(Coluna(h, "DATA_JUSTIFICATIVA").value(1).left(10), QStringLiteral("15/03/2024"));
    EXPECT_EQ(Marcas(h), (QStringList{"0", "0", "0"})) << "read again";
    EXPECT_TRUE(h.B_Desfazer->Enabled());
    // Three rows less the one just justified leaves 2.
    EXPECT_EQ(lista->Q_VerificaJustificativa->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger(), 2)
        << "the list form's count read again";

    // The justified row is grey, the others are not; its mark stays fixed.
    q.First();
    // The cursor was put on the first row because a selected row is drawn white on its own colour,
    // as checked below, which would hide the grey of row 1.
    EXPECT_EQ(g->CellStyle(1, 3).FontColor, clGray);
    EXPECT_NE(g->CellStyle(2, 3).FontColor, clGray);
    g->ClickCell(1, 0);
    EXPECT_EQ(Marcas(h), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(g->CellStyle(1, 3).Color, TColor(6956042)) << "the selected row";
    EXPECT_EQ(g->CellStyle(1, 3).FontColor, clWhite);
    // An unjustified row still takes a mark, so the refusal above belongs to the justified row and
    // not to the grid as a whole.
    g->ClickCell(2, 0);
    EXPECT_EQ(Marcas(h), (QStringList{"0", "0", "1"}));

    // Undone at once, without a question.
    ASSERT_TRUE(ui::UserClick(h.B_Desfazer));
    // Row 2 was the one marked and last clicked, yet it is row 1's justification that is gone: the
    // undo does not go by the mark. All three rows must again have no text and no date.
    EXPECT_EQ(Linhas(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 134 "
                                    "AND JUSTIFICADO = 0 AND JUSTIFICATIVA IS NULL AND DATA_JUSTIFICATIVA IS NULL")),
              QStringList{"3"});
    EXPECT_FALSE(h.B_Desfazer->Enabled());
    EXPECT_NE(g->CellStyle(1, 3).FontColor, clGray);
  });
}

}  // namespace

namespace {

// Two lists open in one host: the history opened from the first list is its
// reception's, not that of the list the entry point opened last.
TEST_F(HistoryFormTest, TheHistoryOfTheFirstOfTwoListsIsItsReceptions) {
  // Opened before the second list, so that Mostra finds `lista` already set and uses it instead of
  // opening another.
  AbreLista(0);
  receptiontest::SegundaLista segunda;
  ASSERT_TRUE(segunda.form);
  ASSERT_TRUE(segunda.form->MainTable->Locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 101));
  int linhas = 0;
  // The count is copied out because the form is gone once Mostra returns.
  Mostra(131, 0, [&](TF_Recepcao_Produto_Inconsistencias& h) { linhas = h.Q_HistoricoRecepcaoProduto->RecordCount(); });
  ASSERT_NE(lista.data(), segunda.form.data());
  EXPECT_GT(linhas, 0) << "reception 131's history, not 101's (none)";
  // The form must show all of reception 131's rows and no others, so its count has to equal the
  // table's.
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.HISTORICO_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 131"))
                .AsInteger(),
            linhas);
}

}  // namespace
