/*
 * Asks in which order the chart of accounts is printed and whether with a preview, and passes both
 * answers to PrintChartOfAccounts. The buttons are the window's only state and are read when OK is
 * pressed, so the last choice made counts.
 */
#include "masterdata/forms.h"
#include "masterdata/report.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using shell::TwipsRect;

STPC::STPC() : shell::Form("STPC", QString::fromUtf8("Stampa Piano dei Conti")) {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(2280));
    option1_ = new QRadioButton(QString::fromUtf8("Alfabetico"), this);
    option1_->setObjectName("Option1");
    option1_->setGeometry(TwipsRect(360, 240, 2000, 300));
    option2_ = new QRadioButton(QString::fromUtf8("Per mastro"), this);
    option2_->setObjectName("Option2");
    option2_->setGeometry(TwipsRect(360, 600, 2000, 300));
    option2_->setChecked(true);
    check3_ = new QCheckBox(QString::fromUtf8("Anteprima di stampa"), this);
    check3_->setObjectName("Check3");
    check3_->setGeometry(TwipsRect(360, 1080, 2800, 300));

    auto *command1 = new QPushButton(QString::fromUtf8("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1560, 1680, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(3105, 1680, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &STPC::printChart);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

void STPC::printChart() {
    // The two options exclude each other, so option1_ alone decides: when it is not checked the
    // order is ByMaster, which is also the choice the window opens with.
    PrintChartOfAccounts(option1_->isChecked() ? ChartOrder::Alphabetical : ChartOrder::ByMaster, check3_->isChecked());
}

}  // namespace masterdata
