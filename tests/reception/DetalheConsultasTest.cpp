// The reception detail form's header lookups on the reception plant: every
// exit check as one table of cases (what is typed, the plant's rows, the
// message and what the header then holds), typed texts that are no numbers,
// and the searches offering only the rows their bound values select.

#include "framework/C_PesquisaGlobal5.h"
#include "tests/reception/ReceptionFixture.h"

namespace {

using receptiontest::ReceptionTest;

enum class Caixa { Nenhuma, Erro, Aviso, Padrao };

class DetalheConsultasTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (1, 'CÂMARA 1')"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
                        "ATIVO, ID_CAMARA) VALUES (2, 2, 'CÂMARA DE ESTOCAGEM', 1, 1)"));
    Exec(QStringLiteral("INSERT INTO KESTO_VEN.CATEGORIA_RECEPCAO_PRODUTO (ID_CATEGORIA_RECEPCAO_PRODUTO, CODIGO_CATEGORIA, "
                        "DESCRICAO, CLASSIFICAR_POR_FAIXA_PESO) VALUES (60, 6, 'MIÚDOS POR PESO', 1)"));
    Exec(QStringLiteral("INSERT INTO KESTO_PEC.PESAGEM (ID_PESAGEM, CODIGO_EMPRESA, PLACA, DATA_CRIACAO, CANCELADO) "
                        "VALUES (74, 1, 'QRV9Z99', TO_DATE('15/03/2024 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), 1)"));
    Exec(QStringLiteral("INSERT INTO KESTO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO) VALUES (2, 'INGLÊS')"));
    Exec(QStringLiteral("UPDATE KESTO_VEN.PARAMETROS SET SOLICITA_PLACA_RECEPCAO = 1 WHERE CODIGO_EMPRESA = 1"));
  }
};

