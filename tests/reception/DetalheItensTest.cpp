// The reception detail form's hand entry in the weighing panel, on the
// reception plant: the product entry as one table of cases (what each refusal
// says, what the panel then holds, whether the label layout and hook-rack
// count were refreshed), a traced reception's map and its F3 search, the
// box-number search by the header's document with its values bound, the
// typed box number with its log and expected box, the farmer lookup, the
// item grids and the warehouse and destination switches.

#include "framework/C_PesquisaGlobal5.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

class DetalheItensTest : public ReceptionTest {
 protected:
  void CarregaDados() override {
    ReceptionTest::CarregaDados();
    for (const char* sql : {
             "INSERT INTO KESTO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'CARNES BOVINAS')",
             "INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'CORTES RESFRIADOS')",
             "INSERT INTO KESTO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (2, 1, 'OUTRA FAMÍLIA')",
             "INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (10101, 'PICANHA', 1, 1)",
             "INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (10330, 'RABADA')",
             "INSERT INTO KESTO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (10340, 'MOCOTÓ')",
             "INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, CARNE_COM_OSSO) VALUES (1, 'DESOSSADOS', 'E', 0)",
             "INSERT INTO KESTO_VEN.LINHA (SEQUENCIAL_LINHA, DESCRICAO, ORIGEM, CARNE_COM_OSSO) VALUES (2, 'COM OSSO', 'E', 1)",
             "UPDATE KESTO_VEN.PRODUTO SET PESO_BRUTO = 20, SEQUENCIAL_LINHA = 1 WHERE SEQUENCIAL_PRODUTO = 101",
             "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, TARA_PRODUCAO,"
             " TARA_CARRETILHA, PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO) VALUES (106, '20401', 'HAMBÚRGUER', 10.08, 0.42, 0.1, 1, 'A')",
             "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, FORMA_MOVIMENTACAO)"
             " VALUES (160, '10160', 'FRALDINHA RFID', 'R')",
             "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL)"
             " VALUES (170, '10330', 'RABADA BLOQUEADA', '10330')",
             "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL)"
             " VALUES (171, '10340', 'MOCOTÓ LIBERADO', '10340')",
             "INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, UTILIZA_GANCHEIRA,"
             " QUANTIDADE_CAIXA_PALLET) VALUES (180, '10250', 'COSTELA COM OSSO', 2, 1, 8)",
             // Blocked, released, blocked again; and the other way round.
             "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
             " VALUES (1, 10330, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')",
             "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
             " VALUES (2, 10330, TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'L')",
             "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
             " VALUES (3, 10330, TO_DATE('14/03/2024', 'DD/MM/YYYY'), 'B')",
             "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
             " VALUES (4, 10340, TO_DATE('14/03/2024', 'DD/MM/YYYY'), 'L')",
             "INSERT INTO KESTO_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, DATA, TIPO)"
             " VALUES (5, 10340, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'B')",
             // The box label layout, so that its edit shows when the layout was refreshed.
             "INSERT INTO KESTO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, CODIGO_EMPRESA, DESCRICAO, ATIVO) VALUES (1, 1, 'CAIXA 100 X 150', 1)",
             "UPDATE KESTO_VEN.PARAMETROS SET ID_LAYOUT_TESTEIRA_RECEPCAO = 1",
             // An open purchase; the traced reception 106 maps the picanha only.
             "INSERT INTO KESTO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, SERIE, DATA_RECEPCAO,"
             " TIPO_RECEPCAO, FORMA_ENTRADA, NUMERO_NOTA_ENTRADA, TIPO_DOCUMENTO, CODIGO_ALMOXARIFADO, IMPRESSO, ORIGEM,"
             " ID_DESTINO_RECEPCAO_PRODUTO) VALUES (150, 1, 1002, '1', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'C', 'B', 3003, 'N', 1,"
             " 0, 'M', 1)",
             "INSERT INTO KESTO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
             " SEQUENCIA_ABATE, BANDA, DATA_ABATE) VALUES (1, 106, 101, 12, 1, TO_DATE('14/03/2024', 'DD/MM/YYYY'))",
         })
      Exec(QString::fromUtf8(sql));
  }
  // The entry form of the header and its radio (outside stock-control
  // version 2, which refuses "Manual"; typed weights already allowed by a
  // login on the list, so "Manual" asks for none).
  void Forma(TF_Recepcao_Produto_Detalhe& d, const char* forma) {
    lista->VERSAO_CONTROLE_ESTOQUE = 1;
    lista->vLoginConectou = true;
    if (Cabecalho().State() == TDataSetState::dsBrowse) Cabecalho().Edit();
    Campo("Forma Entrada")->SetAsString(QLatin1String(forma));
    d.rgFormaEntrada->SetValue(QLatin1String(forma));
  }
};

