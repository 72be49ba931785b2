// The print preview ANTEP and the report protocol: zoom and page controls, printing with and without
// the printer dialog, the PDF export with its save dialog, direct printing, and the notes page print.
#include "core/state.h"
#include "platform/desktop.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/popups.h"
#include "support.h"

#include "locales.h"
#include "pdf_tools.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using testsupport::PdfPageCount;
using testsupport::PdfText;

// Drives the report protocol and its preview form with the outside world replaced: the desktop
// opener, the printer dialog and the save dialog are hooks that count calls and record or answer
// from the fixture's fields. A test starts a document with ThreePageReport, ends it through
// EndDocument or shell::EndReport, presses controls found by object name, then checks labels,
// messages and the PDFs in the fixture's folder. The form and the hooks live outside the fixture
// and outlast a test, so whatever SetUp installs or changes there has to be undone in TearDown.
class PrintPreviewTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The user's home is a folder of the test's own: the documents folder is made there.
        home = qgetenv("HOME");
        configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.file("home").c_str());
        // On a Unix desktop the documents folder can be redirected by a file under
        // XDG_CONFIG_HOME, so moving HOME alone could still lead to the real user's folder.
        qputenv("XDG_CONFIG_HOME", dir.file("home/.config").c_str());
        platform::SetDesktopOpenHook([this](const QString &file) {
            opened << file;
            return true;
        });
        auto &s = core::State();
        // The tests measure these margins on the paper: text is looked for 15 mm from the left and
        // 20 mm from the top, both in the painted preview and in the PDF's words.
        s.PrintMarginLeft = "15mm";
        s.PrintMarginTop = "20mm";
        s.PrinterFontName = "Courier New";
        s.PrinterFontSize = 10;
        s.ParamRec.PreviewZoom = "100";
        shell::InstallPrintPreview();
        // With the system's printers off, a print goes to the built-in PDF printer whatever the
        // machine has installed, and its file lands in Temp, where TempPdfs looks.
        platform::SetSystemPrintersEnabled(false);
        // False stands for a cancelled dialog. The test that needs a confirmed one puts its own
        // hook in place of this.
        platform::SetPrinterDialogHook([this](QPrinter &, QWidget *) {
            ++printerDialogs;
            return false;
        });
        shell::SetPdfSaveDialogHook([this](QWidget *, const QString &start) {
            saveFolders << start;
            ++saveDialogs;
            // Answers are used up in order, and an empty queue cancels. That also ends the loop in
            // which a refused overwrite asks for a file again: the second dialog finds no answer
            // left.
            return saveAnswers.empty() ? QString() : saveAnswers.takeFirst();
        });
    }
    void TearDown() override {
        // Runs also after tests whose form has already closed itself by printing, so unloading has
        // to accept that no form is loaded.
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        // The hooks capture this fixture, which is destroyed after each test; one left installed
        // would be called later on a dead object.
        platform::SetPrinterDialogHook(nullptr);
        platform::SetPdfPrinterFolder(nullptr);
        shell::SetPdfSaveDialogHook(nullptr);
        shell::SetNotesPrintHandler(nullptr);
        platform::SetPdfPrinterNotice(nullptr);
        platform::SetDesktopOpenHook(nullptr);
        qputenv("HOME", home);
        // qgetenv gives a null array only for a variable that was not set, so an unset variable is
        // removed again while one set to an empty text gets its empty text back.
        if (configHome.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", configHome);
        ProgramFixture::TearDown();
    }

    // A report of three pages through the usual beginning, ended but not yet shown.
    platform::PrintControl &ThreePageReport(bool preview) {
        platform::PrintControl &vs = shell::BeginReport(preview);
        for (int p = 1; p <= 3; ++p) {
            // The document begins on page 1, so only pages 2 and 3 ask for a new one; a call for
            // page 1 as well would make four pages.
            if (p > 1) vs.NewPage();
            vs.PrintLine("ELENCO CLIENTI pagina " + std::to_string(p));
            vs.PrintLine("");
            vs.PrintLine("00001 CLIENTE DI PROVA");
        }
        // The document is still open here: the caller ends it with EndDocument or EndReport, and
        // may first add lines, which go on page 3.
        return vs;
    }

    // Relies on the control being a direct child of its form; with any other parent the cast gives
    // null.
    static shell::ANTEP *Preview(platform::PrintControl &vs) { return qobject_cast<shell::ANTEP *>(vs.parentWidget()); }

    template <typename T>
    static T *Child(QWidget *form, const char *name) {
        T *child = form->findChild<T *>(name);
        // An ASSERT cannot be used here, since it needs a function that returns void; the name is
        // printed so that the failure tells which control was not found.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QString LabelText(QWidget *form, const char *name) { return Child<QLabel>(form, name)->text(); }
    static void Click(QWidget *form, const char *name) {
        // The click is delivered before this returns, so a dialog opened by the button has already
        // been answered, by a hook or by a timer queued beforehand.
        QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton);
    }
    static void ClickArrow(QWidget *form, const char *spin, const char *arrow) {
        // The arrows have the same names in each group of spin buttons, so the search starts from
        // the named group; from the form it could find another group's arrow.
        QTest::mouseClick(Child<QWidget>(form, spin)->findChild<QToolButton *>(arrow), Qt::LeftButton);
    }

    // Gives bare file names, which callers join to Temp again. A folder not yet made gives an
    // empty list, so "nothing printed" needs no separate case.
    QStringList TempPdfs() const {
        return QDir(QString::fromStdString(dir.file("Temp"))).entryList({"*.pdf"}, QDir::Files);
    }
    // Only builds a path inside the test's folder; nothing is created.
    QString file(const std::string &name) const { return QString::fromStdString(dir.file(name)); }

    int printerDialogs = 0;
    int saveDialogs = 0;
    // Paths for the coming save dialogs, first in first out; each must be queued before the click
    // that opens its dialog.
    QStringList saveAnswers;
    QStringList saveFolders;   // where each save dialog opened
    QStringList opened;        // the files opened with the desktop's programs
    QByteArray home, configHome;
};

