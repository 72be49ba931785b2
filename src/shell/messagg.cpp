#include "shell/messagg.h"

#include "core/message.h"
#include "platform/beep.h"
#include "shell/forms.h"
#include "shell/twips.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace shell {

MessageLayout MessageLayoutFor(int w) {
    if (w < 6750) return {4785, 3375, 480, 1665, 1050, 2385};
    if (w < 18000) return {6795, 5295, 300, 2670, 2062, 3397};
    if (w < 27000) return {9015, 7575, 360, 3780, 3172, 4507};
    return {11235, 9855, 240, 4890, 4282, 5617};
}

namespace {

constexpr int kClientHeight = 2145;
constexpr int kButtonTop = 1560;
constexpr int kButtonHeight = 375;
constexpr int kLabelHeight = 1335;
constexpr int kLineRoom = 120;   // kept free between the text's last line and the buttons
// What a title bar takes besides its title: the window's icon, its three buttons and their margins.
constexpr int kTitleBarRoom = 1800;

QPixmap IconPixmap(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(TwipsToPixels(540), TwipsToPixels(540));
}

}  // namespace

MESSAGG::MESSAGG(const QString &text, int style, const QString &title, QWidget *parent) : QDialog(parent) {
    setObjectName("MESSAGG");
    setModal(true);
    QFont font = this->font();
    font.setPointSizeF(9.75);
    setFont(font);

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->hide();
    command1_ = new QPushButton("OK", this);
    command1_->setObjectName("command1");
    command2_ = new QPushButton("SI", this);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("NO", this);
    command3_->setObjectName("Command3");
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation,
                                             QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxCritical};
    for (int i = 0; i < 4; ++i) {
        images_[i] = new QLabel(this);
        images_[i]->setObjectName(QString("Image%1").arg(i + 1));
        images_[i]->setPixmap(IconPixmap(icons[i]));
        images_[i]->setGeometry(TwipsRect(240, 360, 540, 540));
        images_[i]->hide();
    }
    connect(command1_, &QPushButton::clicked, this, [this] { finish(core::kResultOk); });
    connect(command2_, &QPushButton::clicked, this, [this] { finish(core::kResultYes); });
    connect(command3_, &QPushButton::clicked, this, [this] { finish(core::kResultNo); });

    platform::Beep();
    // The normal pointer over the whole screen: every hourglass the callers set goes.
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();

    // CR alone breaks a line in the program's texts.
    QString shown = text;
    shown.replace("\r\n", "\n").replace('\r', '\n');
    label1_->setText(shown);
    label2_->setText(shown);
    label1_->setTextFormat(Qt::PlainText);
    label2_->setTextFormat(Qt::PlainText);
    setWindowTitle(title.isEmpty() ? QString::fromUtf8(core::kProgramTitle) : title);

    const bool yesNo = core::IsYesNoStyle(style);
    command1_->setVisible(!yesNo);
    command2_->setVisible(yesNo);
    command3_->setVisible(yesNo);
    const bool defaultNo = style == core::kStyleYesNoDefaultNo || style == core::kStyleYesNoWarningDefaultNo;
    // The preselected button has the focus; Return and Enter press whichever button the focus has been
    // moved to (Left, Right, Tab). None is a default button.
    QPushButton *focused = !yesNo ? command1_ : defaultNo ? command3_ : command2_;
    PressFocusedButtonOnEnter(this);

    const QFontMetrics metrics(label2_->font());
    // The width of the whole text set on one line, its line breaks taking no room.
    textWidthTwips_ = PixelsToTwips(metrics.horizontalAdvance(QString(shown).remove('\n')));
    // A title wider than the window would leave is cut by the window manager: the window takes the next
    // width class until its title bar holds the title (in a bold face, as title bars show it) beside the
    // window's icon and its buttons.
    QFont titleFont = this->font();
    titleFont.setBold(true);
    const int titleTwips = PixelsToTwips(QFontMetrics(titleFont).horizontalAdvance(windowTitle())) + kTitleBarRoom;
    MessageLayout layout = MessageLayoutFor(textWidthTwips_);
    for (const int widthClass : {6750, 18000, 27000})
        if (layout.windowWidth < titleTwips) layout = MessageLayoutFor(std::max(widthClass, textWidthTwips_));
    label1_->setGeometry(TwipsRect(960, layout.label1Top, layout.label1Width, kLabelHeight));
    if (textWidthTwips_ < 2800) {
        label1_->setGeometry(TwipsRect(1, layout.label1Top, 4780, kLabelHeight));
        label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // A text of more lines than the room above the buttons (a list of companies, say) is shown whole: the
    // window grows by what it lacks, the buttons moving down under its last line.
    const int textHeight = PixelsToTwips(label1_->heightForWidth(label1_->width()));
    const int lacking = std::max(0, layout.label1Top + textHeight + kLineRoom - kButtonTop);
    if (lacking > 0) label1_->resize(label1_->width(), TwipsToPixels(textHeight));
    setFixedSize(TwipsToPixels(layout.windowWidth), TwipsToPixels(kClientHeight + lacking));
    command1_->setGeometry(TwipsRect(layout.command1Left, kButtonTop + lacking, 1335, kButtonHeight));
    command2_->setGeometry(TwipsRect(layout.command2Left, kButtonTop + lacking, 1230, kButtonHeight));
    command3_->setGeometry(TwipsRect(layout.command3Left, kButtonTop + lacking, 1215, kButtonHeight));

    int icon = 0;  // Image1, exclamation, as designed (the warning yes/no box too)
    if (style == core::kStyleInformation) icon = 1;
    else if (style == core::kStyleStop) icon = 3;
    else if (yesNo && style != core::kStyleYesNoWarningDefaultNo) icon = 2;
    images_[icon]->show();

    CentreOnScreen(this);
    focused->setFocus();
}

void MESSAGG::finish(int result) {
    msgResult_ = result;
    done(result);
}

int ShowMessageBox(const std::string &text, int style, const std::string &title) {
    MESSAGG box(QString::fromStdString(text), style, QString::fromStdString(title));
    ExecModal(box);
    return box.msgResult();
}

void InstallMessageBox() { core::SetMessageAnswerer(&ShowMessageBox); }

}  // namespace shell
