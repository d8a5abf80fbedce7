// The host's certificate forms as the print routines rely on them: every
// field under its own name and kind, with its default, and both forms as a
// person sees them on the demo data.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/ui/Pictures.h"
#include "printing/PrintingFixture.h"
#include "support/test_support.h"

namespace {

// What a control or component holds by default, as one text.
QString Describe(QObject* o) {
  // qobject_cast also accepts derived classes, so the order of these tests matters: a class must
  // be asked for before any base it shares with a later branch, or the base's description is
  // returned.
  if (auto* e = qobject_cast<TNumEdit*>(o)) return QStringLiteral("%1 dec %2").arg(e->Value()).arg(e->Decimals());
  // The prefix makes the upper-case setting visible even when the edit is empty.
  if (auto* e = qobject_cast<TEdit*>(o))
    return e->CharCase() == TEditCharCase::ecUpperCase ? QStringLiteral("upper:") + e->Text() : e->Text();
  // 0 stands for a memo that does not wrap, whatever width it holds.
  if (auto* m = qobject_cast<TMemo*>(o)) return QStringLiteral("wrap %1").arg(m->WordWrap() ? m->WrapWidth() : 0);
  if (auto* c = qobject_cast<TCheckBox*>(o)) return c->Caption() + (c->Checked() ? QStringLiteral(" [x]") : QString());
  if (auto* r = qobject_cast<TRadioGroup*>(o)) return r->Items().join(u'|');
  if (auto* q = qobject_cast<TQuery*>(o)) return q->DatabaseName;
  if (auto* r = qobject_cast<TRDprint*>(o))
    return QStringLiteral("%1x%2 size %3")
        .arg(r->TamanhoQteLinhas)
        .arg(r->TamanhoQteColunas)
        .arg(int(r->FonteTamanhoPadrao));
  if (auto* d = qobject_cast<TDateEdit*>(o)) return d->IsEmpty() ? QStringLiteral("none") : QStringLiteral("date");
  if (auto* t = qobject_cast<TTimeEdit*>(o)) return QStringLiteral("%1 %2").arg(t->Time()).arg(t->displayFormat());
  if (auto* g = qobject_cast<TDBGrid*>(o))
    return (g->Options() & dgMultiSelect) ? QStringLiteral("multi") : QStringLiteral("single");
  // A kind without a branch gives an empty text, so a table row for it would check its name and
  // class but nothing about its default.
  return {};
}

// One expected object: its object name, its exact class name and the text Describe gives for it,
// in UTF-8.
struct Field {
  const char* name;
  const char* kind;
  const char* holds;
};

// The order form. A new control the routines look up by name needs a row here, with a "holds" text
// in Describe's format.
const Field kCertificado[] = {
    {"Q_Empresa", "TQuery", "Data_Base"},
    {"Q_Relatorio", "TQuery", "Data_Base"},
    {"Q_Pedidos", "TQuery", "Data_Base"},
    {"Q_Verifica_Imprime_Dados", "TQuery", "Data_Base"},
    {"Q_SIF", "TQuery", "Data_Base"},
    {"RDprint1", "TRDprint", "44x136 size 3"},
    {"RDprint2", "TRDprint", "50x92 size 1"},
    {"DBGrid2", "TDBGrid", "multi"},
    {"AdrockRadioGroup1", "TRadioGroup", "Guia de Trânsito|Certificado Sanitário|Certificado Adicional"},
    {"edSerie", "TEdit", ""},
    {"edGrau1", "TEdit", "0"},
    {"edGrau2", "TEdit", "GRAUS"},
    {"edVias", "TNumEdit", "3 dec 0"},
    {"edit_notas", "TEdit", ""},
    {"edit_consignatario", "TEdit", ""},
    {"edit_destino", "TEdit", ""},
    {"edit_remetente", "TEdit", ""},
    {"edit_embarcador", "TEdit", ""},
    {"CheckBox1", "TCheckBox", "Imprime Data de Validade"},
    {"AdrockDateTimeEdit3", "TTimeEdit", "0 HH:mm"},
    {"CheckBox2", "TCheckBox", "Com Desdobramento de Transferência"},
    {"edtPontoEmbarque", "TEdit", ""},
    {"edtMarca", "TEdit", ""},
    {"edtEstabelecimentoOrigem", "TEdit", ""},
    {"edtRemetente", "TEdit", ""},
    {"edtEmbarcador", "TEdit", ""},
    {"EdtSIF", "TEdit", ""},
    {"MemoObsComplementar", "TMemo", "wrap 0"},
    {"Memo1", "TMemo", "wrap 74"},
    {"edObsGeral", "TEdit", "upper:"},
    {"edit_data_emissao", "TDateEdit", "none"},
};

// The stand-alone form. The defaults that are not empty matter most, since its documents print
// them when nobody types over them.
const Field kAvulsa[] = {
    {"Q_Certificado_Avulsa", "TQuery", "Data_Base"},
    {"Q_Empresa", "TQuery", "Data_Base"},
    {"RDprint1", "TRDprint", "44x136 size 3"},
    {"Memo1", "TMemo", "wrap 0"},
    {"EditNotaFiscal", "TEdit", ""},
    {"EditSerie", "TEdit", "1"},
    {"EditGraus", "TEdit", "0"},
    {"EditUnidadeGraus", "TEdit", "GRAUS"},
    {"EditPontoEmbarque", "TEdit", ""},
    {"EditRemetente", "TEdit", ""},
    {"EditConsignatario", "TEdit", ""},
    {"EditEstabelecimentoOrigem", "TEdit", ""},
    {"EditEmbarcador", "TEdit", ""},
    {"EditMeioTransporte", "TEdit", "PLACA: "},
    {"EditDestino", "TEdit", ""},
    {"EditHoraLacre", "TEdit", "00:00:00"},
    {"EditNumeroLacre", "TEdit", ""},
    {"EditVias", "TEdit", "03"},
};

// Taking the array by reference keeps its length, so the loop covers the table without a separate
// count.
template <std::size_t N>
void CheckFields(TForm& form, const Field (&fields)[N]) {
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // The search goes through all levels of children, so it finds a control inside a panel and
    // also reveals a second object with the same name.
    const QList<QObject*> found = form.findChildren<QObject*>(QLatin1String(f.name));
    // Guards the found[0] below. A failure leaves only this function: the remaining fields are
    // skipped, but the test that called it goes on.
    ASSERT_EQ(found.size(), 1) << "one object of that name";
    // Compares the class's own name, so a subclass fails here although qobject_cast would accept
    // it.
    EXPECT_STREQ(found[0]->metaObject()->className(), f.kind);
    EXPECT_EQ(Describe(found[0]), QString::fromUtf8(f.holds));
  }
}

}  // namespace

