// The document image windows driven as a user would, with a scanner of the test's own (or SANE's test
// device) in place of a real one: pages acquired, turned and stored under their names and read back,
// leafed through and printed, and every message by its text.
#include "office/forms/docimages.h"
#include "office/docimages.h"
#include "office/forms/imageview.h"

#include "core/docimage.h"
#include "office_fixture.h"
#include "platform/print.h"
#include "platform/scanner.h"
#include "sane_test_device.h"
#include "shell/folderchooser.h"
#include "shell/numberspin.h"
#include "support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::Message;

// Width and height differ so that a quarter turn shows as swapped sizes, and both stay below 256
// so that the first byte of each size field in a stored bitmap holds the whole value.
constexpr int kScanWidth = 40;
constexpr int kScanHeight = 30;

// A scanner made of two lambdas serves the image windows of these tests. It reads the fixture's
// members at each call, so a test steers it by changing `devices`, `scanStatus` or `scanSize`
// between two clicks. The helpers act on the window last given to `form`, and the pages land in a
// temporary folder that `file` resolves whatever path the window itself shows.
class DocumentImageWindows : public OfficeWindowFixture {
protected:
    void SetUp() override {
        OfficeWindowFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2013";
        s.CompanyCode = "AB";
        folder = dir.path() + "img";
        std::filesystem::create_directory(folder);
        s.ParamRec.ImageFolder = folder;
        s.ParamRec.ImageFormat = 1;
        // Both lambdas capture `this`, so this backend must not outlive the fixture; `TearDown`
        // replaces it.
        platform::SetScannerBackend({[this] { return devices; },
                                     [this](const std::string &device, const platform::ScanProgress &progress) {
                                         scannedFrom = device;
                                         if (progress) progress(100);
                                         // Any status other than 0 comes back with an empty image,
                                         // so a window that ignored the status would have no
                                         // picture to show.
                                         if (scanStatus != 0) return platform::ScanResult{scanStatus, {}};
                                         QImage page(scanSize, QImage::Format_RGB888);
                                         page.fill(QColor(200, 30, 40));
                                         page.setPixelColor(
                                             0, 0, Qt::blue);  // the top-left corner, to see where a turn takes it
                                         return platform::ScanResult{0, page};
                                     }});
    }
    // The hooks are dropped before the base class tears down, because those set by the tests
    // capture the fixture or locals of a test body that has already ended.
    void TearDown() override {
        platform::SetScannerBackend({});
        shell::SetFolderDialogHook(nullptr);
        office::SetImageFileDialogHook(nullptr);
        OfficeWindowFixture::TearDown();
    }

