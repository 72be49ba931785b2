/*
 * Carries what the windows for a fixed asset have in common: the boxes, the plan grid, the checks
 * made when a box is left, and the making and editing of the plan. The field watch reports a box
 * being left to left(), which checks it or updates the amount that depends on it. The boxes hold
 * the asset's data and entry() collects them, while plan_ holds the plan and the grid is filled
 * from it again after each change. Whatever reads entry() on a button must first take over an
 * amount still being typed. changing() separates the change of a stored asset from a registration.
 */
#include "assets/forms/assetwindow.h"

#include "assets/forms/plangrid.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/appearance.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <optional>

namespace assets {

namespace {

using shell::TwipsRect;

constexpr int kBoxHeight = 300;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

template <class Box>
Box *AddBox(QWidget *parent, const char *name, const char *label, int left, int top, int width) {
    // `top` is that of the box; the caption starts 270 twips higher and is 255 high, so for a box
    // at 360 it runs from 90 to 345. A row of boxes needs that much room above it.
    auto *caption = new QLabel(QString::fromUtf8(label), parent);
    caption->setObjectName(QStringLiteral("Label_%1").arg(QString::fromUtf8(name)));
    caption->setGeometry(TwipsRect(left, top - 270, width + 200, 255));
    auto *box = new Box(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(TwipsRect(left, top, width, kBoxHeight));
    return box;
}

QLineEdit *AddText(QWidget *parent, const char *name, const char *label, int left, int top, int width, int length) {
    auto *box = AddBox<QLineEdit>(parent, name, label, left, top, width);
    box->setMaxLength(length);
    return box;
}

shell::NumberBox *AddNumber(QWidget *parent, const char *name, const char *label, int left, int top, int width) {
    auto *box = AddBox<shell::NumberBox>(parent, name, label, left, top, width);
    box->setDecimals(2);
    box->setRange(-99999999999.99, 99999999999.99);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPushButton *AddButton(QWidget *parent, const char *name, const char *caption, int left, int top) {
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(TwipsRect(left, top, 1695, 375));
    return button;
}

}  // namespace

// `top` moves the controls down and makes the window taller by the same amount, which leaves a
// free strip above them. The field watch is created here but gets its boxes only in watchFields().
AssetWindow::AssetWindow(const QString &name, int top)
    : shell::Form(name),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    resize(shell::TwipsToPixels(10935), shell::TwipsToPixels(6480 + top));
    shell::ApplyFormBackground(this);

    text1 = AddText(this, "text1", "Descrizione", 240, top + 360, 3855, 30);
    text2 = AddText(this, "text2", "Categoria", 240, top + 960, 3855, 30);
    text3 = AddText(this, "text3", "Classe", 4320, top + 960, 3735, 30);
    text4 = AddBox<shell::DateBox>(this, "text4", "Data", 240, top + 1560, 1335);
    text5 = AddText(this, "text5", "Documento", 1800, top + 1560, 2295, 18);
    text6 = AddNumber(this, "text6", "Importo", 4320, top + 1560, 1815);
    text7 = AddNumber(this, "text7", "Importo già ammort.", 240, top + 2160, 1815);
    Text8 = AddNumber(this, "Text8", "Importo da ammort.", 2280, top + 2160, 1815);
    text9 = AddNumber(this, "text9", "%", 4320, top + 2160, 855);
    // The rate's range, 2 to 100, is the window's own check when the box is left (checkDepreciationRate); the
    // box takes what its width shows.
    text9->setRange(-999.99, 999.99);
    text10 = AddText(this, "text10", "Note", 240, top + 2760, 7815, 64);

    Check1 = new QCheckBox(QStringLiteral("Riduzione 50% primo anno"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(5400, top + 2160, 2730, kBoxHeight));
    Check1->setChecked(true);

    command1 = AddButton(this, "command1", "&Pianifica", 9000, top + 2640);
    TDBGrid1 = new PlanGrid(this);
    TDBGrid1->setGeometry(TwipsRect(240, top + 3240, 10455, 2295));
    Command2 = AddButton(this, "Command2", "&Registra", 3668, top + 5760);
    Command3 = AddButton(this, "Command3", "&Annulla", 5588, top + 5760);
    // The plan grid grows with the window, the buttons stay under it.
    shell::GrowWithForm(this, TDBGrid1, {Command2, Command3});

    // A click straight from a field refused as it is left (the date, the rate): that has told the user
    // already, and the plan or the asset is not made with it.
    connect(command1, &QPushButton::clicked, this, [this] {
        if (!fields_->backToRefused()) computeDepreciationPlan();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (fields_->backToRefused()) return;
        // Has to come before saveAsset(), or a save by Alt+R would use the amounts as they were
        // before the last typing.
        takeOverFocusedAmount();
        saveAsset();
    });
    shell::CloseButton(this, Command3);
    connect(TDBGrid1, &PlanGrid::cellEdited, this, &AssetWindow::planCellEdited);
}

void AssetWindow::watchFields() {
    // Takes the line edits that exist at this moment, so the call belongs after the last box has
    // been created; one added later is not watched. The grid's own editor is left out because its
    // edits arrive through planCellEdited.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        if (box->objectName() != QLatin1String("planEditor")) fields_->watch(box);
    }
    shell::TypeCommaOnKeypadDecimal(this);
    shell::AttachEditPopups(this);
}

bool AssetWindow::queryClose() {
    // Stopped before the window goes, so that a box losing the focus during the close does not
    // bring up its check and message.
    fields_->stop();
    return true;
}

void AssetWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // Placed at the first show alone, so a window the user has moved does not jump back when it is
    // hidden and shown again.
    if (placed_) return;
    placed_ = true;
    // Both windows stand in the top left corner of the work area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->move(0, 0);
}

// Number boxes give the value they last took over, which may lag behind the text in the box that
// has the focus; call takeOverFocusedAmount() first when that matters. fullyDepreciated has no box
// here and keeps its default of false.
AssetEntry AssetWindow::entry() const {
    AssetEntry e;
    e.description = S(text1->text());
    e.category = S(text2->text());
    e.assetClass = S(text3->text());
    e.purchaseDate = S(text4->dateText());
    e.document = S(text5->text());
    e.amount = text6->value();
    e.alreadyDepreciated = text7->value();
    e.toDepreciate = Text8->value();
    e.rate = text9->value();
    e.notes = S(text10->text());
    e.halfFirstYear = Check1->isChecked();
    return e;
}

void AssetWindow::showEntry(const AssetEntry &e) {
    text1->setText(Q(e.description));
    text2->setText(Q(e.category));
    text3->setText(Q(e.assetClass));
    text4->setDateText(Q(e.purchaseDate));
    text5->setText(Q(e.document));
    text6->setValue(e.amount);
    text7->setValue(e.alreadyDepreciated);
    // Shown as given and not computed again from the two amounts above, so a figure the user once
    // entered by hand survives the loading.
    Text8->setValue(e.toDepreciate);
    text9->setValue(e.rate);
    text10->setText(Q(e.notes));
    Check1->setChecked(e.halfFirstYear);
}

// Empties the plan in both places, plan_ and the grid, since the grid shows what it was last
// given. Check1 is not reset here and keeps its tick or lack of it.
void AssetWindow::clearEntry() {
    for (QLineEdit *box : {text1, text2, text3, text5, text10}) box->clear();
    text4->setDateText(QString());
    for (shell::NumberBox *box : {text6, text7, Text8, text9}) box->clear();
    plan_ = Plan{};
    TDBGrid1->setPlan(plan_);
    fields_->forget();
}

// The results of the two checks are dropped because on a refusal they have already brought the
// focus back. Boxes not named here need nothing when left.
void AssetWindow::left(QWidget *field) {
    if (field == text4) {
        leaveDate();
    } else if (field == text6 || field == text7) {
        updateAmountToDepreciate();
    } else if (field == text9) {
        checkDepreciationRate();
    } else if (field == Text8) {
        // Only the typed text is taken over, so the user may put a figure of their own here. It
        // lasts until "Importo" or "Importo già ammort." is left again, which computes it anew.
        Text8->takeOverText();
    }
}

bool LeaveAssetDate(shell::DateBox *box) {
    const QString date = box->dateText();
    // An empty date, the year's date mask and the box's empty form all mean that no date was
    // typed, and today's date is put in before the check.
    if (date.isEmpty() || date == Q(core::State().YearDateMask) || date == shell::DateBox::kEmptyDate)
        box->setDateText(Q(core::State().TodayDate));
    // The check works on a copy, so the box keeps its text as typed when the date is refused and
    // the focus returns to it.
    std::string checked = S(box->dateText());
    if (core::ValidateDate(checked)) return true;
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// Gives nothing for an empty box, without a sound, and for a description not found, with a beep
// and the focus back in the box.
std::optional<LoadedAsset> ReadNamedAsset(QLineEdit *box, const char *leftText) {
    if (box->text().isEmpty()) return std::nullopt;
    core::Operation op(leftText);
    auto loaded = ReadAssetByDescription(S(box->text()));
    // Tested before the result, so that a read ended this way is not treated as a description that
    // does not exist.
    if (op.Left()) return std::nullopt;
    if (!loaded) {
        platform::Beep();
        box->setFocus(Qt::OtherFocusReason);
    }
    return loaded;
}

// A disposed asset can be found but not loaded for a change. A missing one needs no message here,
// as ReadNamedAsset has already beeped. The disposal can also happen after this check, which is
// why the save judges it again.
std::optional<LoadedAsset> ReadAssetToChange(QLineEdit *box) {
    auto loaded = ReadNamedAsset(box, core::kLoadLeftText);
    if (!loaded) return std::nullopt;
    if (loaded->record.Disposed == 1) {
        platform::Beep();
        core::ShowMessage("Bene già dismesso", core::kStyleExclamation, "");
        return std::nullopt;
    }
    return loaded;
}

bool AssetWindow::leaveDate() { return LeaveAssetDate(text4); }

void AssetWindow::updateAmountToDepreciate() {
    text6->takeOverText();
    text7->takeOverText();
    // AmountToDepreciate may correct this value through its reference: with -50 typed it comes
    // back as 0, which differs from the box, and the box is set to 0. An unchanged value is not
    // written back.
    double already = text7->value();
    const double toDepreciate = AmountToDepreciate(text6->value(), already);
    if (already != text7->value()) text7->setValue(already);
    Text8->setValue(toDepreciate);
}

// Returns true when the rate gives no message; otherwise the user is told and sent back to the
// box, whose wrong value stays there to be corrected.
bool AssetWindow::checkDepreciationRate() {
    text9->takeOverText();
    const auto message = RateMessage(text9->value());
    if (!message) return true;
    platform::Beep();
    core::ShowMessage(*message, core::kStyleExclamation, "");
    text9->setFocus(Qt::OtherFocusReason);
    return false;
}

void AssetWindow::takeOverFocusedAmount() {
    // Alt+P and Alt+R leave the focus where it was: an amount typed in its box counts all the same, with
    // the amount to depreciate computed as leaving the box would.
    if (QWidget *field = focusWidget(); field == text6 || field == text7) updateAmountToDepreciate();
}

// The steps go from the amounts to the date and then to the confirmation, so the user is asked to
// confirm only a plan that can be made. Until then plan_ is untouched, and any of the returns
// leaves the plan on show as it was.
void AssetWindow::computeDepreciationPlan() {
    takeOverFocusedAmount();
    const AssetEntry e = entry();
    if (const auto refusal = CheckPlanInputs(e.amount, e.alreadyDepreciated, e.toDepreciate, e.rate, !changing())) {
        platform::Beep();
        // A refusal can come without words; the beep is then the only sign.
        if (!refusal->message.empty()) core::ShowMessage(refusal->message, core::kStyleExclamation, "");
        return;
    }
    std::string date = e.purchaseDate;
    if (!core::ValidateDate(date)) {
        text4->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!planConfirmed()) return;
    // Taken from the checked text in the form dd/mm/yyyy: 15/03/2024 gives 2024, the year the plan
    // is computed from.
    const int year = QString::fromStdString(date).right(4).toInt();
    // Replaces the whole plan, changes made by hand in the grid included.
    plan_ = ComputeDepreciationPlan(e.toDepreciate, e.rate, e.halfFirstYear, year);
    TDBGrid1->setPlan(plan_);
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

// Applies an edit of one grid cell to plan_ and shows the result. The grid's text is only a
// proposal: RecalculatePlanRow decides whether it is accepted.
void AssetWindow::planCellEdited(int row, int column, const QString &text) {
    EditOutcome outcome = EditOutcome::kRefused;
    // Without a first row that has a year there is no plan to recalculate, so figures are refused,
    // while notes may still be written.
    const bool planned = !plan_.rows.empty() && !plan_.rows.front().year.empty();
    // A number cell reads its text as a number box does; a text that says no number is refused.
    const std::optional<double> number = column == kColNote ? 0.0 : TDBGrid1->readCell(column, text);
    if (number && (column == kColNote || planned))
        outcome = RecalculatePlanRow(plan_, row, column, *number, S(text), text9->value(), PlanEditOptions{changing()});
    // Text that is no number does not beep here, as its cell is opened again further down.
    if (outcome == EditOutcome::kRefused && number) platform::Beep();
    if (outcome == EditOutcome::kTooManyRows) {
        platform::Beep();
        core::ShowMessage(kTooManyRowsMessage, core::kStyleExclamation, "Attenzione");
    }
    // A warning and not a refusal: the edit stays in plan_ even when the quotas exceed the amount
    // to depreciate. It is given at a registration only, and not for a note, which changes no
    // quota.
    const bool reworked = outcome == EditOutcome::kAccepted && column != kColNote;
    if (reworked && !changing() && QuotasExceed(plan_, Text8->value())) {
        platform::Beep();
        core::ShowMessage("Il totale delle quote annuali è maggiore all'importo da ammortizzare",
                          core::kStyleExclamation, "Attenzione");
    }
    // Done after a refusal too, so that the cell goes back to the value plan_ still holds.
    TDBGrid1->setPlan(plan_);
    // The focus goes back to the grid only where the edit left it in the grid: an edit ended by a click
    // elsewhere (on "Registra", say) leaves the focus where the click put it, or the button, losing its
    // focus between press and release, would never be clicked.
    // A refused cell takes the focus back, as a refused box does (the click that closed it does nothing),
    // and opens again with its text as typed.
    if (!number) return TDBGrid1->reopenRefused(row, column, text);
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == TDBGrid1 || TDBGrid1->isAncestorOf(focus))
        TDBGrid1->viewOf(column)->setFocus(Qt::OtherFocusReason);
}

}  // namespace assets