// The product entry on an open purchase, one case a row: the entry form, the
// hook-rack switches, what is typed, the box that answers, and what the
// panel then holds. "layout" says whether the label layout was refreshed
// (the layout edit shows the box layout again) and with it the hook-rack count.
TEST_F(DetalheItensTest, TheProductEntry) {
  enum class Caixa { Nenhuma, Padrao, Aviso, Erro };
  struct Caso {
    const char* nome;
    const char* forma;
    int arredonda;  // vArredondaPesoGancheira
    bool gancheira;
    const char* digitado;
    Caixa caixa;
    const char* mensagem;
    int tamanho;
    bool aborta;
    bool layout;
    const char* produto;  // the product label
    double pesoMinimo;
    double sequencial;
    int decimais;
    const char* peso;  // the weight and tare edits
    const char* tara;
    int contagem;      // the hook-rack count
  };
  const char* padrao = "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no "
                       "Cadastro do Produto!";
  const char* rfid = "Este produto tem a forma de movimentação configurada para utilizar RFID, \r\nporém o terminal não está "
                     "parametrizado para uso de Leitor RFID. Verifique!";
  const char* bloqueado = "Não é possível realizar esta operação com um material bloqueado !";
  const Caso casos[] = {
      {"a product", "B", 0, false, "10101", Caixa::Nenhuma, nullptr, 0, false, true, "PICANHA BOVINA RESFRIADA", 3, 101, 3,
       "7", "0", 1},
      {"standard weight: not a standard product", "P", 0, false, "10101", Caixa::Aviso, padrao, 0, false, false, "", 0, 0, 3,
       "0", "0", 5},
      {"standard weight: its net weight and tares", "P", 0, false, "20401", Caixa::Nenhuma, nullptr, 0, false, true,
       "HAMBÚRGUER", 0, 106, 3, "10,08", "0,52", 1},
      {"an unknown code still refreshes layout and count", "B", 0, false, "99999", Caixa::Padrao, "Produto não encontrado!", 24,
       false, true, "", 0, 0, 3, "7", "0", 1},
      {"letters and quotes are a code that is not found", "B", 0, false, "10101' OR '1'='1", Caixa::Padrao,
       "Produto não encontrado!", 24, false, true, "", 0, 0, 3, "7", "0", 1},
      {"an RFID product on a station without antenna", "B", 0, false, "10160", Caixa::Aviso, rfid, 0, false, false,
       "FRALDINHA RFID", 0, 160, 3, "0", "0", 5},
      {"a blocked material", "B", 0, false, "10330", Caixa::Erro, bloqueado, 0, true, true, "", 0, 0, 3, "", "", 1},
      {"a material released after its block", "B", 0, false, "10340", Caixa::Nenhuma, nullptr, 0, false, true,
       "MOCOTÓ LIBERADO", 0, 171, 3, "7", "0", 1},
      {"bone-in line with rounding: 1 decimal", "B", 1, false, "10250", Caixa::Nenhuma, nullptr, 0, false, true,
       "COSTELA COM OSSO", 0, 180, 1, "7", "0", 1},
      {"bone-in line without rounding: 3 decimals", "B", 0, false, "10250", Caixa::Nenhuma, nullptr, 0, false, true,
       "COSTELA COM OSSO", 0, 180, 3, "7", "0", 1},
      {"hook rack ticked with rounding: 1 decimal and the rack's pieces", "B", 1, true, "10250", Caixa::Nenhuma, nullptr, 0,
       false, true, "COSTELA COM OSSO", 0, 180, 1, "7", "0", 8},
      {"hook rack ticked, boneless line: 1 decimal", "B", 1, true, "10101", Caixa::Nenhuma, nullptr, 0, false, true,
       "PICANHA BOVINA RESFRIADA", 3, 101, 1, "7", "0", 1},
      {"nothing typed", "B", 0, false, "", Caixa::Nenhuma, nullptr, 0, false, true, "", 0, 0, 3, "7", "0", 1},
      {"0", "B", 0, false, "0", Caixa::Nenhuma, nullptr, 0, false, true, "", 0, 0, 3, "7", "0", 1},
  };
  TF_Recepcao_Produto_Detalhe& d = Detalhe(150, 3);
  ASSERT_FALSE(d.terminal_utiliza_rfid);
  d.cbImprimeEtq->SetChecked(true);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Forma(d, c.forma);
    // What the panel held before: another product, a weight, a stale layout.
    d.vArredondaPesoGancheira = c.arredonda;
    d.cbGancheira->SetChecked(c.gancheira);
    d.lblProduto->SetCaption(QString());
    d.peso_minimo = 0;
    d.vSequencialProduto = 0;
    d.vDecimaisPeso = 3;
    d.edPeso->SetText(QStringLiteral("7"));
    d.edtTara->SetText(QStringLiteral("0"));
    d.edtLayoutEtiqueta->SetText(QString());
    d.SpinGancheira->SetValue(5);
    d.edProduto->SetText(QString::fromUtf8(c.digitado));
    switch (c.caixa) {
      case Caixa::Nenhuma:
        break;
      case Caixa::Padrao:
        EsperaMensagem(QString::fromUtf8(c.mensagem), c.tamanho);
        break;
      case Caixa::Aviso:
        script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.mensagem)).Icon(ui::MsgIcon::Warning);
        break;
      case Caixa::Erro:
        script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.mensagem)).Icon(ui::MsgIcon::Error);
        break;
    }
    bool abortou = false;
    try {
      d.edProdutoExit(d.edProduto);
    } catch (const EAbort&) {
      abortou = true;
    }
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(abortou, c.aborta);
    EXPECT_EQ(d.edtLayoutEtiqueta->Text(), c.layout ? QStringLiteral("1") : QString());
    EXPECT_EQ(d.lblProduto->Caption(), QString::fromUtf8(c.produto));
    EXPECT_DOUBLE_EQ(d.peso_minimo, c.pesoMinimo);
    EXPECT_EQ(d.vSequencialProduto, c.sequencial);
    EXPECT_EQ(d.vDecimaisPeso, c.decimais);
    EXPECT_EQ(d.edPeso->Text(), QString::fromUtf8(c.peso));
    EXPECT_EQ(d.edtTara->Text(), QString::fromUtf8(c.tara));
    EXPECT_EQ(d.SpinGancheira->Value(), c.contagem);
    if (c.aborta) EXPECT_TRUE(d.edProduto->Text().isEmpty());
  }
  // The product's material names its group and family.
  Forma(d, "B");
  d.edProduto->SetText(QStringLiteral("10101"));
  d.edProdutoExit(d.edProduto);
  EXPECT_EQ(d.lblGrupo->Caption(), QStringLiteral("CORTES RESFRIADOS"));
  EXPECT_EQ(d.lblFamilia->Caption(), QStringLiteral("CARNES BOVINAS"));
  EXPECT_EQ(d.codigoPesagemAntigo, 10101);
  Cabecalho().Cancel();
}