TEST_F(PrintPreviewTest, TheFormHasItsCaptionControlsAndTheZoomOfTheParameters) {
    platform::PrintControl &vs = ThreePageReport(true);
    shell::ANTEP *form = Preview(vs);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isVisible());   // loaded, not shown
    EXPECT_EQ(form->objectName(), "ANTEP");
    EXPECT_EQ(form->windowTitle(), "Anteprima di stampa");
    EXPECT_EQ(vs.objectName(), "VSPrinter");
    // Object names are matched exactly, so "command1" with its small letter and "Commad5" as
    // spelled must stay the same in the form and here.
    const std::pair<const char *, const char *> captions[] = {
        {"Label2", "Zoom"},       {"Label4", "Pagina"},      {"command1", "&Stampa"},
        {"Command2", "S&tampante"}, {"Commad5", "&Crea PDF"}, {"Command3", "&Annulla"},
    };
    for (const auto &[name, caption] : captions) {
        QWidget *w = Child<QWidget>(form, name);
        const QString text = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                       : qobject_cast<QPushButton *>(w)->text();
        EXPECT_EQ(text, caption) << name;
        // The column of controls stands left of the preview.
        EXPECT_LT(w->geometry().right(), vs.geometry().left()) << name;
    }
    for (const char *spin : {"Spin", "Spin2", "Spin3"}) EXPECT_NE(form->findChild<shell::SpinButtons *>(spin), nullptr);
    EXPECT_EQ(LabelText(form, "Label5"), "1/1");   // until the document ends
    // Ending the document settles the number of pages: Label5 goes from 1/1 to 1/3 while page 1
    // stays shown.
    vs.EndDocument();
    EXPECT_EQ(LabelText(form, "Label3"), "100");
    EXPECT_EQ(LabelText(form, "Label1"), "1");
    EXPECT_EQ(LabelText(form, "Label5"), "1/3");
}