TEST_F(DetalheConsultasTest, EveryExitCheck) {
  struct Caso {
    const char* nome;
    int camara;  // the station's PERMITE_ENDERECAR_CAMARA
    std::function<void(TF_Recepcao_Produto_Detalhe&)> digita;
    void (TF_Recepcao_Produto_Detalhe::*saida)(TObject*);
    Caixa caixa;
    const char* mensagem;
    bool aborta;
    const char* campo;
    const char* valor;  // the column afterwards, as text
  };
  auto campo = [this](const char* nome, const Variant& v) {
    return [this, nome, v](TF_Recepcao_Produto_Detalhe&) { Campo(nome)->SetValue(v); };
  };
  using D = TF_Recepcao_Produto_Detalhe;
  const Caso casos[] = {
      {"active entity", 0, campo("Código Entidade", 1005), &D::DBEdit1Exit, Caixa::Nenhuma, "", false, "Nome Entidade",
       "Frigorífico Teste Ltda - Filial"},
      {"inactive entity", 0, campo("Código Entidade", 1004), &D::DBEdit1Exit, Caixa::Erro,
       "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", true, "Nome Entidade",
       "Comercial Inativa Ltda"},
      {"inactive carrier", 0, campo("SEQUENCIAL_TRANSPORTADORA", 2), &D::DBEdit5Exit, Caixa::Erro,
       "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", true,
       "RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Inativos Ltda"},
      {"warehouse of another company", 0, campo("Código Almoxarifado", 11), &D::dbAlmoxarifadoExit, Caixa::Erro,
       "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", true, "Código Almoxarifado", ""},
      {"warehouse", 0, campo("Código Almoxarifado", 1), &D::dbAlmoxarifadoExit, Caixa::Nenhuma, "", false,
       "Descrição Almoxarifado", "CÂMARA DE RESFRIADOS - CORREDOR PRINCIPAL DA EXPEDIÇÃO NORTE"},
      {"destination without a cold room", 0, campo("CODIGO_DESTINO", 1), &D::dbDestinoExit, Caixa::Nenhuma, "", false,
       "ID_DESTINO_RECEPCAO_PRODUTO", "1"},
      {"cold-room station refuses a destination without one", 1, campo("CODIGO_DESTINO", 1), &D::dbDestinoExit, Caixa::Erro,
       "Destino Inválido !", true, "ID_DESTINO_RECEPCAO_PRODUTO", ""},
      {"cold-room station takes one with a cold room", 1, campo("CODIGO_DESTINO", 2), &D::dbDestinoExit, Caixa::Nenhuma, "",
       false, "DESCRICAO_DESTINO_RECEPCAO", "CÂMARA DE ESTOCAGEM"},
      {"a typed 0 as destination of a transfer", 0,
       [&](D& d) {
         Campo("CODIGO_DESTINO")->SetAsInteger(0);
         d.dbDestino->SetText(QStringLiteral("0"));
       },
       &D::dbDestinoExit, Caixa::Aviso, "Obrigatório informar um destino para recepcionar Matéria-Prima!", true,
       "ID_DESTINO_RECEPCAO_PRODUTO", ""},
      {"weight-band category", 0, campo("CODIGO_CATEGORIA", 6), &D::DBEditCategoriaExit, Caixa::Nenhuma, "", false,
       "DESCRICAO_CATEGORIA", "MIÚDOS POR PESO"},
      {"unknown category", 0, campo("CODIGO_CATEGORIA", 9), &D::DBEditCategoriaExit, Caixa::Padrao, "Categoria não localizada!",
       false, "DESCRICAO_CATEGORIA", ""},
      {"today's weighing", 0, campo("ID_PESAGEM", 71), &D::edtPesagemExit, Caixa::Nenhuma, "", false, "PLACA_VEICULO", "QRV1A23"},
      {"a weighing three days ago", 0, campo("ID_PESAGEM", 72), &D::edtPesagemExit, Caixa::Nenhuma, "", false, "PLACA_VEICULO",
       "QRV2B34"},
      {"a weighing four days ago", 0, campo("ID_PESAGEM", 73), &D::edtPesagemExit, Caixa::Erro,
       "ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique.", false, "PLACA_VEICULO", ""},
      {"a cancelled weighing", 0, campo("ID_PESAGEM", 74), &D::edtPesagemExit, Caixa::Erro,
       "ATENÇÃO! Pesagem Balanção informada foi Cancelada.", true, "ID_PESAGEM", ""},
      {"unknown origin plant", 0, campo("ID_DESTINO_ABATE", 99), &D::dbProcedenciaExit, Caixa::Erro,
       "Habilitação não cadastrada ou inativa!", true, "PROCEDENCIA", ""},
  };
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      d.permite_enderecar_camara = c.camara;
      c.digita(d);
      switch (c.caixa) {
        case Caixa::Nenhuma:
          break;
        case Caixa::Erro:
          script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.mensagem)).Icon(ui::MsgIcon::Error);
          break;
        case Caixa::Aviso:
          script->ExpectMessage(mrOk).Text(QString::fromUtf8(c.mensagem)).Icon(ui::MsgIcon::Warning);
          break;
        case Caixa::Padrao:
          script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QString::fromUtf8(c.mensagem));
          break;
      }
      bool abortou = false;
      try {
        (d.*c.saida)(&d);
      } catch (const EAbort&) {
        abortou = true;
      }
      EXPECT_EQ(abortou, c.aborta);
      EXPECT_EQ(script->PendingExpectations(), 0);
      EXPECT_EQ(Campo(c.campo)->AsString(), QString::fromUtf8(c.valor));
      // The next case starts with nothing typed and no edit holding the focus.
      for (const char* f : {"Código Entidade", "SEQUENCIAL_TRANSPORTADORA", "Código Almoxarifado", "CODIGO_DESTINO",
                            "CODIGO_CATEGORIA", "ID_PESAGEM", "ID_DESTINO_ABATE"})
        Campo(f)->Clear();
      d.SetActiveControl(nullptr);
    }
    // A weight-band category takes the product from the weight.
    Campo("CODIGO_CATEGORIA")->SetAsInteger(6);
    d.DBEditCategoriaExit(&d);
    EXPECT_FALSE(d.edProduto->Enabled());
    EXPECT_TRUE(d.edProduto->Text().isEmpty());
    ui::UserClick(d.B_Sair);
  });
  script->SetDefaultAnswer(mrNo);
  ui::UserClick(AbreLista()->B_Novo);
}