// A purchase refuses, outside the standard-weight entry, a product set up for
// automatic standard weight. The rule itself (ProdutoPesoPadraoAutomatico)
// belongs to the entry modes; a rule that does not answer for this product
// fails the test.
TEST_F(DetalheItensTest, APurchaseRefusesAnAutomaticStandardWeightProductOutsideItsEntry) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(150, 3);
  Forma(d, "B");
  ASSERT_TRUE(d.ProdutoPesoPadraoAutomatico(20401)) << "the standard-weight rule does not answer for 20401";
  d.edtLayoutEtiqueta->SetText(QString());
  d.edProduto->SetText(QStringLiteral("20401"));
  EsperaMensagem(QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com "
                                "uma forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto"),
                 16);
  d.edProdutoExit(d.edProduto);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(d.lblProduto->Caption().isEmpty());
  EXPECT_TRUE(d.edtLayoutEtiqueta->Text().isEmpty()) << "the entry stops";
  Cabecalho().Cancel();
}

// A traced reception takes only the products of its map, and F3 offers
// exactly those.
TEST_F(DetalheItensTest, ATracedReceptionTakesTheProductsOfItsMap) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(106, 4);
  d.edtLayoutEtiqueta->SetText(QString());
  d.edProduto->SetText(QStringLiteral("10205"));
  EsperaMensagem(QStringLiteral("Produto não existe no mapeamento de rastreabilidade!\r\rPressione <F3> para consultar os produtos "
                                "válidos."),
                 12);
  d.edProdutoExit(d.edProduto);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(d.lblProduto->Caption().isEmpty());
  EXPECT_TRUE(d.edtLayoutEtiqueta->Text().isEmpty()) << "the entry stops";

  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
    EXPECT_EQ(p.Query->RecordCount(), 1);
    EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Código"))->AsString(), QStringLiteral("10101"));
    p.SetModalResult(mrOk);
  });
  Word f3 = VK_F3;
  d.edProdutoKeyDown(d.edProduto, f3, {});
  EXPECT_EQ(f3, 0);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.edProduto->Text(), QStringLiteral("10101"));
  EXPECT_EQ(d.lblProduto->Caption(), QStringLiteral("PICANHA BOVINA RESFRIADA")) << "the exit ran";

  // Outside a traced reception the search offers every product.
  Detalhe(150, 3);
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
    EXPECT_EQ(p.Query->RecordCount(), Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO_VEN.PRODUTO")).AsInteger());
    p.SetModalResult(mrCancel);
  });
  detalhe->edProduto->SetText(QString());
  detalhe->B_ProdutoClick(detalhe->B_Produto);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_TRUE(detalhe->edProduto->Text().isEmpty()) << "a cancelled search changes nothing";
}