// Also on an Italian desktop, whose C library writes a decimal comma.
TEST_F(PrintPreviewTest, ZoomOfTheParametersWithAFallbackOf100) {
    testsupport::ProcessLocale italian("it_IT.UTF-8");
    // Fails when the locale cannot be set, for the cases would otherwise run in the process's own
    // locale and prove nothing about the comma.
    ASSERT_TRUE(italian.ok());
    const std::pair<const char *, const char *> cases[] = {
        {"100", "100"}, {"80", "80"}, {"150", "150"}, {"", "100"}, {"abc", "100"}, {" 75 ", "75"},
    };
    for (const auto &[param, shown] : cases) {
        core::State().ParamRec.PreviewZoom = param;
        platform::PrintControl &vs = shell::PrintPreviewControl();
        EXPECT_EQ(LabelText(Preview(vs), "Label3"), shown) << param;
        EXPECT_EQ(vs.Zoom(), QString(shown).toDouble()) << param;
        // A loaded form is handed out again by PrintPreviewControl, so each case has to unload it
        // for the next one to load a form after its own parameter is set.
        shell::UnloadPrintPreview();
    }
}

TEST_F(PrintPreviewTest, SpinButtonsMoveThroughPagesAndZoom) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    shell::ANTEP *form = Preview(vs);
    form->show();
    auto *page = vs.findChild<QWidget *>("page");
    ASSERT_NE(page, nullptr);
    // Kept from before the zoom changes, to show below that the sheet itself grows and not just
    // the figure in the label.
    const int widthAt100 = page->width();

    // Spin3 jumps to the ends and Spin moves by one page, so the shown page goes 1, 3, 3, 2, 1
    // through this block.
    ClickArrow(form, "Spin3", "up");   // last page
    EXPECT_EQ(vs.ShownPage(), 3);
    EXPECT_EQ(LabelText(form, "Label1"), "3");
    ClickArrow(form, "Spin", "up");    // past the last page: stays
    EXPECT_EQ(vs.ShownPage(), 3);
    ClickArrow(form, "Spin", "down");
    EXPECT_EQ(vs.ShownPage(), 2);
    EXPECT_EQ(LabelText(form, "Label1"), "2");
    ClickArrow(form, "Spin3", "down");  // first page
    EXPECT_EQ(vs.ShownPage(), 1);
    EXPECT_EQ(LabelText(form, "Label1"), "1");

    // Each press moves the zoom by 5: two up take 100 to 110, one down brings it to 105.
    ClickArrow(form, "Spin2", "up");
    ClickArrow(form, "Spin2", "up");
    EXPECT_EQ(LabelText(form, "Label3"), "110");
    EXPECT_EQ(vs.Zoom(), 110);
    EXPECT_GT(page->width(), widthAt100);
    ClickArrow(form, "Spin2", "down");
    EXPECT_EQ(LabelText(form, "Label3"), "105");
    EXPECT_EQ(LabelText(form, "Label5"), "1/3");
}

// The preview shows the page that the PDF holds: black text where the first line stands.
TEST_F(PrintPreviewTest, ThePreviewPaintsThePage) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    shell::ANTEP *form = Preview(vs);
    form->show();
    auto *page = vs.findChild<QWidget *>("page");
    const QImage image = page->grab().toImage();
    // At zoom 100 a millimetre of paper is this many pixels: with 96 dots per inch about 3.78, so
    // 15 mm is 57 pixels and 20 mm is 76.
    const double pxPerMm = page->logicalDpiX() / 25.4;
    // What the widget has beyond the 210 mm of an A4 sheet is split evenly between the two sides;
    // every position below is offset by it.
    const int border = (page->width() - qRound(210 * pxPerMm)) / 2;
    // The first line's letters between 20 and 24 mm from the top, from 15 mm from the left.
    int dark = 0;
    for (int y = border + qRound(20 * pxPerMm); y < border + qRound(24 * pxPerMm); ++y)
        for (int x = border + qRound(15 * pxPerMm); x < border + qRound(60 * pxPerMm); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    // At 96 dots per inch the strip is 170 by 15 pixels, 2550 in all; more than 20 dark ones means
    // letters rather than a stray dot, without depending on how the font is smoothed.
    EXPECT_GT(dark, 20);
    // Nothing above the top margin.
    for (int y = border + 2; y < border + qRound(18 * pxPerMm); ++y)
        for (int x = border + 2; x < border + qRound(200 * pxPerMm); ++x)
            ASSERT_GT(qGray(image.pixel(x, y)), 200) << x << "," << y;
}

