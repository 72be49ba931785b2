// Qt's own dialogs as the program dresses them: the texts Qt's Italian catalogue leaves in English come
// from the program, the file dialog writes dates and sizes the Italian way and cuts no caption nor text.
#include "support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTreeView>

namespace {

// The texts of a row of the detail view, by the name in its first column.
QStringList RowTexts(QTreeView *view, const QString &name) {
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        if (model->index(row, 0, view->rootIndex()).data().toString() != name) continue;
        QStringList texts;
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            texts << model->index(row, column, view->rootIndex()).data().toString();
        return texts;
    }
    return {};
}

TEST(QtDialogs, TheFileDialogSpeaksItalianWithWholeCaptions) {
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("archivi"))));
    QFile file(QString::fromStdString(dir.file("registro.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(9, 5)), QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, "Salva", QString::fromStdString(dir.path()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>("treeView");
    ASSERT_NE(view, nullptr);
    QElapsedTimer waited;
    waited.start();
    while ((RowTexts(view, "archivi").isEmpty() || RowTexts(view, "registro.pdf").isEmpty()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const QStringList folder = RowTexts(view, "archivi"), pdf = RowTexts(view, "registro.pdf");
    ASSERT_EQ(folder.size(), 4);
    EXPECT_EQ(folder[2], "Cartella");
    ASSERT_EQ(pdf.size(), 4);
    EXPECT_EQ(pdf[1], "1,50 KiB");
    EXPECT_EQ(pdf[3], "13/12/26 09:05");

    QHeaderView *header = view->header();
    QStringList captions;
    for (int i = 0; i < header->count(); ++i) {
        captions << view->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << captions.last().toStdString();
    }
    EXPECT_EQ(captions, QStringList({"Nome", "Dimensione", "Tipo", "Data di modifica"}));
    // The texts of the rows listed show whole in their columns, the type of a PDF file among them.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        for (int column = 1; column < header->count(); ++column) {
            const QModelIndex cell = view->model()->index(row, column, root);
            EXPECT_GE(header->sectionSize(column), view->sizeHintForIndex(cell).width()) << cell.data().toString().toStdString();
        }
    dialog.close();
}

TEST(QtDialogs, ThePrintDialogSpeaksItalian) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const auto text = [&](const char *name) {
        auto *button = dialog.findChild<QRadioButton *>(name);
        return button ? button->text().remove('&') : QString("(missing)");
    };
    EXPECT_EQ(text("pagesRadioButton"), "Pagine");
    EXPECT_EQ(text("noDuplex"), "Disattivata");
    EXPECT_EQ(text("duplexLong"), "Rilegatura sul lato lungo");
    EXPECT_EQ(text("duplexShort"), "Rilegatura sul lato corto");
    auto *duplex = dialog.findChild<QGroupBox *>("duplex");
    ASSERT_NE(duplex, nullptr);
    EXPECT_EQ(duplex->title(), "Stampa fronte/retro");
    // The advanced page of a CUPS printer's properties.
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), "Avanzate");
}

}  // namespace