// The box-number search lists the expected boxes of the header's document
// that no box has taken, the header's values bound: it needs the shipping
// list or the export order first, and a value with a quote stays a value.
TEST_F(DetalheItensTest, TheBoxNumberSearchFollowsTheHeadersDocument) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  Cabecalho().Edit();
  // The box found confirms its weighing; what that records is the weighing's.
  d.B_Pesagem->OnClick = [](TObject*) {};
  struct Caso {
    const char* nome;
    const char* documento;
    const char* campo;
    const char* valor;
    const char* mensagem;  // a refusal before the search
    int linhas;            // the expected boxes the search lists (-1: no search)
  };
  const Caso casos[] = {
      {"shipping list", "R", "NUMERO_ROMANEIO", "5002", nullptr, 1},
      {"a shipping list whose boxes are all in", "R", "NUMERO_ROMANEIO", "5003", nullptr, 0},
      {"no shipping list", "R", "NUMERO_ROMANEIO", "", "Informe o Romaneio antes!", -1},
      {"a shipping list with a quote", "R", "NUMERO_ROMANEIO", "5002' OR '1'='1", nullptr, 0},
      {"no export order", "P", "SEQUENCIAL_PEDIDO_EXPORTACAO", "", "Informe o Pedido Exportação antes!", -1},
      {"entry invoice and series", "N", "Série", "1", nullptr, 1},
      {"a series with a quote", "N", "Série", "1' OR '1", nullptr, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Campo("TIPO_DOCUMENTO")->SetAsString(QLatin1String(c.documento));
    Campo("Número Nota Entrada")->SetAsInteger(12003);
    Campo(c.campo)->SetAsString(QString::fromUtf8(c.valor));
    if (c.mensagem) EsperaMensagem(QString::fromUtf8(c.mensagem), 22);
    if (c.linhas >= 0)
      script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
        EXPECT_EQ(p.Query->RecordCount(), c.linhas);
        if (c.linhas > 0) EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Caixa"))->AsString(), QStringLiteral("00050021001"));
        EXPECT_FALSE(p.Query->SQL.Text().contains(QStringLiteral("OR '1"))) << "the value is bound, not pasted";
        p.SetModalResult(mrCancel);
      });
    d.edtNumeroCaixa->SetText(QString());
    d.btnNumeroCaixaClick(d.btnNumeroCaixa);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_TRUE(d.edtNumeroCaixa->Text().isEmpty());
  }
  // A chosen box goes into the edit and is read as typed: in "Manual" its
  // expected box fills the panel.
  Campo("TIPO_DOCUMENTO")->SetAsString(QStringLiteral("R"));
  Campo("NUMERO_ROMANEIO")->SetAsString(QStringLiteral("5002"));
  Forma(d, "M");
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) { p.SetModalResult(mrOk); });
  Word f3 = VK_F3;
  d.edtNumeroCaixaKeyDown(d.edtNumeroCaixa, f3, {});
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.edtNumeroCaixa->Text(), QStringLiteral("00050021001"));
  EXPECT_EQ(d.edProduto->Text(), QStringLiteral("10101"));
  EXPECT_FALSE(d.edProduto->Enabled());
  Cabecalho().Cancel();
}