TEST_F(PrintPreviewTest, PrinterDialogCancelledPrintsNothingAndConfirmedPrintsAndCloses) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    // A QPointer turns null when the form is deleted, which is how the tests tell an unloaded form
    // from a hidden one; a plain pointer would be left dangling.
    QPointer<shell::ANTEP> form = Preview(vs);
    form->show();
    Click(form, "Command2");
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_TRUE(TempPdfs().isEmpty());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());

    // The printer comes by reference, so the file chosen here is the one the print then uses; true
    // stands for a confirmed dialog.
    platform::SetPrinterDialogHook([this](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("stampante.pdf"));
        return true;
    });
    Click(form, "Command2");
    // Lets events still pending after the click run before the form is checked, in case part of
    // the closing is put off until then.
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());   // printed and unloaded
    EXPECT_EQ(PdfPageCount(file("stampante.pdf")), 3);
    EXPECT_TRUE(messages.messages().empty());   // the user chose the file: nothing to tell
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PrintPreviewTest, StampaPrintsOnTheBuiltInPdfPrinterAndCloses) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    QPointer<shell::ANTEP> form = Preview(vs);
    form->show();
    Click(form, "command1");
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull());
    const QStringList printed = TempPdfs();
    // Stops the test here when nothing was printed, since the next line takes the first entry.
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = QDir(file("Temp")).filePath(printed[0]);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    EXPECT_TRUE(PdfText(pdf, 3).contains("ELENCO CLIENTI pagina 3"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{shell::kPdfPrinterText + pdf.toStdString()});
    EXPECT_EQ(opened, QStringList{pdf});
}

TEST_F(PrintPreviewTest, AFailedPrintSaysSoAndKeepsThePreviewOpen) {
    // An ordinary file stands where a folder would be needed, so occupato/Temp can't be created.
    // This fails even for a user with all rights, which a write-protected folder would not.
    QFile blocker(file("occupato"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::SetPdfPrinterFolder([this] { return file("occupato") + "/Temp"; });
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    QPointer<shell::ANTEP> form = Preview(vs);
    form->show();
    Click(form, "command1");
    QApplication::processEvents();
    // Unlike a print that succeeds, which unloads the form, a failure must leave it loaded and
    // visible.
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], (testsupport::Message{"Impossibile stampare il documento", 48, "Errore"}));
}

TEST_F(PrintPreviewTest, CreaPdfAsksBeforeOverwritingAndLeavesThePreviewOpen) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    QPointer<shell::ANTEP> form = Preview(vs);
    form->show();

    // Cancelled: nothing written.
    Click(form, "Commad5");
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_FALSE(form.isNull());

    // A new file; the extension is added when missing.
    saveAnswers << file("registro");
    Click(form, "Commad5");
    EXPECT_EQ(PdfPageCount(file("registro.pdf")), 3);
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());

    // An existing file: the question; No goes back to the dialog, which is then cancelled.
    QFile existing(file("vecchio.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("vecchio");
    existing.close();
    saveAnswers << file("vecchio.pdf");
    messages.answer(7);
    Click(form, "Commad5");
    const testsupport::Message question{"Il file vecchio.pdf esiste già. Sostituirlo?", 292, "Salva"};
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0], question);
    // One dialog cancelled, one for registro, one for vecchio.pdf, and one more after the No,
    // which finds the answers used up and so cancels: four.
    EXPECT_EQ(saveDialogs, 4);
    // The old content shows that the file is not opened for writing before the question is
    // answered.
    EXPECT_EQ(testsupport::ReadFile(file("vecchio.pdf").toStdString()), "vecchio");

    // Yes overwrites it.
    saveAnswers << file("vecchio.pdf");
    messages.answer(6);
    Click(form, "Commad5");
    // Messages add up over the whole test: the two questions so far, then the failed export below
    // as the third. That export asks no question, as there is no file to replace.
    EXPECT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(PdfPageCount(file("vecchio.pdf")), 3);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());

    // A folder that does not exist: the export fails and says so.
    saveAnswers << file("manca/registro.pdf");
    Click(form, "Commad5");
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[2].text,
              "Impossibile creare il file " + QDir::toNativeSeparators(file("manca/registro.pdf")).toStdString());
    EXPECT_FALSE(form.isNull());
}