    // Sets the window that `child`, `click`, `type` and `text` work on, so it has to run before
    // them. Opening a second window turns the helpers to that one.
    shell::Form *open(const char *name) {
        form = shell::ShowForm(name);
        return form;
    }
    template <class T = QWidget>
    T *child(const char *name) {
        // Object names are matched by case, and the windows mix them: "Combo1" but "combo2",
        // "Command13" but "command12". A name that does not match gives null, which `click` and
        // `type` do not test for.
        return form->findChild<T *>(name);
    }
    void click(const char *name) { child<QAbstractButton>(name)->click(); }
    // Goes through key events, as a user would, so that the box's own key handling takes part. The
    // old text is deleted first; with an empty `text` no further key is sent and the box is left
    // empty.
    void type(const char *name, const QString &text) {
        auto *box = child<QLineEdit>(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void pages(int count) { child<QComboBox>("combo2")->setCurrentText(QString::number(count)); }
    office::ImageView *view() { return child<office::ImageView>("Lead1"); }
    // A label is looked for first, then an edit box, so one helper reads both kinds of field; the
    // name must belong to one of the two.
    QString text(const char *name) {
        if (auto *label = child<QLabel>(name)) return label->text();
        return child<QLineEdit>(name)->text();
    }
    std::string file(const std::string &name) { return folder + "/" + name; }
    // Stores a picture of that size as a page file of the document, in the current format.
    void storePage(const std::string &name, QSize size = QSize(20, 10)) {
        QImage page(size, QImage::Format_RGB888);
        page.fill(Qt::white);
        // The extension in `name` has to agree with the current format: the tests pair 1 with .jpg
        // and 2 with .bmp. A failed ASSERT leaves only this helper; the calling test is marked
        // failed but runs on.
        ASSERT_TRUE(office::WriteDocumentImage(page, file(name), core::State().ParamRec.ImageFormat));
    }
    static Message warning(const char *text) { return Message{text, 48, ""}; }

    std::string folder;
    std::vector<std::string> devices{"test:0", "test:1"};
    std::string scannedFrom;
    int scanStatus = 0;
    QSize scanSize{kScanWidth, kScanHeight};
    shell::Form *form = nullptr;
};

// ---- SCANN

TEST_F(DocumentImageWindows, TheAcquisitionWindowOpensOnItsInitialValues) {
    // The folder shown must come from the parameters and not from the data path, so the two are
    // set to different values. The window fills the field without a message even though this
    // folder is not created here.
    core::State().ParamRec.ImageFolder = "/home/u/img";
    core::State().DataPath = "/srv/dati/";
    open("SCANN");
    auto *sources = child<QComboBox>("Combo1");
    ASSERT_EQ(sources->count(), 2);
    EXPECT_EQ(sources->currentText(), "test:0");
    auto *count = child<QComboBox>("combo2");
    EXPECT_EQ(count->count(), 99);
    EXPECT_EQ(count->itemText(98), "99");
    EXPECT_EQ(count->currentText(), "1");
    EXPECT_EQ(text("Label4"), "Pagina 1");
    EXPECT_EQ(text("text50"), "1");
    EXPECT_TRUE(child<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(text("text3"), "");
    EXPECT_EQ(text("text1"), "/home/u/img");
    EXPECT_EQ(text("Label8"), "100");
    EXPECT_FALSE(view()->HasImage());
    EXPECT_EQ(form->windowTitle(), "Acquisizione immagine");
}

TEST_F(DocumentImageWindows, AOnePagePurchaseIsStoredAsItsZeroFile) {
    open("SCANN");
    // The second device is chosen because the first is the one preselected; only then does
    // `scannedFrom` prove that the selection reaches the scanner.
    child<QComboBox>("Combo1")->setCurrentIndex(1);
    type("text3", "12");
    click("Command13");
    EXPECT_EQ(scannedFrom, "test:1");
    ASSERT_TRUE(view()->HasImage());
    EXPECT_EQ(form->focusWidget(), child("command12"));
    click("command12");
    EXPECT_TRUE(messages.messages().empty());
    // The name is the year, the company code, A for a purchase, the number padded to six digits
    // and the page: 2013, AB, 12 and a single page give 2013AB-A-000012-0. Only the size is
    // compared, since JPEG does not keep exact colours.
    const QImage stored = office::ReadDocumentImage(file("2013AB-A-000012-0.jpg"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.size(), QSize(kScanWidth, kScanHeight));
    EXPECT_FALSE(view()->HasImage());
    EXPECT_EQ(text("Label4"), "Pagina 1");
    EXPECT_EQ(text("text3"), "");
    EXPECT_EQ(child<QComboBox>("combo2")->currentText(), "1");
    // A finished document empties the number and puts the focus back on it, ready for the next
    // one.
    EXPECT_EQ(form->focusWidget(), child("text3"));
}

TEST_F(DocumentImageWindows, AThreePageSaleIsStoredPageByPage) {
    // Format 2 stores bitmaps, whose header fields can be checked byte by byte.
    core::State().ParamRec.ImageFormat = 2;
    open("SCANN");
    click("Option2");
    type("text3", "345");
    pages(3);
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(text("Label4"), "Pagina " + QString::number(page));
        click("Command13");
        click("command12");
        // With more than one page the files are numbered from 1, and 0 is kept for a document of
        // one page. A sale has V where a purchase has A.
        const std::string bmp = testsupport::ReadFile(file("2013AB-V-000345-" + std::to_string(page) + ".bmp"));
        // The highest index read below is 28, so a shorter file must stop the test here. Bytes 18
        // and 22 start the little-endian width and height, byte 28 the bit count.
        ASSERT_GE(bmp.size(), 30u) << page;
        EXPECT_EQ(static_cast<unsigned char>(bmp[18]), kScanWidth);
        EXPECT_EQ(static_cast<unsigned char>(bmp[22]), kScanHeight);
        EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);  // bits to the pixel
        // After pages 1 and 2 the number stays and the focus returns to the scan button; after
        // page 3 the window starts over, which is checked below the loop.
        if (page < 3) {
            EXPECT_EQ(form->focusWidget(), child("Command13"));
            EXPECT_EQ(text("text3"), "345");
        }
    }
    EXPECT_EQ(text("Label4"), "Pagina 1");
    EXPECT_EQ(text("text3"), "");
    EXPECT_EQ(child<QComboBox>("combo2")->currentText(), "1");
    EXPECT_TRUE(child<QRadioButton>("Option2")->isChecked());  // the side stays
    EXPECT_FALSE(office::FileExists(file("2013AB-V-000345-4.bmp")));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DocumentImageWindows, ATurnedPageIsStoredTurnedAndASecondSaveFindsNoImage) {
    // The bitmap format keeps pixels exactly, which the colour comparisons on the file read back
    // rely on.
    core::State().ParamRec.ImageFormat = 2;
    open("SCANN");
    type("text3", "8");
    click("Command13");
    click("Command9");
    EXPECT_EQ(view()->Image().size(), QSize(kScanHeight, kScanWidth));
    click("command12");
    const QImage stored = office::ReadDocumentImage(file("2013AB-A-000008-0.bmp"));
    ASSERT_EQ(stored.size(), QSize(kScanHeight, kScanWidth));
    // The blue pixel starts at (0, 0) of a 40 by 30 page. Turned clockwise the page is 30 by 40
    // and the pixel sits at (29, 0); the opposite turn would have put it at (0, 39).
    EXPECT_EQ(stored.pixelColor(kScanHeight - 1, 0), QColor(Qt::blue));  // a quarter turn clockwise
    EXPECT_EQ(stored.pixelColor(0, 0), QColor(200, 30, 40));
    // Saving has emptied both the view and the number. A new number is typed so that the missing
    // image, and not the missing number, is what stops the second save.
    type("text3", "9");
    click("command12");
    EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Non esiste l'immagine da registrare")});
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(DocumentImageWindows, TheZoomGoesInStepsOfTenOnTheViewOnly) {
    open("SCANN");
    type("text3", "3");
    click("Command13");
    auto *spin = child<shell::NumberSpinBox>("CSSpin1");
    spin->stepUp();
    EXPECT_EQ(text("Label8"), "110");
    EXPECT_EQ(view()->Zoom(), 110);
    // From 110 two steps down pass 100 and end at 90, so the zoom is not at its initial value when
    // the page is saved.
    spin->stepDown();
    spin->stepDown();
    EXPECT_EQ(text("Label8"), "90");
    click("command12");
    // The file keeps the scanned 40 by 30 pixels although the view stood at 90 per cent.
    EXPECT_EQ(office::ReadDocumentImage(file("2013AB-A-000003-0.jpg")).size(), QSize(kScanWidth, kScanHeight));
}

// A zoom typed is kept as typed and taken when left or on Enter; one past the range is refused with it.
TEST_F(DocumentImageWindows, AZoomTypedIsReadAsTheDesktopWritesItAndOnePastTheRangeIsRefused) {
    open("SCANN");
    type("text3", "3");
    click("Command13");
    auto *spin = child<shell::NumberSpinBox>("CSSpin1");
    auto *box = spin->findChild<QLineEdit *>();
    ASSERT_TRUE(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "1.000");
    EXPECT_EQ(box->text(), "1.000");   // no key refused for the value it makes
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 10 e 400"});
    EXPECT_EQ(box->text(), "1.000");   // kept as typed, for correction
    // The Tab that caused the check does not move on: focus stays in the box, while the spin value
    // and the view keep the last good factor, 100.
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(view()->Zoom(), 100);

    box->selectAll();
    QTest::keyClicks(box, "250");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 250);
    EXPECT_EQ(view()->Zoom(), 250);
    EXPECT_EQ(text("Label8"), "250");
    // A step starts from the typed factor: 250 becomes 260.
    spin->stepUp();
    EXPECT_EQ(view()->Zoom(), 260);
    // Still the one message from the refused entry; neither the valid factor nor the step added
    // another.
    EXPECT_EQ(messages.texts().size(), 1u);
}

// The zoom's spin box of both windows shows its factor whole, the widest one too, and its label beside it.
TEST_F(DocumentImageWindows, TheZoomShowsItsFactorWhole) {
    for (const char *name : {"SCANN", "SCANN1"}) {
        SCOPED_TRACE(name);
        open(name);
        auto *spin = child<shell::NumberSpinBox>("CSSpin1");
        auto *box = spin->findChild<QLineEdit *>();
        ASSERT_TRUE(box);
        EXPECT_EQ(spin->text(), "100");
        // The digits are measured in the box's own font against the room inside it, so the check
        // follows whatever font and style the test runs with. The factors are the smallest, the
        // initial and the largest, 400 being the top of the range.
        for (const int factor : {spin->minimum(), spin->value(), spin->maximum()})
            EXPECT_LE(box->fontMetrics().horizontalAdvance(QString::number(factor)), box->contentsRect().width()) << factor;
        EXPECT_GT(child<QLabel>("Label8")->x(), spin->geometry().right());
        shell::CloseAllForms();
    }
}

TEST_F(DocumentImageWindows, SaveChecksStopInTheirOrderAndKeepEverything) {
    // Each case starts from a page that could be saved and then spoils one condition, so the
    // single message expected can only come from that condition. `what` names the case in a
    // failure.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *message;
    };
    const Case cases[] = {
        {"empty folder", [this] { type("text1", ""); }, "Non è stato indicato il percorso"},
        {"sale without number",
         [this] {
             // The side decides the wording: a sale without a number is told of the invoice, a
             // purchase of the protocol.
             click("Option2");
             type("text3", "");
         },
         "Non è stato inserito il numero della fattura"},
        {"purchase without number", [this] { type("text3", ""); }, "Non è stato inserito il numero del protocollo"},
        {"missing folder", [this] { type("text1", QString::fromStdString(folder + "/no")); }, "Il percorso non esiste"},
        {"format not set", [] { core::State().ParamRec.ImageFormat = 0; }, office::kImageFormatNotSet},
    };
    for (const Case &c : cases) {
        // The last case sets the format to 0, so every round begins by putting a valid one back.
        core::State().ParamRec.ImageFormat = 1;
        open("SCANN");
        type("text3", "21");
        // With two pages a save that went through would move the label to "Pagina 2"; on a
        // one-page document it would read "Pagina 1" either way.
        pages(2);
        click("Command13");
        c.arrange();
        // Whatever the arranging steps may have reported is dropped, leaving only what the save
        // says.
        messages.clear();
        click("command12");
        EXPECT_EQ(messages.messages(), std::vector<Message>{warning(c.message)}) << c.what;
        EXPECT_TRUE(view()->HasImage()) << c.what;
        EXPECT_EQ(text("Label4"), "Pagina 1") << c.what;
        // The folder is shared by all rounds, so it stays empty only if no case has written
        // anything.
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.what;
        form->closeForm();
        // Objects deleted with `deleteLater` wait for an event loop, and this loop does not return
        // to one between rounds. Sending the events by hand finishes such deletions before the
        // next window opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Once the format is set the same page is stored.
    core::State().ParamRec.ImageFormat = 0;
    open("SCANN");
    type("text3", "21");
    click("Command13");
    click("command12");
    core::State().ParamRec.ImageFormat = 1;
    // No new scan is made: the refused save kept the page in the view, and the format is read
    // afresh at each save.
    click("command12");
    EXPECT_TRUE(office::FileExists(file("2013AB-A-000021-0.jpg")));
}

TEST_F(DocumentImageWindows, AnExistingFileIsReplacedOnlyOnYes) {
    core::State().ParamRec.ImageFormat = 2;
    open("SCANN");
    type("text3", "5");
    click("Command13");
    click("command12");
    const std::string name = file("2013AB-A-000005-0.bmp");
    const std::string first = testsupport::ReadFile(name);

    // The second scan has another size, so the stored file tells which of the two it holds.
    scanSize = QSize(12, 7);
    type("text3", "5");
    click("Command13");
    click("command12");  // answered No
    const Message question{"Il file già esiste. Registrare lo stesso?", 292, ""};
    EXPECT_EQ(messages.messages(), std::vector<Message>{question});
    EXPECT_TRUE(view()->HasImage());
    EXPECT_EQ(text("text3"), "5");
    EXPECT_EQ(testsupport::ReadFile(name), first);

    // The answer is set before the click because the question is asked and answered while the
    // click is still running. With 6 the file is overwritten and the window is emptied as after
    // any save.
    messages.answer(6);
    click("command12");
    EXPECT_EQ(office::ReadDocumentImage(name).size(), QSize(12, 7));
    EXPECT_FALSE(view()->HasImage());
    EXPECT_EQ(text("text3"), "");
}

TEST_F(DocumentImageWindows, ScannerAndWritingFailuresAreReported) {
    // The list must be empty before the window opens, so that it starts without any source.
    devices.clear();
    open("SCANN");
    type("text3", "4");
    click("Command13");
    EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Non è stato trovato un device Twain")});
    EXPECT_EQ(beeps.count(), 1);
    form->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    devices = {"test:0"};
    // Any nonzero status would do; the fake scanner then returns no picture.
    scanStatus = 9;
    messages.clear();
    open("SCANN");
    type("text3", "4");
    click("Command13");
    EXPECT_EQ(messages.messages(),
              std::vector<Message>{warning("Si è verificato un errore nell'acquisizione dell'immagine")});
    EXPECT_FALSE(view()->HasImage());

    // A folder where the file should be: the write fails and the page stays.
    scanStatus = 0;
    messages.clear();
    // A directory under that name makes the write fail whatever rights the test runs with. The
    // single message expected also shows that the directory does not raise the question about an
    // existing file.
    std::filesystem::create_directory(file("2013AB-A-000004-0.jpg"));
    click("Command13");
    click("command12");
    EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Si è verificato un errore nella scrittura del file")});
    EXPECT_TRUE(view()->HasImage());
    EXPECT_EQ(text("text3"), "4");
}

TEST_F(DocumentImageWindows, TheFolderChooserFillsThePathAndCancelEmptiesIt) {
    // The hook captures `answer` by reference, so changing the string changes the next choice; an
    // empty string plays the cancelled dialog.
    QString answer = QString::fromStdString(dir.path() + "altro");
    shell::SetFolderDialogHook([&](const QString &, const QString &) { return answer; });
    open("SCANN");
    click("command11");
    EXPECT_EQ(text("text1"), answer);
    answer.clear();
    click("command11");
    EXPECT_EQ(text("text1"), "");
    // A number and a page are supplied so that the emptied path is the only thing left for the
    // save to refuse.
    type("text3", "1");
    click("Command13");
    click("command12");
    EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Non è stato indicato il percorso")});
}

TEST_F(DocumentImageWindows, LoweringThePagesBelowTheCurrentPageKeepsThePage) {
    open("SCANN");
    type("text3", "6");
    pages(3);
    click("Command13");
    click("command12");
    EXPECT_EQ(text("Label4"), "Pagina 2");
    pages(1);
    click("Command13");
    // The count at the moment of saving decides the name: page 1 was saved out of three and became
    // -1, while the next page, saved with the count lowered to one, becomes -0.
    click("command12");  // one page: the "0" file; the page stays 2
    EXPECT_TRUE(office::FileExists(file("2013AB-A-000006-1.jpg")));
    EXPECT_TRUE(office::FileExists(file("2013AB-A-000006-0.jpg")));
    EXPECT_EQ(text("Label4"), "Pagina 2");
}

TEST_F(DocumentImageWindows, TheSaneTestDeviceFillsTheViewAndWithoutDevicesTheListIsEmpty) {
    testsupport::SaneScanWatchdog watchdog;
    // An empty backend removes the fixture's scanner, so the window talks to SANE and its test
    // device.
    platform::SetScannerBackend({});
    testsupport::SaneTestConfig::Get().ColourDevices(1);
    open("SCANN");
    EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), "test:0");
    type("text3", "77");
    click("Command13");
    ASSERT_TRUE(view()->HasImage());
    // The test does not set the size of this scan, so the size shown in the view is taken as the
    // measure for the stored file.
    const QSize scanned = view()->Image().size();
    EXPECT_GT(scanned.width(), 0);
    // Changed after the scan and before the save, and the .bmp file shows that the later value is
    // used.
    core::State().ParamRec.ImageFormat = 2;
    click("command12");
    EXPECT_EQ(office::ReadDocumentImage(file("2013AB-A-000077-0.bmp")).size(), scanned);
    form->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    testsupport::SaneTestConfig::Get().NoDevices();
    open("SCANN");
    EXPECT_EQ(child<QComboBox>("Combo1")->count(), 0);
    click("Command13");
    EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Non è stato trovato un device Twain")});
}

