/*
 * Draws a start-up screen and builds two information windows, one with help and update buttons,
 * the other with a tip that can be switched off. The start-up screen paints itself and closes on a
 * key press. The other two are forms that create their controls in the constructor, placed in
 * twips, and leave the clicks to their slots. The only thing kept after closing is the tip's check
 * box, written as a small file in the data folder.
 */
#include "shell/infowindows.h"

#include "core/message.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/desktop.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace shell {

namespace {

// Held as UTF-8 bytes because of the accented letter, so it has to pass through QString::fromUtf8
// before it is shown. The literals join into one text, and the double line break leaves an empty
// line between its two paragraphs.
const char *kNotice =
    "Programma di contabilità semplificata per piccole imprese.\n\n"
    "Gli archivi sono conservati nella cartella dati dell'installazione; eseguire regolarmente il backup "
    "dal menu Varie.";

}  // namespace

Splash::Splash() {
    setObjectName("Splash");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    resize(460, 260);
    // Comes after resize, since centring depends on the window's final size.
    CentreOnScreen(this);
}

// Runs at each repaint and takes the width and height from the window, but the text bands have
// fixed tops: 60 to 120, 120 to 150 and 210 to 240, within the height of 260 set in the
// constructor.
void Splash::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(32, 74, 135));
    g.setColorAt(1, QColor(18, 42, 82));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 60, width(), 60), Qt::AlignCenter, "Pivra 8");
    f.setPointSize(12);
    f.setBold(false);
    // The painter holds its own copy of the font, so a change to f shows only after another
    // setFont. Bold stays off for the last line too.
    p.setFont(f);
    p.drawText(QRect(0, 120, width(), 30), Qt::AlignCenter, QString::fromUtf8("Contabilità Ordavena"));
    f.setPointSize(9);
    p.setFont(f);
    p.drawText(QRect(0, 210, width(), 30), Qt::AlignCenter, QString::fromUtf8("Avvio in corso..."));
}

void Splash::keyPressEvent(QKeyEvent *) { close(); }

// Joins folder and file name without adding a separator, so ProgramPath must end with one:
// "/opt/app/" gives "/opt/app/Pivra95.html", while "/opt/app" would give "/opt/appPivra95.html".
// Whether the file exists is left to openHelp.
QString HelpFilePath() {
    const auto &s = core::State();
    // The help of this installation is an HTML file beside the programs' other files.
    return QString::fromStdString(s.ProgramPath) + "Pivra95.html";
}

// The controls have the form as parent, which deletes them with itself. Places and sizes share one
// scale: the text box starts at 240 and is 6420 wide, so it ends at 6660 and leaves the same
// margin of 240 within 6900.
ABOUT::ABOUT() : Form("ABOUT") {
    setFixedSize(TwipsToPixels(6900), TwipsToPixels(4800));
    auto *label2 = new QLabel("  Versione: 8.0.16", this);
    label2->setObjectName("Label2");
    label2->setGeometry(TwipsRect(240, 240, 4000, 300));
    auto *label1 = new QLabel("  Filename: Pivra8-Ordavena.exe", this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 540, 4000, 300));
    auto *text1 = new QPlainTextEdit(QString::fromUtf8(kNotice), this);
    text1->setObjectName("Text1");
    text1->setReadOnly(true);
    text1->setGeometry(TwipsRect(240, 960, 6420, 1900));
    auto *image1 = new QToolButton(this);
    image1->setObjectName("Image1");
    image1->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    image1->setIconSize(QSize(32, 32));
    image1->setGeometry(TwipsRect(240, 3000, 720, 720));
    connect(image1, &QToolButton::clicked, this, &ABOUT::openHelp);
    auto *label6 = new QLabel("Avvia la", this);
    label6->setObjectName("Label6");
    label6->setGeometry(TwipsRect(1080, 3060, 1800, 255));
    auto *label7 = new QLabel("GUIDA IN LINEA", this);
    label7->setObjectName("Label7");
    label7->setGeometry(TwipsRect(1080, 3330, 1800, 255));
    auto *image3 = new QToolButton(this);
    image3->setObjectName("Image3");
    image3->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    image3->setIconSize(QSize(32, 32));
    image3->setGeometry(TwipsRect(3360, 3000, 720, 720));
    connect(image3, &QToolButton::clicked, this, &ABOUT::offerUpdate);
    auto *label5 = new QLabel("   Aggiorna      via Internet  il programma!", this);
    label5->setObjectName("Label5");
    label5->setWordWrap(true);
    label5->setGeometry(TwipsRect(4200, 3000, 2460, 720));
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2760, 4080, 1335, 375));
    shell::CloseButton(this, command1);
    // A window to read: it opens on "OK", which Return presses.
    command1->setFocus();
}

// The existence test comes first, so the desktop is not asked to open a missing file. A missing
// file and a failed opening end in the same message.
void ABOUT::openHelp() {
    const QString help = HelpFilePath();
    if (!QFileInfo::exists(help) || !platform::OpenWithDesktop(help))
        core::ShowMessage("La guida in linea non è installata.", core::kStyleInformation, "");
}

void ABOUT::offerUpdate() {
    // There is no update service: the program is always the latest one it knows of.
    core::ShowMessage("Non sono disponibili aggiornamenti del programma.", core::kStyleInformation, "");
}

INFO5::INFO5() : Form("INFO5") {
    setFixedSize(TwipsToPixels(6000), TwipsToPixels(3300));
    auto *image1 = new QLabel(this);
    image1->setObjectName("Image1");
    image1->setWordWrap(true);
    image1->setText(QString::fromUtf8(
        "Suggerimento: nei campi con la ricerca facilitata premere F5 per scegliere conti, clienti e "
        "fornitori da un elenco. Con il tasto destro del mouse si apre il menu per tagliare, copiare e "
        "incollare il testo."));
    image1->setGeometry(TwipsRect(240, 240, 5520, 1900));
    // Kept in a member because confirm reads its state later, when OK is clicked.
    check1_ = new QCheckBox(QString::fromUtf8("Non mostrare più in futuro"), this);
    check1_->setObjectName("Check1");
    check1_->setGeometry(TwipsRect(240, 2400, 3600, 300));
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(4300, 2340, 1335, 375));
    // Goes through confirm instead of CloseButton, because this button has a choice to store
    // before the form closes.
    connect(command1, &QPushButton::clicked, this, &INFO5::confirm);
    command1->setFocus();   // as the about window: Return closes it
}

// Reads the box and writes the file before closing, while the form is still open. An unticked box
// writes nothing and leaves a file from an earlier time as it is. DataPath, like ProgramPath, must
// already end with a separator.
void INFO5::confirm() {
    if (check1_->isChecked()) core::WriteOneLine(core::State().DataPath + "sugg5y.dat", "nn");
    closeForm();
}

}  // namespace shell