// Qt's own dialogs and menus speak Italian whatever the system's language (also run under LANG=C):
// the save dialog of the PDF export and the standard edit menu of a text box.
TEST_F(PrintPreviewTest, QtsOwnDialogsAndMenusSpeakItalian) {
    platform::PrintControl &vs = ThreePageReport(true);
    vs.EndDocument();
    QPointer<shell::ANTEP> form = Preview(vs);
    form->show();
    // Takes the fixture's hook away so that Qt's real file dialog opens; the timer below has to
    // close it.
    shell::SetPdfSaveDialogHook(nullptr);
    QStringList buttons;
    QString title;
    // Queued before the click because the click doesn't return while the dialog is open; the timer
    // fires inside the dialog's own event loop, and reject() ends that loop with no file chosen.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        title = dialog->windowTitle();
        for (QPushButton *button : dialog->findChildren<QDialogButtonBox *>().value(0)->findChildren<QPushButton *>())
            buttons << button->text().remove('&');
        dialog->reject();
    });
    Click(form, "Commad5");
    EXPECT_EQ(title, "Salva");
    EXPECT_EQ(buttons, QStringList({"Salva", "Annulla"}));
    EXPECT_TRUE(messages.messages().empty());

    QLineEdit field;
    // The menu belongs to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    // An item's text may carry an access key mark and, after a tab, its shortcut; both are cut
    // off, so "&Annulla\tCtrl+Z" would compare as "Annulla".
    for (QAction *action : menu->actions())
        if (!action->isSeparator()) items << action->text().remove('&').section('\t', 0, 0);
    EXPECT_EQ(items, QStringList({"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"}));
}

// The whole protocol with the preview: EndReport shows ANTEP modally and returns when it is closed.
TEST_F(PrintPreviewTest, EndReportShowsThePreviewModallyUntilItIsClosed) {
    ThreePageReport(true);
    bool seen = false;
    // EndReport blocks until the preview closes, so the steps on the open window are queued first
    // and run from its event loop.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto *form = dialog->findChild<shell::ANTEP *>();
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Anteprima di stampa");
        EXPECT_EQ(LabelText(form, "Label5"), "1/3");
        saveAnswers << file("anteprima.pdf");
        Click(form, "Commad5");
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);   // still open after saving
        // Closing the form is what lets EndReport return below; without this press the test would
        // wait on.
        Click(form, "Command3");
    });
    shell::EndReport();
    // A failed ASSERT in the lambda leaves only the lambda, and a timer that never ran would check
    // nothing; this shows that the window was really found.
    EXPECT_TRUE(seen);
    EXPECT_EQ(PdfPageCount(file("anteprima.pdf")), 3);
    EXPECT_TRUE(TempPdfs().isEmpty());
    // Closing unloaded the form: the next report gets a fresh control with page 1 and the preview off.
    platform::PrintControl &next = shell::PrintPreviewControl();
    EXPECT_EQ(next.PageCount(), 0);
    EXPECT_FALSE(next.PreviewMode());
}

TEST_F(PrintPreviewTest, CreaPdfOpensInTheDocumentsFolderThenWhereTheLastPdfWasSaved) {
    const QString documents = file("home/Documents");
    // The form is loaded with a finished document but never shown; its buttons are pressed all the
    // same.
    const auto preview = [&] {
        platform::PrintControl &vs = ThreePageReport(true);
        vs.EndDocument();
        return QPointer<shell::ANTEP>(Preview(vs));
    };
    // A new installation: the documents folder, made when it is missing.
    QPointer<shell::ANTEP> form = preview();
    Click(form, "Commad5");
    // The folder is recorded when the dialog opens, so it counts even though this dialog is
    // cancelled.
    ASSERT_EQ(saveFolders, QStringList{documents});
    EXPECT_TRUE(QDir(documents).exists());

    // A PDF saved elsewhere: the next dialog opens there, also in the next preview.
    ASSERT_TRUE(QDir().mkpath(file("lavoro/pdf")));
    saveAnswers << file("lavoro/pdf/registro.pdf");
    Click(form, "Commad5");
    ASSERT_EQ(PdfPageCount(file("lavoro/pdf/registro.pdf")), 3);
    Click(form, "Commad5");
    EXPECT_EQ(saveFolders.last(), file("lavoro/pdf"));
    // Unloading destroys the form, so the folder found again in the next preview must be
    // remembered outside it.
    shell::UnloadPrintPreview();
    form = preview();
    Click(form, "Commad5");
    EXPECT_EQ(saveFolders.last(), file("lavoro/pdf"));

    // A folder that is gone: the documents folder again. A failed export remembers nothing.
    ASSERT_TRUE(QDir(file("lavoro")).removeRecursively());
    saveAnswers << file("manca/registro.pdf");
    Click(form, "Commad5");
    EXPECT_EQ(saveFolders.last(), documents);
    Click(form, "Commad5");
    EXPECT_EQ(saveFolders.last(), documents);
    // In order: documents, documents again for the dialog that saves to lavoro/pdf, lavoro/pdf
    // twice, then documents twice once that folder is gone.
    EXPECT_EQ(saveFolders.size(), 6);
}