// ---- after a registration

class AfterRegistration : public DocumentImageWindows {
protected:
    // The base class runs first, since it fills the same parameter record. The three values added
    // make the acquisition window open on sale 345 when `AskRegisterDocumentImage` is called.
    void SetUp() override {
        DocumentImageWindows::SetUp();
        auto &s = core::State();
        s.ParamRec.ImageMode = 2;
        s.DocImageFlag = 2;
        s.DocImageNumber = 345;
    }
    // Runs `act` on the acquisition window once it is shown modally; closes it if `act` left it open.
    void whileShown(std::function<void()> act) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            form = shell::OpenForm("SCANN");
            shown = form != nullptr;
            if (!form) return;
            act();
            // The window is looked up again instead of using `form`, which `act` may have closed.
            // One left open would keep the modal call from returning.
            if (shell::Form *still = shell::OpenForm("SCANN")) still->closeForm();
        });
        core::AskRegisterDocumentImage();
        // Without this check a window that never appeared would pass unnoticed, as the
        // expectations inside `act` would not have run.
        EXPECT_TRUE(shown);
    }
};

TEST_F(AfterRegistration, TheWindowServesTheDocumentAndClosesAfterItsLastPage) {
    bool openAfterFirst = false;
    whileShown([&] {
        EXPECT_EQ(text("text3"), "345");
        EXPECT_TRUE(child<QRadioButton>("Option2")->isChecked());
        pages(2);
        click("Command13");
        click("command12");
        // Only noted here and checked after the modal call: the window must survive page 1 of 2
        // and close by itself after page 2.
        openAfterFirst = shell::OpenForm("SCANN") != nullptr;
        click("Command13");
        click("command12");
        EXPECT_EQ(shell::OpenForm("SCANN"), nullptr);
    });
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(core::State().RegisterDocImage, 0);
    EXPECT_TRUE(office::FileExists(file("2013AB-V-000345-1.jpg")));
    EXPECT_TRUE(office::FileExists(file("2013AB-V-000345-2.jpg")));
}