// A typed box number: logged when the parameters ask for it (the text as
// typed), checked against the header's document, and in "Manual" with the
// weight taken from its expected box, confirmed at once; a blank one gives
// the panel back.
TEST_F(DetalheItensTest, ATypedBoxNumberIsLoggedCheckedAndConfirmed) {
  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET ATIVA_CONTROLE_LOG_ETIQUETA = 1"));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  int confirmacoes = 0;
  d.B_Pesagem->OnClick = [&](TObject*) { ++confirmacoes; };
  d.B_Pesagem->SetEnabled(true);
  struct Caso {
    const char* forma;
    const char* caixa;
    const char* mensagem;
    int confirmacoes;
  };
  const Caso casos[] = {
      {"L", "00050021001", nullptr, 0},  // the weight edit stays enabled: nothing to confirm
      {"M", "0005'--", "Atenção!\rEtiqueta não encontrada!", 0},
      {"M", "00050022001", "Atenção!\rEsta etiqueta ja foi recepcionada!", 0},
      {"M", "00050021001", nullptr, 1},
  };
  int logs = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caixa);
    Forma(d, c.forma);
    for (TControl* e : std::initializer_list<TControl*>{d.edProduto, d.edPeso, d.edPecas, d.B_Produto}) e->SetEnabled(true);
    confirmacoes = 0;
    d.edtNumeroCaixa->SetText(QString::fromUtf8(c.caixa));
    if (c.mensagem) EsperaMensagem(QString::fromUtf8(c.mensagem), 28);
    d.edtNumeroCaixaExit(d.edtNumeroCaixa);
    EXPECT_EQ(script->PendingExpectations(), 0);
    EXPECT_EQ(confirmacoes, c.confirmacoes);
    ++logs;
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA WHERE CHAVE = '101' AND PROCESSO = 'RECEPCAO'"
                                   " AND TERMINAL = '%1'")
                        .arg(d.nomeTerminal))
                  .AsInteger(),
              logs);
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA WHERE CODBAR = '0005''--'")).AsInteger(), 1);
  EXPECT_EQ(d.edPeso->Text(), QStringLiteral("20,1"));

  // A blank box number: nothing logged, labels cleared, the edits free.
  d.lblGrupo->SetCaption(QStringLiteral("X"));
  d.edtNumeroCaixa->SetText(QStringLiteral("  "));
  d.edtNumeroCaixaExit(d.edtNumeroCaixa);
  EXPECT_TRUE(d.lblProduto->Caption().isEmpty());
  EXPECT_TRUE(d.lblGrupo->Caption().isEmpty());
  EXPECT_TRUE(d.edProduto->Enabled());
  EXPECT_TRUE(d.B_Produto->Enabled());
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KESTO.LOG_LEITURA_ETIQUETA")).AsInteger(), logs);
  Cabecalho().Cancel();
}