TEST_F(PrintPreviewTest, WithoutPreviewTheReportGoesToThePrinterAndNoWindowShows) {
    platform::PrintControl &vs = ThreePageReport(false);
    shell::EndReport();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The preview form may still be loaded, so the check is that no top-level window is visible,
    // not that none exists.
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    const QStringList printed = TempPdfs();
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = QDir(file("Temp")).filePath(printed[0]);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // Without a printer the PDF printer took it: the user is told the file's full path, and it opens.
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {shell::kPdfPrinterText + QDir::toNativeSeparators(pdf).toStdString(), 64, "Stampa"}}));
    EXPECT_EQ(opened, QStringList{pdf});
    // The form stays loaded and hidden; the next report starts a new document in the same control.
    EXPECT_EQ(&shell::PrintPreviewControl(), &vs);
    EXPECT_FALSE(vs.PreviewMode());
    ThreePageReport(false).PrintLine("riga in piu");
    shell::EndReport();
    // The second print gets a file name of its own; the first PDF is not written over.
    EXPECT_EQ(TempPdfs().size(), 2);
    // Index 2 is the third page. Had the first report's pages stayed in front, its third page
    // would end with the line of the client and not with the added one.
    EXPECT_EQ(vs.Text().pages[2].back(), "riga in piu");
}

TEST_F(PrintPreviewTest, AReportThatCannotReachThePrinterIsToldWithABeep) {
    QFile blocker(file("occupato"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::SetPdfPrinterFolder([this] { return file("occupato") + "/Temp"; });
    ThreePageReport(false);
    // Without the preview there is no window left open to show the failure, so the caller learns
    // of it from the false result and the user from the message and the beep.
    EXPECT_FALSE(shell::EndReport());
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{"Impossibile stampare il documento", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(PrintPreviewTest, NotesStampaPrintsTheWholePageStraightToThePrinter) {
    auto &s = core::State();
    s.ParamRec.PrintOrientation = 1;
    QTextEdit page;
    page.setHtml("<p>Prima riga degli appunti</p><p><b>Seconda</b> riga, in grassetto</p>");
    QTextCursor cursor = page.textCursor();
    // Positions 2 to 6 cover "ima " of "Prima", so a print of the selection alone would begin with
    // "ima" and fail the check on the first word.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);   // a selection: the whole page is printed all the same
    // textCursor() gives a copy, so the selection reaches the page only when the cursor is set
    // back.
    page.setTextCursor(cursor);
    shell::AttachNotesPopup(&page, 2);
    // The same 2 under which the page was attached: it tells the menu item which page to print.
    s.NotesPopupSource = 2;
    shell::PopupItemSelected("pop7f");

    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    const QStringList printed = TempPdfs();
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = QDir(file("Temp")).filePath(printed[0]);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // An A4 sheet is 595 by 842 points upright, so the larger figure first means that it lies on
    // its side.
    EXPECT_EQ(testsupport::PdfPageSize(pdf), "842 x 595");   // ParamRec.PrintOrientation 1
    const auto words = testsupport::PdfWords(pdf, 1);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "Prima");
    EXPECT_NEAR(words[0].xMm, 15, 0.3);
    EXPECT_NEAR(words[0].yMm, 20, 1.0);
    // One entry for each paragraph, as plain text: the bold word must not split its line in two.
    EXPECT_EQ(shell::PrintPreviewControl().Text().pages,
              (std::vector<std::vector<std::string>>{{"Prima riga degli appunti", "Seconda riga, in grassetto"}}));
    EXPECT_FALSE(shell::PrintPreviewControl().PreviewMode());
}

}  // namespace
