// The account view and the tree of the chart: what they show of masters and accounts, and what they
// refuse or leave out.
#include "chart_forms_fixture.h"
#include "masterdata/forms/chartforms.h"

#include <QClipboard>
#include <QLabel>
#include <QTreeWidget>

namespace {

// One master, one account under it and one customer: the first two can be shown, the third is in
// the same archive but must be refused.
class AccountView : public charttest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Add("00051", "Ricavi vendite", "m", "r");
        Add("00052", "Vendite merci", "cc", "r", "00051");
        Add("00053", "Bancomat Spa", "c");
        form = Open<masterdata::vispc>("vispc");
        ASSERT_NE(form, nullptr);
        text7 = Child(form, "text7");
    }

    // Leaving the field with Tab is what starts the search. A name that is accepted lets the focus
    // go on; a refused one keeps it in text7, which the tests use to tell the two apart.
    void Show(const QString &name) {
        text7->setFocus(Qt::MouseFocusReason);
        text7->clear();
        QTest::keyClicks(text7, name);
        QTest::keyClick(text7, Qt::Key_Tab);
    }
    QString ClassLine() const { return Child<QLabel>(form, "Label1")->text(); }
    QString MasterLine() const { return Child<QLabel>(form, "Label3")->text(); }

    masterdata::vispc *form = nullptr;
    QLineEdit *text7 = nullptr;
};

TEST_F(AccountView, AnAccountShowsItsClassAndMasterAMasterItsClass) {
    EXPECT_EQ(ClassLine(), "");
    EXPECT_EQ(MasterLine(), "");
    Show("Vendite merci");
    EXPECT_EQ(ClassLine(), "Ricavi");
    EXPECT_EQ(MasterLine(), "Mastro: Ricavi vendite");
    EXPECT_FALSE(text7->hasFocus());

    // A master has no master of its own, so the line left by the account shown before has to be
    // emptied.
    Show("Ricavi vendite");
    EXPECT_EQ(ClassLine(), "Ricavi");
    EXPECT_EQ(MasterLine(), "");

    // "OK" shows the record named in the field as well.
    text7->setText("Vendite merci");
    // setText() neither types nor leaves the field, so the search can come only from the button.
    // The master line was empty just before, which makes the new text proof of it.
    Click(form, "command1");
    EXPECT_EQ(MasterLine(), "Mastro: Ricavi vendite");
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AccountView, CustomersAndUnknownNamesAreRefusedWithABeep) {
    for (const QString name : {"Bancomat Spa", "Nessuno"}) {
        // The count runs on through the test, so each refusal is measured against the value before
        // it: exactly one beep more.
        const int before = beeps.count();
        Show(name);
        EXPECT_EQ(beeps.count(), before + 1) << name.toStdString();
        EXPECT_TRUE(text7->hasFocus()) << name.toStdString();
        EXPECT_EQ(ClassLine(), "");
    }
    // Leaving an empty field does nothing.
    const int before = beeps.count();
    // The field still holds the refused "Nessuno"; Show() clears it and types nothing before the
    // Tab.
    Show("");
    EXPECT_EQ(beeps.count(), before);
    EXPECT_TRUE(Messages().empty());
}

class ChartTree : public charttest::ChartFixture {
protected:
    QTreeWidget *OpenTree() {
        auto *form = Open<masterdata::LISTAPC>("LISTAPC");
        return form ? Child<QTreeWidget>(form, "TreeView1") : nullptr;
    }

    // The texts of a node's children, in the order shown.
    static QStringList Children(QTreeWidgetItem *item) {
        // One level only: grandchildren are not visited, so each level of the tree is compared on
        // its own.
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
        return texts;
    }
};

// The two class nodes do not depend on the records: they stand under the root even when no master
// belongs to them.
TEST_F(ChartTree, AnEmptyChartShowsTheTwoClasses) {
    QTreeWidget *tree = OpenTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Piano dei conti");
    EXPECT_EQ(Children(root), (QStringList{"Ricavi", "Costi"}));
    EXPECT_EQ(root->child(0)->childCount(), 0);
    EXPECT_EQ(root->child(1)->childCount(), 0);
}

// Small and capital initials are mixed on purpose of the order: by character code "acquisti merci"
// would follow "Spese generali", while the tree puts it first. "telefono" has the lowest account
// code and still comes last.
TEST_F(ChartTree, MastersUnderTheirClassAccountsUnderTheirMasterAlphabetically) {
    Add("00051", "Spese generali", "m", "c");
    Add("00052", "telefono", "cc", "c", "00051");
    Add("00053", "Affitti", "cc", "c", "00051");
    Add("00054", "Cancelleria", "cc", "c", "00051");
    Add("00055", "Ricavi vendite", "m", "r");
    Add("00056", "Vendite merci", "cc", "r", "00055");
    Add("00057", "acquisti merci", "m", "c");
    Add("00058", "Senza classe", "m", "");
    Add("00059", "Orfano", "cc", "", "00058");
    Add("00060", "Bancomat Spa", "c");
    Add("00061", "Fornitore Uno", "f");

    auto *form = Open<masterdata::LISTAPC>("LISTAPC");
    ASSERT_NE(form, nullptr);
    QTreeWidget *tree = Child<QTreeWidget>(form, "TreeView1");
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_FALSE(root->isExpanded());
    EXPECT_EQ(Children(root), (QStringList{"Ricavi", "Costi"}));
    QTreeWidgetItem *revenues = form->node("ricavi");
    QTreeWidgetItem *costs = form->node("costi");
    EXPECT_EQ(Children(revenues), QStringList{"Ricavi vendite"});
    EXPECT_EQ(Children(costs), (QStringList{"acquisti merci", "Spese generali"}));
    // A master's node is found by "x" and its code, an account's by "x", the master's code and its
    // own, as in x0005100052.
    QTreeWidgetItem *expenses = form->node("x00051");
    ASSERT_NE(expenses, nullptr);
    EXPECT_EQ(Children(expenses), (QStringList{"Affitti", "Cancelleria", "telefono"}));
    EXPECT_EQ(form->node("x0005100052")->text(0), "telefono");
    EXPECT_EQ(Children(form->node("x00055")), QStringList{"Vendite merci"});
    // A master without a class has no place under either class node, and its account is left out
    // with it.
    EXPECT_EQ(form->node("x00058"), nullptr);
    EXPECT_EQ(form->node("x0005800059"), nullptr);

    // Collapsing and expanding keeps the order; a click copies the line's text.
    tree->expandAll();
    tree->collapseItem(expenses);
    tree->expandItem(expenses);
    EXPECT_EQ(Children(expenses), (QStringList{"Affitti", "Cancelleria", "telefono"}));
    for (QTreeWidgetItem *item : {form->node("x0005100052"), costs}) {
        // The known text makes a click that copies nothing fail, as the clipboard would still hold
        // it.
        QApplication::clipboard()->setText("prima");
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the tree widget itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        EXPECT_EQ(QApplication::clipboard()->text(), item->text(0));
    }
}

}  // namespace