// Pasted texts that are no numbers find nothing: the not-found texts, never a
// conversion error of the database.
TEST_F(DetalheConsultasTest, PastedLettersAreNotFound) {
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    const struct {
      TEdit* edit;
      void (TF_Recepcao_Produto_Detalhe::*saida)(TObject*);
      const char* mensagem;
      TLabel* rotulo;
    } casos[] = {
        {d.edtLayoutEtiqueta, &TF_Recepcao_Produto_Detalhe::edtLayoutEtiquetaExit, "Layout Etiqueta informado não encontrado!",
         d.txtEtiqueta},
        {d.edtIdioma, &TF_Recepcao_Produto_Detalhe::edtIdiomaExit, "Idioma informado não encontrado!", d.lblDescIdioma},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(c.mensagem);
      c.edit->SetText(QStringLiteral("12A;--"));
      script->ExpectForm(QStringLiteral("TF_MensagemPadrao"), mrOk).Text(QString::fromUtf8(c.mensagem));
      EXPECT_NO_THROW((d.*c.saida)(&d));
      EXPECT_EQ(c.rotulo->Caption(), QString());
      c.edit->SetText(QString());
      (d.*c.saida)(&d);
      EXPECT_EQ(c.rotulo->Caption(), QStringLiteral("< Nenhum >"));
    }
    d.edtIdioma->SetText(QStringLiteral("2"));
    d.edtIdiomaExit(&d);
    EXPECT_EQ(d.lblDescIdioma->Caption(), QStringLiteral("INGLÊS"));
    // Letters in the shipping list and the export sales order: their warnings.
    d.dbRomaneio->SetText(QStringLiteral("ABC"));
    script->ExpectMessage(mrOk).Text(QStringLiteral("O documento(Romaneio ABC) informado não existe!"));
    d.dbRomaneioExit(&d);
    d.dbOvExportacao->SetText(QStringLiteral("X1"));
    script->ExpectMessage(mrOk).Text(QStringLiteral("Ordem Venda de Exportação não encontrada!"));
    d.dbOvExportacaoExit(&d);
    EXPECT_EQ(script->PendingExpectations(), 0);
    ui::UserClick(d.B_Sair);
  });
  script->SetDefaultAnswer(mrNo);
  ui::UserClick(AbreLista()->B_Novo);
}

// A purchase-order search for the header's supplier offers only its approved
// orders not written off; the chosen row fills year and number.
TEST_F(DetalheConsultasTest, ThePurchaseOrderSearchOffersTheSuppliersOpenApprovedOrders) {
  Exec(QStringLiteral("INSERT INTO KESTO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (15, 1002, 'Serra Azul')"));
  const char* ordens[] = {"2024, 1, 15, 'S', NULL", "2024, 2, 15, 'N', NULL", "2024, 3, 15, 'S', SYSDATE", "2024, 4, 16, 'S', NULL"};
  for (const char* o : ordens)
    Exec(QStringLiteral("INSERT INTO KESTO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR, APROVADO, "
                        "DATA_BAIXA) VALUES (%1)")
             .arg(QLatin1String(o)));
  script->ExpectForm<TF_Recepcao_Produto_Detalhe>([&](TF_Recepcao_Produto_Detalhe& d) {
    Campo("Código Entidade")->SetAsInteger(15);
    script->ExpectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
      EXPECT_EQ(p.Query->RecordCount(), 1);
      EXPECT_EQ(p.Query->FieldByName(QStringLiteral("Número"))->AsInteger(), 1);
      p.SetModalResult(mrOk);
    });
    d.B_OrdemCompraClick(&d);
    EXPECT_EQ(Campo("Ano Ordem Compra")->AsInteger(), 2024);
    EXPECT_EQ(Campo("Número Ordem Compra")->AsInteger(), 1);
    ui::UserClick(d.B_Sair);
  });
  script->SetDefaultAnswer(mrNo);
  ui::UserClick(AbreLista()->B_Novo);
}

}  // namespace
