/*
 * Builds the toolbar shared by the consult forms and supplies their search and title-click
 * handlers. The constructor adds the buttons after those of the base form and binds only the
 * search button, so a descendant has to give the details, print and chart buttons their actions.
 */
#include "framework/C_Consult_Form5.h"

#include "framework/ClausulasSQL.h"

TF_Consult_Form5::TF_Consult_Form5(QObject* owner) : TF_Single_Form5(owner) {
  SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  B_Sair->SetHint(QStringLiteral("Fechar a janela"));
  ToolButton1 = CriaDivisorBarra(ToolBar1, QStringLiteral("ToolButton1"));
  B_Localiza = CriaBotaoBarra(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                              QStringLiteral("Localiza um registro"));
  b_detalhe = CriaBotaoBarra(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                             QStringLiteral("Exibir detalhes do item selecionado"));
  b_imprime = CriaBotaoBarra(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                             QStringLiteral("Imprimir os dados da consulta"));
  b_grafico = CriaBotaoBarra(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                             QStringLiteral("Exibir o gráfico da consulta"));
  // Created for each consult form but hidden, so a form that has a chart must show it.
  b_grafico->Hide();
  PrintDialog1 = new TPrintDialog(this, QStringLiteral("PrintDialog1"));
  B_Localiza->OnClick = Bind(this, &TF_Consult_Form5::B_LocalizaClick);
}

// A descendant that overrides this should call it first, before it builds its search.
void TF_Consult_Form5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(TObject* Sender, TColumn* Column) {
  OrdenaPorTitulo(Sender, Column, TMarcaWhere::QuandoSemOrderBy);
}