TEST_F(AfterRegistration, ClosedBeforeTheLastPageTheViewerOpensThatDocument) {
    whileShown([&] { click("Command1"); });
    // The flag tells the two endings apart: 0 when all pages were stored, 1 when the window was
    // closed early and the document is still to be shown.
    EXPECT_EQ(core::State().RegisterDocImage, 1);
    // The page has to be in place before the viewer opens, because the viewer loads it at once,
    // without a click on the search button.
    storePage("2013AB-V-000345-0.jpg");
    open("SCANN1");
    // Opening the viewer uses up the flag, so the request is served once.
    EXPECT_EQ(core::State().RegisterDocImage, 0);
    EXPECT_EQ(text("text3"), "345");
    EXPECT_TRUE(child<QRadioButton>("Option2")->isChecked());
    EXPECT_TRUE(view()->HasImage());
    EXPECT_EQ(text("Label1"), "1/1");
}

// ---- SCANN1

TEST_F(DocumentImageWindows, TheViewerFindsThePagesOfADocument) {
    // Each page has its own width, so the picture in the view tells which file was loaded. Page 3
    // is left out on purpose: the count stops at the gap and gives 2, not 3 or 4.
    storePage("2013AB-V-000345-1.jpg", QSize(20, 10));
    storePage("2013AB-V-000345-2.jpg", QSize(22, 10));
    storePage("2013AB-V-000345-4.jpg", QSize(24, 10));
    // The viewer starts on another folder and gets the real one by typing, which shows that the
    // search follows the text box and not the parameter.
    core::State().ParamRec.ImageFolder = "/home/u/img";
    open("SCANN1");
    EXPECT_EQ(form->windowTitle(), "Immagine");
    EXPECT_EQ(text("text1"), "/home/u/img");
    EXPECT_EQ(text("Label1"), "1/1");
    type("text1", QString::fromStdString(folder));
    click("Option2");
    type("text3", "345");
    click("Command2");
    EXPECT_EQ(text("Label1"), "1/2");
    EXPECT_EQ(view()->Image().width(), 20);
    auto *spin = child<shell::NumberSpinBox>("Spin2");
    EXPECT_EQ(spin->maximum(), 2);
    spin->setValue(2);
    EXPECT_EQ(text("Label1"), "2/2");
    EXPECT_EQ(view()->Image().width(), 22);
    EXPECT_TRUE(messages.messages().empty());

    // The "0" file wins over the numbered ones.
    storePage("2013AB-A-000007-0.jpg", QSize(30, 10));
    storePage("2013AB-A-000007-1.jpg", QSize(31, 10));
    click("Option1");
    type("text3", "7");
    click("Command2");
    EXPECT_EQ(text("Label1"), "1/1");
    EXPECT_EQ(view()->Image().width(), 30);
}