TEST_F(PrintingTest, BothFormsHoldEveryFieldUnderItsNameAndKindWithItsDefault) {
  TF_CertificadoInspecao form;
  CheckFields(form, kCertificado);
  // The members are those very objects.
  EXPECT_EQ(form.findChild<TQuery*>("Q_Relatorio"), form.Q_Relatorio);
  // Pointers are compared: a member that referred to another object than the named one would let
  // code using the member and code using the name work on different controls.
  EXPECT_EQ(form.findChild<TNumEdit*>("edVias"), form.edVias);
  EXPECT_EQ(form.findChild<TMemo*>("MemoObsComplementar"), form.MemoObsComplementar);
  // -1 means no document kind is chosen until the host chooses one.
  EXPECT_EQ(form.AdrockRadioGroup1->ItemIndex(), -1);
  // The grid reads the orders through this data source; a break in either link would leave it
  // empty.
  EXPECT_EQ(form.DS_Pedidos->DataSet(), form.Q_Pedidos);
  EXPECT_EQ(form.DBGrid2->DataSource(), form.DS_Pedidos);
  EXPECT_TRUE(form.RDprint1->OnNewPage) << "the host's page handler is bound";
  // Only RDprint1 has a page handler from the host. A routine printing on RDprint2 starts without
  // one.
  EXPECT_FALSE(form.RDprint2->OnNewPage);
  // The document's state starts empty.
  EXPECT_FALSE(form.ImprimeDiversos);
  EXPECT_FALSE(form.DiversosVerificado);
  EXPECT_EQ(form.DeslocamentoColuna, 0);
  EXPECT_EQ(form.NumeroDocumento, 0);
  EXPECT_EQ(form.QuantidadeRegistros, 0);
  EXPECT_EQ(form.TotalPeso, 0);
  EXPECT_EQ(form.TotalPesoGuardado, 0);
  EXPECT_TRUE(form.PrimeiroConsignatario.isEmpty());

  TF_CertificadoInspecaoAvulsa avulsa;
  CheckFields(avulsa, kAvulsa);
  EXPECT_EQ(avulsa.DBGrid1->DataSource()->DataSet(), avulsa.Q_Certificado_Avulsa);
}

TEST_F(PrintingTest, TheGeneralObservationIsTypedInUpperCaseAndMemo1WrapsAt74) {
  TF_CertificadoInspecao form;
  form.edObsGeral->SetText(QStringLiteral("carga lacrada"));
  // The conversion also applies to text set from code, not only to typed keys.
  EXPECT_EQ(form.edObsGeral->Text(), QStringLiteral("CARGA LACRADA"));
  form.Memo1->SetText(QString(70, u'a') + QStringLiteral(" bbbbbbbbbb"));
  // The 81 characters exceed 74, so the line breaks at the blank after the 70 letters. That blank
  // stays at the end of the first line, which is 71 characters long.
  EXPECT_EQ(form.Memo1->Lines().List(), (QStringList{QString(70, u'a') + u' ', QStringLiteral("bbbbbbbbbb")}));
}