// The farmer: a known one fills name and id, an inactive one is refused, an
// unknown code changes nothing; its search lists the farmers and F3 opens it.
TEST_F(DetalheItensTest, TheFarmerLookup) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  Cabecalho().Edit();
  Campo("CODIGO_PECUARISTA")->SetAsInteger(1007);
  d.dbPecuaristaExit(d.dbPecuarista);
  EXPECT_EQ(Campo("Nome Pecuarista")->AsString(), QStringLiteral("João Pecuarista"));
  EXPECT_EQ(Campo("ID_PECUARISTA")->AsInteger(), 1);

  Campo("CODIGO_PECUARISTA")->SetAsInteger(1004);
  script->ExpectMessage(mrOk)
      .Text(QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "))
      .Icon(ui::MsgIcon::Error);
  EXPECT_THROW(d.dbPecuaristaExit(d.dbPecuarista), EAbort);
  EXPECT_EQ(script->PendingExpectations(), 0);

  Campo("CODIGO_PECUARISTA")->SetAsInteger(9999);
  Campo("ID_PECUARISTA")->SetAsInteger(1);
  d.dbPecuaristaExit(d.dbPecuarista);
  EXPECT_EQ(Campo("ID_PECUARISTA")->AsInteger(), 1);

  d.btnPecuarista->SetEnabled(true);
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
    EXPECT_EQ(p.Query->RecordCount(), 2);
    EXPECT_TRUE(p.Query->Locate(QStringLiteral("Código"), 1007));
    p.SetModalResult(mrOk);
  });
  Word f3 = VK_F3;
  d.dbPecuaristaKeyDown(d.dbPecuarista, f3, {});
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(Campo("CODIGO_PECUARISTA")->AsInteger(), 1007);
  EXPECT_EQ(Campo("Nome Pecuarista")->AsString(), QStringLiteral("João Pecuarista"));
  // A disabled button opens nothing.
  d.btnPecuarista->SetEnabled(false);
  f3 = VK_F3;
  d.dbPecuaristaKeyDown(d.dbPecuarista, f3, {});
  d.btnPecuaristaClick(d.btnPecuarista);
  EXPECT_EQ(script->PendingExpectations(), 0);
  Cabecalho().Cancel();
}

// The products grid: its formats, and the reception date editable only while
// the header has no box.
TEST_F(DetalheItensTest, TheProductsGridAndTheReceptionDate) {
  for (const char* caixa : {"(1501, 150, 101, '00015001001', 2, 21.5)", "(1502, 150, 101, '00015002001', 3, 19.25)",
                            "(1503, 150, 103, '00015003001', 1, 1025)", "(1504, 150, 103, '00015004001', 4, 24.5)"})
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                        " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO) VALUES ") +
         QLatin1String(caixa));
  TF_Recepcao_Produto_Detalhe& d = Detalhe(150, 3);
  SalvaFigura(&d, QStringLiteral("detalhe_itens_grade"));
  TQuery& q = *d.Q_Item_Recepcao_Produto;
  ASSERT_TRUE(q.Active());
  EXPECT_FALSE(d.AdrockDBDateTimeEdit1->Enabled());
  ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 101));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO"))->DisplayText(), QStringLiteral("40,750"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_ITEM"))->DisplayText(), QStringLiteral("8,150"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("PESO_TOTAL"))->DisplayText(), QStringLiteral("1090,250"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE_PC"))->DisplayText(), QStringLiteral("5"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("QUANTIDADE_CAIXA_TOTAL"))->DisplayText(), QStringLiteral("4"));

  Detalhe(101);
  EXPECT_TRUE(detalhe->Q_Item_Recepcao_Produto->IsEmpty());
  EXPECT_TRUE(detalhe->AdrockDBDateTimeEdit1->Enabled());
  // A box arrives from another station: the next refresh locks the date.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,"
                      " NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (5001, 101, 101, '00099999001', 1, 20)"));
  detalhe->AtualizaGridsItens();
  EXPECT_FALSE(detalhe->AdrockDBDateTimeEdit1->Enabled());
}