TEST_F(DocumentImageWindows, TheViewerOpensAtTheTopLeftCornerOfTheWorkArea) {
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    shell::SetWorkArea(&area);
    open("SCANN1");
    ASSERT_NE(area.currentSubWindow(), nullptr);
    EXPECT_EQ(area.currentSubWindow()->pos(), QPoint(0, 0));
    // The windows go before the work area, and the work area is unset before `area` is destroyed
    // at the end of the test, so that the shell keeps no pointer to it.
    shell::CloseAllForms();
    shell::SetWorkArea(nullptr);
}

TEST_F(DocumentImageWindows, TheViewerReportsMissingAndUnreadablePages) {
    open("SCANN1");
    type("text3", "50");
    click("Command2");
    EXPECT_EQ(messages.messages(),
              std::vector<Message>{warning("Il file non risulta registrato. Verificare il percorso.")});
    EXPECT_FALSE(view()->HasImage());

    storePage("2013AB-A-000051-0.jpg");
    const std::string whole = testsupport::ReadFile(file("2013AB-A-000051-0.jpg"));
    // Plain text, nothing at all, and the first half of a real JPEG. The half file begins like a
    // good picture, so looking at its start alone is not enough to refuse it.
    const std::string broken[] = {"non è un'immagine", "", whole.substr(0, whole.size() / 2)};
    for (const std::string &content : broken) {
        // The stream is a temporary, closed at the end of the statement, so the content is on disk
        // before the viewer reads it. Each round overwrites the same file.
        std::ofstream(file("2013AB-A-000052-0.jpg"), std::ios::binary | std::ios::trunc) << content;
        messages.clear();
        type("text3", "52");
        click("Command2");
        EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Impossibile leggere il file")});
        EXPECT_FALSE(view()->HasImage());
        // "Ap&ri" of the same file says the same; a cancelled dialog says nothing.
        office::SetImageFileDialogHook([&](const QString &filter, const QString &start) {
            EXPECT_EQ(filter, "*.jpg (*.jpg);;*.* (*)");
            EXPECT_EQ(start, QString::fromStdString(folder));
            return QString::fromStdString(file("2013AB-A-000052-0.jpg"));
        });
        messages.clear();
        click("Command3");
        EXPECT_EQ(messages.messages(), std::vector<Message>{warning("Impossibile leggere il file")});
    }
    // An empty name stands for a cancelled dialog.
    office::SetImageFileDialogHook([](const QString &, const QString &) { return QString(); });
    messages.clear();
    click("Command3");
    EXPECT_TRUE(messages.messages().empty());
    office::SetImageFileDialogHook(
        [&](const QString &, const QString &) { return QString::fromStdString(file("2013AB-A-000051-0.jpg")); });
    click("Command3");
    EXPECT_TRUE(view()->HasImage());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DocumentImageWindows, TheViewerChecksItsFields) {
    open("SCANN1");
    type("text1", "");
    click("Command2");
    // This folder does not exist, yet the two messages that follow are about the number: the
    // viewer checks the number before it looks at the disk.
    type("text1", "/x");
    click("Option2");
    click("Command2");
    click("Option1");
    click("Command2");
    // The extra parentheses keep the preprocessor from taking the commas in the braces as
    // separators of macro arguments.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Non è stato indicato il percorso",
                                                          "Non è stato inserito il numero della fattura",
                                                          "Non è stato inserito il numero del protocollo"}));
}