TEST_F(PrintingTest, PicturesOfBothFormsOnTheDemoData) {
  const QString dir = testsupport::ArtifactDir() + QStringLiteral("/printing");
  // Created first, because saving a picture needs the folder to exist.
  QDir().mkpath(dir);
  {
    // Each form lives in its own block, so the first is destroyed before the second is built.
    testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_brensol"));
    cf.SelectOrders(5003, {7004, 7005});
    auto& f = cf.Form();
    EXPECT_EQ(f.AdrockRadioGroup1->ItemIndex(), 1) << "a certificate's form starts on the certificate";
    EXPECT_EQ(f.DBGrid2->SelectedRows().Count(), 2);
    f.Memo1->SetText(QStringLiteral("PRODUTO INSPECIONADO E APROVADO."));
    f.Show();
    EXPECT_TRUE(SavePicture(&f, dir + QStringLiteral("/TF_CertificadoInspecao.png")));
  }
  {
    testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_guia_transito_avulso_kravenholt"));
    // Two typed items stand in for the host's data, enough to show rows in the grid.
    cf.FromItems({{QStringLiteral("CARNE BOVINA RESFRIADA - PICANHA"), 120.5, 6.0, QStringLiteral("CAIXA")},
                  {QStringLiteral("CARNE BOVINA CONGELADA - ACEM"), 250.25, 10.0, QStringLiteral("CAIXA")}});
    auto& f = cf.StandAloneForm();
    EXPECT_EQ(f.Q_Certificado_Avulsa->RecordCount(), 2);
    f.Show();
    EXPECT_TRUE(SavePicture(&f, dir + QStringLiteral("/TF_CertificadoInspecaoAvulsa.png")));
  }
}

// The test form the print routines' tests use: filled as the host fills it, a
// routine run on its report in memory, and what the routine left behind.
TEST_F(PrintingTest, TheTestFormRunsOneRoutineAndTellsWhatItLeftBehind) {
  testsupport::CertificateForm cf(erp, QStringLiteral("ex_impressao_certificado_sanitario_zelkora"));
  cf.FromHost(5003, {7004, 7005});
  // This lambda plays a print routine and touches everything CertificateRun reports: placements,
  // pages, the form's state, the memo and the database marks. The checks below follow the same
  // order.
  testsupport::CertificateRun run = cf.Run([](void* formVariable) {
    // A routine receives the address of the variable holding the form, not the form, so it
    // dereferences twice. The cast to a reference throws if the form is of another class.
    auto& f = dynamic_cast<TF_CertificadoInspecao&>(**static_cast<TForm**>(formVariable));
    f.RDprint1->ImpF(15, 4, clNone, rdTamanho12cpp, f.Q_Relatorio->FieldByName("DESCRICAO")->AsString());
    f.RDprint1->NovaPagina();
    f.RDprint1->ImpF(15, 4, clNone, rdTamanho12cpp, QStringLiteral("PAGINA 2"));
    // Moves to the last row, so the consignee saved next is that row's and not the first one's.
    f.Q_Relatorio->Last();
    f.ConsignatarioGuardado = f.Q_Relatorio->FieldByName("CONSIGNATARIO")->AsString();
    f.TotalPesoGuardado = 12.5;
    // Sets both the decision and its latch, which are expected to be true after the run.
    f.VerificaDiversos();
    f.Memo1->SetText(QStringLiteral("OBS"));
    // Writes a document number on one lot, as a printing routine does; the run must report exactly
    // this lot as marked.
    TQuery mark;
    mark.SQL.SetText(
        QStringLiteral("UPDATE KESTO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = 'G', NUMERO_DOCUMENTO = 5 "
                       "WHERE ID_ITEM_PEDIDO_LOTE = 700591"));
    mark.ExecSQL();
  });
  EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
  EXPECT_FALSE(run.aborted);
  EXPECT_TRUE(run.log.startsWith("geom lines=44 cols=136")) << run.log.toStdString();
  EXPECT_TRUE(run.log.contains("p1 l15 c4 f64 ok \"CORTES BOVINOS RESFRIADOS\"")) << run.log.toStdString();
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_TRUE(run.pages[1][14].startsWith("   PAGINA 2"));
  ASSERT_EQ(run.marks.size(), 1u);
  EXPECT_EQ(run.marks[0].caixa, "0003700591");
  EXPECT_EQ(run.marks[0].tipo, "G");
  EXPECT_EQ(run.marks[0].numero.AsInteger(), 5);
  EXPECT_EQ(run.keyList0, (std::vector<qint64>{7004, 7005}));
  EXPECT_EQ(run.consignatarioGuardado, "Supermercados Bom Preço Ltda");
  EXPECT_EQ(run.totalPesoGuardado, 12.5);
  EXPECT_TRUE(run.imprimeDiversos);
  EXPECT_TRUE(run.diversosVerificado);
  EXPECT_EQ(run.memo1, "OBS");

  // A routine that refuses: its message, and the report it left.
  run = cf.Run([](void*) { throw Exception(QStringLiteral("Não há produtos para imprimir!")); });
  EXPECT_EQ(run.error, QStringLiteral("Não há produtos para imprimir!"));
  EXPECT_EQ(run.pages.size(), 1u) << "a new report, nothing kept from the run before";
  // Abort ends a routine silently: the run is flagged as aborted and carries no message, unlike
  // the refusal above.
  run = cf.Run([](void*) { Abort(); });
  EXPECT_TRUE(run.aborted);
  EXPECT_TRUE(run.error.isEmpty());
}