// The products grid's statement looks each summed row's product up by its
// key; it must read as the summed rows joined with the products read: the
// same columns, kinds, values and order, on a header whose boxes hold every
// edge a grid row can have.
TEST_F(DetalheItensTest, TheProductsGridReadsAsTheSumsJoinedWithTheProducts) {
  // The statement the grid read before: the sums joined with the products.
  const QString juncao = QStringLiteral(
      "SELECT G.*, SUM(G.PESO) OVER () PESO_TOTAL, SUM(G.QUANTIDADE_PC) OVER () QUANTIDADE_PC_TOTAL,"
      "       SUM(G.QUANTIDADE_CAIXA) OVER () QUANTIDADE_CAIXA_TOTAL"
      "  FROM (SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO PRODUTO,"
      "               P.DESCRICAO, D.DESCRICAO DESCRICAO_DESTINO, D.CODIGO_DESTINO, S.CODIGO_ALMOXARIFADO,"
      "               A.NOME NOME_ALMOXARIFADO, S.PESO, S.PESO / NULLIF(S.QUANTIDADE_PC, 0) PESO_ITEM,"
      "               S.QUANTIDADE_PC, S.QUANTIDADE_CAIXA"
      "          FROM (SELECT I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO,"
      "                       SUM(I.PESO) PESO, SUM(I.QUANTIDADE) QUANTIDADE_PC, COUNT(*) QUANTIDADE_CAIXA"
      "                  FROM KESTO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = :id_recepcao_produto"
      "                 GROUP BY I.SEQUENCIAL_PRODUTO, I.ID_DESTINO_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO) S"
      "          JOIN KESTO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO"
      "          LEFT JOIN KESTO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = S.ID_DESTINO_RECEPCAO_PRODUTO"
      "          LEFT JOIN KESTO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = S.CODIGO_ALMOXARIFADO) G"
      " ORDER BY G.CODIGO_PRODUTO, G.CODIGO_DESTINO, G.CODIGO_ALMOXARIFADO");
  // A product without a code (its row comes last) nor an invoicing description.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (191, 'SEM CÓDIGO')"));
  Exec(QStringLiteral("UPDATE KESTO_VEN.PRODUTO SET DESCRICAO_FATURAMENTO = 'PICANHA NF' WHERE SEQUENCIAL_PRODUTO = 101"));
  // Product, destination, warehouse, pieces, weight.
  const char* const caixas[][5] = {
      {"101", "1", "1", "2", "21.5"},
      {"101", "1", "1", "3", "19.255"},   // a third decimal, and an average of many digits
      {"101", "NULL", "1", "1", "10"},    // no destination
      {"101", "1", "NULL", "0", "5.1"},   // no warehouse, no pieces
      {"103", "99", "98", "0", "7.333"},  // a destination and a warehouse not in their tables; no pieces: no average
      {"103", "1", "1", "NULL", "NULL"},  // neither pieces nor weight
      {"103", "1", "1", "1", "0.001"},
      {"191", "1", "1", "3", "1"},
      {"999", "1", "1", "4", "40"},       // a product not in its table: no row, no share of the totals
      {"NULL", "1", "1", "1", "2"},       // no product: the same
  };
  int id = 1900;
  for (const auto& c : caixas)
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                        " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO)"
                        " VALUES (%1, 150, %2, '%1', %3, %4, %5, %6)")
             .arg(++id)
             .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3]), QLatin1String(c[4])));
  // Another header's box is no part of it.
  Exec(QStringLiteral("INSERT INTO KESTO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                      " SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (1999, 101, 101, '1999', 1, 50)"));
  auto le = [](const QString& sql) {
    TQuery q;
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("id_recepcao_produto")).SetValue(Variant(150));
    q.Open();
    QStringList out;
    for (int f = 0; f < q.FieldCount(); ++f) {
      const TField& campo = *q.Fields(f);
      out << QStringLiteral("%1 %2/%3/%4").arg(campo.FieldName()).arg(int(campo.DataType())).arg(campo.Size()).arg(campo.Precision());
    }
    for (int r = 0; r < q.RecordCount(); ++r) {
      QStringList linha;
      for (int f = 0; f < q.FieldCount(); ++f) {
        const Variant v = q.ValueAt(r, f);
        const QString texto = v.IsDecimal() ? v.DecimalText() : v.IsFloat() ? QString::number(v.AsDouble(), 'g', 17) : v.AsString();
        linha << QString::fromLatin1(Variant::TypeName(v.Type())) + u':' + texto;
      }
      out << linha.join(u'|');
    }
    return out.join(u'\n').toStdString();
  };
  const std::string esperado = le(juncao);
  // Its 15 columns' lines and the six rows of the header's products.
  EXPECT_EQ(std::count(esperado.begin(), esperado.end(), '\n'), 15 + 6 - 1) << esperado;
  EXPECT_EQ(le(TF_Recepcao_Produto_Detalhe::SqlItemRecepcaoProduto().join(u'\n')), esperado);
}