TEST_F(DocumentImageWindows, TheViewerPrintsTheStoredPictureInsideThePage) {
    storePage("2013AB-A-000009-0.jpg", QSize(2480, 3508));
    open("SCANN1");
    auto *vs = child<platform::PrintControl>("VSPrinter1");
    click("command4");  // an empty view prints nothing
    EXPECT_EQ(vs->PageCount(), 0);
    type("text3", "9");
    click("Command2");
    // Turns the picture in the view only; the print below must still come from the upright one.
    click("Command9");
    EXPECT_EQ(view()->Image().size(), QSize(3508, 2480));
    click("command4");
    ASSERT_EQ(vs->PageCount(), 1);
    const platform::PrintPage &page = vs->Document().pages[0];
    ASSERT_EQ(page.ops.size(), 1u);
    const platform::PrintOp &op = page.ops[0];
    EXPECT_EQ(op.kind, platform::PrintOp::Kind::Picture);
    const QSizeF paper = page.sizeMm();
    // There are 1440 twips to the inch and 25.4 mm, hence 56.6929 to the millimetre; 50 twips from
    // the edge are about 0.88 mm.
    EXPECT_NEAR(op.x, 50 / 56.6929, 0.01);
    EXPECT_NEAR(op.y, 50 / 56.6929, 0.01);
    // At 96 pixels to the inch 2480 pixels would take some 656 mm, so the picture has to be scaled
    // down to fit the paper.
    EXPECT_LE(op.x + op.width, paper.width());
    EXPECT_LE(op.y + op.height, paper.height());
    EXPECT_NEAR(op.width / op.height, 2480.0 / 3508, 0.001);  // unturned, proportions kept
    // Only the printed size is reduced: the document carries the picture with all its pixels.
    EXPECT_EQ(vs->Document().pictures.at(op.resource).size(), QSize(2480, 3508));
    EXPECT_FALSE(platform::LastPdfPrinterFile().isEmpty());
}

TEST_F(DocumentImageWindows, ASmallPictureIsPrintedAtItsNaturalSize) {
    storePage("2013AB-A-000010-0.jpg", QSize(96, 192));
    open("SCANN1");
    type("text3", "10");
    click("Command2");
    click("command4");
    auto *vs = child<platform::PrintControl>("VSPrinter1");
    ASSERT_EQ(vs->PageCount(), 1);
    // Printed at 96 pixels to the inch: 96 pixels are one inch, 25.4 mm, and 192 are two, 50.8 mm.
    // A picture that already fits is not enlarged to fill the page.
    EXPECT_NEAR(vs->Document().pages[0].ops.at(0).width, 25.4, 0.01);
    EXPECT_NEAR(vs->Document().pages[0].ops.at(0).height, 50.8, 0.01);
}

}  // namespace
