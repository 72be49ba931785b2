#include "assets/forms/visbene.h"

#include "assets/asset.h"
#include "assets/forms/assetwindow.h"
#include "assets/forms/plangrid.h"
#include "core/operation.h"
#include "core/text.h"
#include "shell/appearance.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>

namespace assets {

namespace {

using shell::Place;
using shell::TwipsRect;

constexpr int kCaptionHeight = 255;
constexpr int kValueHeight = 285;

// A caption label above its value label; the value shows in Courier New.
template <class Value = QLabel>
Value *AddValue(QWidget *parent, const char *captionName, const char *caption, const char *name, int left, int top,
                int width) {
    Place<QLabel>(parent, captionName, TwipsRect(left, top, width, kCaptionHeight), QString::fromUtf8(caption));
    auto *value = Place<Value>(parent, name, TwipsRect(left, top + kCaptionHeight, width, kValueHeight));
    value->setFont(QFont(QStringLiteral("Courier New"), 10));
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    return value;
}

QString Money(double value) { return QString::fromStdString(core::FormatNumber(value, "###,###,##0.00")); }

}  // namespace

VISBENE::VISBENE() : shell::Form(QStringLiteral("VISBENE")) {
    resize(shell::TwipsToPixels(11400), shell::TwipsToPixels(7800));
    shell::ApplyFormBackground(this);
    move(0, 0);

    Label101 = AddValue(this, "Label1", "Descrizione", "Label101", 240, 120, 3855);
    Label300 = Place<QLabel>(this, "Label300", TwipsRect(4320, 375, 3000, kValueHeight));
    QFont bold = Label300->font();
    bold.setBold(true);
    Label300->setFont(bold);
    Label102 = AddValue(this, "Label2", "Categoria", "Label102", 240, 720, 3855);
    Label103 = AddValue(this, "Label3", "Classe", "Label103", 4320, 720, 3735);
    Label104 = AddValue(this, "Label4", "Data", "Label104", 240, 1320, 1335);
    Label105 = AddValue(this, "Label5", "Documento", "Label105", 1800, 1320, 2295);
    // The figures show whole from their first digit, in a smaller font where the box is narrower.
    Label106 = AddValue<shell::FigureLabel>(this, "Label7", "Importo", "Label106", 4320, 1320, 1815);
    Label107 = AddValue<shell::FigureLabel>(this, "Label8", "Importo già ammort.", "Label107", 240, 1920, 1815);
    Label108 = AddValue<shell::FigureLabel>(this, "Label9", "Importo da ammort.", "Label108", 2280, 1920, 1815);
    Label109 = AddValue<shell::FigureLabel>(this, "Label10", "%", "Label109", 4320, 1920, 855);
    for (QLabel *amount : {Label106, Label107, Label108, Label109}) amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label200 = Place<QLabel>(this, "Label200", TwipsRect(5400, 2175, 3000, kValueHeight));
    Label110 = AddValue(this, "Label6", "Note", "Label110", 240, 2520, 10920);

    TDBGrid1 = new PlanGrid(this);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometry(TwipsRect(240, 3180, 10920, 3480));
    TDBGrid1->model()->setProtectRegisteredRows(true);   // registered rows drawn as "Prospective"
    TDBGrid1->model()->setReadOnly(true);
    // Nothing is typed in the plan here: the plan is one stop, which Tab and Shift+Tab leave; the arrows
    // walk its cells.
    for (PlanView *pane : {TDBGrid1->frozen, TDBGrid1->scrolling}) pane->setTabKeyNavigation(false);
    TDBGrid1->frozen->setFocusPolicy(Qt::ClickFocus);

    auto *label11 = Place<QLabel>(this, "Label11", TwipsRect(240, 6780, 3855, kCaptionHeight),
                                  QStringLiteral("Bene ammortizzabile"));
    text17 = Place<QLineEdit>(this, "text17", TwipsRect(240, 7035, 3855, 300));
    text17->setMaxLength(30);
    // The plan grid grows with the window, the asset's choice stays under it.
    shell::GrowWithForm(this, TDBGrid1, {label11, text17});
    // Leaving the choice loads the asset; so does a choice from the list. Return loads it and keeps the
    // focus in the choice, emptied for the next description (the plan below only shows).
    shell::LoadOnEnterAndChoice(shell::AttachLookup(text17, QStringLiteral("ricercab")), this,
                                [this] { loadAssetCard(); });
    fields_ = new shell::FieldWatch(
        this, [](QWidget *) {}, [this](QWidget *field) { if (field == text17) loadAssetCard(); });
    fields_->watch(text17);
    text17->setFocus(Qt::OtherFocusReason);
}

void VISBENE::loadAssetCard() {
    const auto loaded = ReadNamedAsset(text17, core::kShowLeftText);
    if (!loaded) return;
    const core::FixedAssetRecord &r = loaded->record;
    Label300->setText(r.Disposed == 1 ? QStringLiteral("Bene dismesso") : QString());
    Label101->setText(QString::fromStdString(r.Description));
    Label102->setText(QString::fromStdString(r.Category));
    Label103->setText(QString::fromStdString(r.Class));
    Label104->setText(QString::fromStdString(r.PurchaseDate));
    Label105->setText(QString::fromStdString(r.Document));
    Label106->setFigure(Money(r.Amount));
    Label107->setFigure(Money(r.AlreadyDepreciated));
    Label108->setFigure(Money(r.ToDepreciate));
    Label109->setFigure(QString::fromStdString(core::FormatNumber(r.Rate, "#0.00")));
    Label110->setText(QString::fromStdString(r.Notes));
    Label200->setText(r.HalfFirstYear == 1 ? QStringLiteral("Riduzione 50% primo anno") : QString());
    TDBGrid1->setCaption(r.ManualPlan == 1 ? QStringLiteral("Piano ammortamento (registrato manualmente)")
                                           : QStringLiteral("Piano ammortamento"));
    TDBGrid1->setPlan(PlanOf(r));
    text17->clear();
}

}  // namespace assets