// Warehouse, destination and export order: a default warehouse locks its
// edit; an export header being edited locks all three; a traced header is
// left as it is.
TEST_F(DetalheItensTest, TheWarehouseAndDestinationSwitches) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  Cabecalho().Edit();
  Campo("Tipo Recepção")->SetAsString(QStringLiteral("X"));
  d.HabilitaAlmoxarifadoDestino();
  for (TControl* c : std::initializer_list<TControl*>{d.dbAlmoxarifado, d.B_Almoxarifado, d.dbDestino, d.b_Destino,
                                                      d.dbPedidoExportacao})
    EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
  Campo("Tipo Recepção")->SetAsString(QStringLiteral("R"));
  d.HabilitaAlmoxarifadoDestino();
  EXPECT_FALSE(d.dbDestino->Enabled()) << "a traced header keeps its state";
  Campo("Tipo Recepção")->SetAsString(QStringLiteral("E"));
  d.HabilitaAlmoxarifadoDestino();
  for (TControl* c : std::initializer_list<TControl*>{d.dbAlmoxarifado, d.B_Almoxarifado, d.dbDestino, d.b_Destino,
                                                      d.dbPedidoExportacao})
    EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
  Cabecalho().Cancel();

  Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = 1, ALMOXARIFADO_PADRAO_RECEPCAO = 1"));
  TF_Recepcao_Produto_Detalhe& p = Detalhe(101);
  p.HabilitaAlmoxarifadoDestino();
  EXPECT_TRUE(p.dbAlmoxarifado->ReadOnly());
  EXPECT_EQ(p.dbAlmoxarifado->Color(), clBtnFace);
  EXPECT_FALSE(p.B_Almoxarifado->Enabled());
}

// The material search offers the materials and hands the chosen one to the
// material edit.
TEST_F(DetalheItensTest, TheMaterialSearch) {
  TF_Recepcao_Produto_Detalhe& d = Detalhe(101);
  script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
    EXPECT_EQ(p.Query->RecordCount(), 3);
    EXPECT_TRUE(p.Query->Locate(QStringLiteral("Código"), 10340));
    p.SetModalResult(mrOk);
  });
  d.btnMaterialClick(d.btnMaterial);
  EXPECT_EQ(script->PendingExpectations(), 0);
  EXPECT_EQ(d.edMaterial->Text(), QStringLiteral("10340"));
}

}  // namespace
