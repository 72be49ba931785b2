/*
 * Builds the entry boxes that the customer and supplier windows share and moves a party's data
 * between them and a core::AccountRecord. PartyEntryForm creates a PartyFields and the two
 * buttons; PartyFields lays out the tabs, with a PaymentTermsBox and a NotesEditor among them, and
 * a birth data page for suppliers. A loaded record enters through show and leaves through store,
 * which a window calls once birthDateAccepted has let the save go on. Event filters apply the
 * rules of single boxes while the user types or moves on. The colour of the tabs and the page
 * number of the notes popup come from the shared core::State().
 */
#include "parties/forms/fields.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "masterdata/paymentterms.h"
#include "platform/beep.h"
#include "shell/appearance.h"
#include "shell/fields.h"
#include "shell/popups.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace parties {

using shell::TwipsRect;

namespace {

// The notes page number under which the party notes use the font command of the notes popup.
constexpr int kPartyNotesSource = 4;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

// A fixed-width box limited to maxLength characters. The limit holds for setText as well as for
// typing: a box made with 5 shows the first five characters of a longer value.
QLineEdit *Field(QWidget *parent, const char *name, int maxLength, const QRect &geometry) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setFont(QFont("Courier New", 10));
    field->setGeometry(geometry);
    return field;
}

// The birth date box shows the blanks of its mask when it is empty.
QString DateBoxText(const QLineEdit *box) { return box->displayText(); }
// With the mask set, an untouched box displays "__/__/____", while text() would drop the blanks
// and give "//". Emptiness is therefore judged on the displayed text, compared with
// kEmptyDateMask.
bool DateBoxEmpty(const QLineEdit *box) {
    const QString text = DateBoxText(box);
    return text.isEmpty() || text == QLatin1String(kEmptyDateMask);
}

}  // namespace

QString LookupListOf(PartyKind kind) { return kind == PartyKind::Customer ? "ricerca2" : "ricerca3"; }

QString PartyCaption(PartyKind kind) { return kind == PartyKind::Customer ? "Cliente" : "Fornitore"; }

QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// Makes the caption and the name box with its lookup list, and ties them to load. load runs each
// time the box is left and after a choice from the list, and on Enter too when enter is Yes, so it
// has to cope with a name that is empty or already loaded. top is in twips; the caption stands 30
// lower to line up with the text, so 4170 puts it at 4200.
QLineEdit *AddPartyField(QWidget *form, PartyKind kind, const char *captionName, const char *fieldName, int top,
                         const std::function<void()> &load, EnterLoads enter) {
    Caption(form, captionName, PartyCaption(kind), TwipsRect(120, top + 30, 1080, 255));
    auto *field = new QLineEdit(form);
    field->setObjectName(fieldName);
    field->setMaxLength(30);
    field->setFont(QFont("Courier New", 10));
    field->setGeometry(TwipsRect(1200, top, 3960, 315));
    shell::LookupField *lookup = shell::AttachNameField(field, LookupListOf(kind), {Traits(kind).kind});
    // The form is the context of the connection: once it is destroyed load is no longer called,
    // which matters because the callback usually captures the form.
    QObject::connect(lookup, &shell::LookupField::fieldLeft, form, load);
    if (enter == EnterLoads::Yes) shell::LoadOnEnterAndChoice(lookup, form, load, shell::AfterTheList::Always);
    else shell::LoadOnChoice(lookup, form, load, shell::AfterTheList::Always);
    return field;
}

// An empty document still yields a page of markup from toHtml, so it is tested first; notes
// without text are then stored as an empty string.
std::string NotesOf(const QTextEdit *editor) {
    if (editor->document()->isEmpty()) return std::string();
    return S(editor->toHtml());
}

// Stored notes may be plain text or the HTML that NotesOf writes. Qt's guess from the text picks
// the way in; an empty string goes in as plain text and empties the editor.
void ShowNotes(QTextEdit *editor, const std::string &stored) {
    const QString text = Q(stored);
    if (Qt::mightBeRichText(text)) editor->setHtml(text);
    else editor->setPlainText(text);
}

// Applies the chosen form background to the tabs and to the pages present at the time of the call,
// so it must run after the pages are added. A style outside 1 to 3 leaves the palettes alone.
// Style 2 takes colours[1], the one entry that differs for the card: (189, 211, 255) there, (195,
// 229, 247) elsewhere.
void ColourTabs(QTabWidget *tabs, bool card) {
    const int style = core::State().ParamRec.FormBackground;
    if (style < 1 || style > 3) return;
    const QColor colours[] = {QColor(215, 240, 247), card ? QColor(189, 211, 255) : QColor(195, 229, 247),
                              QColor(224, 224, 224)};
    QPalette pal = tabs->palette();
    pal.setColor(QPalette::Button, colours[style - 1]);
    pal.setColor(QPalette::Window, colours[style - 1]);
    tabs->setPalette(pal);
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget *page = tabs->widget(i);
        QPalette pagePalette = page->palette();
        pagePalette.setBrush(QPalette::Window, shell::FormBackground(style));
        page->setPalette(pagePalette);
        // A child widget does not paint its own Window brush unless it is told to fill its
        // background.
        page->setAutoFillBackground(true);
    }
}

// ---- Payment terms ----

PaymentTermsBox::PaymentTermsBox(QWidget *parent) : QComboBox(parent) {
    setObjectName("combo1");
    // A pick of the user replaces terms kept from the stored party.
    connect(this, &QComboBox::activated, this, [this] { keep(QString()); });
}

// Kept terms are a stored text that the list does not offer. They appear as the placeholder, which
// a combo box shows while no entry is current, and terms() returns them in that same state.
void PaymentTermsBox::keep(const QString &terms) {
    kept_ = terms;
    setPlaceholderText(terms);
}

// Reads the list afresh without losing the terms in the box. The read comes before clear(), so a
// failed one returns false with the old entries still there.
bool PaymentTermsBox::fill() {
    core::Operation shown(core::kShowLeftText);
    const masterdata::DescriptionList terms = masterdata::PaymentTermsDescriptions();
    // Terms not read are not listed: the box keeps what it held.
    if (shown.Left()) return false;
    // Taken before clear(), which drops the current entry along with the list.
    const QString chosen = currentIndex() >= 0 ? currentText() : QString();
    clear();
    for (const std::string &description : terms.names) addItem(Q(description));
    if (!terms.complete) shell::MarkIncomplete(this, "cpag");
    setCurrentIndex(-1);  // the list chooses its first entry by itself
    // If "A" was chosen and the new list holds "B" and "C", no entry becomes current and "A" is
    // kept, so terms() still answers "A". With nothing chosen, terms kept earlier stay as they
    // were.
    if (!chosen.isEmpty() && !select(chosen)) keep(chosen);
    return true;
}

// Looks for an exact match from the end, so among equal entries the last one wins: in "A", "B",
// "A" the choice of "A" is index 2. When nothing matches the current index is untouched, which is
// why the callers set it to -1 beforehand.
bool PaymentTermsBox::select(const QString &terms) {
    for (int i = count() - 1; i >= 0; --i) {
        if (itemText(i) == terms) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Both the choice and the kept terms of the previous party go first, so a party without terms
// shows an empty box. Terms missing from the list are kept, and a save writes them back unchanged.
void PaymentTermsBox::showStored(const QString &terms) {
    setCurrentIndex(-1);
    keep(QString());
    if (!terms.isEmpty() && !select(terms)) keep(terms);
}

QString PaymentTermsBox::terms() const { return currentIndex() >= 0 ? currentText() : kept_; }

// The list is refilled at every opening, to offer the terms as they stand now; when they cannot be
// read it does not open.
void PaymentTermsBox::showPopup() {
    if (fill()) QComboBox::showPopup();
}

// ---- Notes ----

NotesEditor::NotesEditor(QWidget *parent) : QWidget(parent) {
    setObjectName("notesPanel");
    struct Button {
        const char *name;
        const char *tip;
        const char *text;
    };
    const Button buttons[] = {{"XPButton203", "Font e colore", "F"},
                              {"XPButton201", "Allinea a sinistra", "\u2190"},
                              {"XPButton202", "Centra", "\u2194"},
                              {"XPButton204", "Allinea a destra", "\u2192"}};
    QToolButton *made[4];
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(buttons[i].name);
        button->setToolTip(QString::fromUtf8(buttons[i].tip));
        button->setText(QString::fromUtf8(buttons[i].text));
        // The buttons start at 120, 540, 960 and 1380 twips, each 360 wide with a gap of 60.
        button->setGeometry(TwipsRect(120 + i * 420, 60, 360, 360));
        made[i] = button;
    }
    richTextBox1_ = new QTextEdit(this);
    richTextBox1_->setObjectName("RichTextBox1");
    richTextBox1_->setAcceptRichText(true);
    // In a scrolling editor the mouse events reach the viewport, not the QTextEdit itself, so the
    // filter has to sit there.
    richTextBox1_->viewport()->installEventFilter(this);

    connect(made[0], &QToolButton::clicked, this, &NotesEditor::chooseNotesFont);
    // Button 0 is the font command; buttons 1 to 3 take alignments[i - 1], so both arrays must
    // keep the order left, centre, right.
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 1; i < 4; ++i) {
        connect(made[i], &QToolButton::clicked, this,
                [this, alignment = alignments[i - 1]] { richTextBox1_->setAlignment(alignment); });
    }
}

void NotesEditor::resizeEvent(QResizeEvent *event) {
    // The notes fill the page below the row of buttons.
    const int top = shell::TwipsToPixels(480);
    const int margin = shell::TwipsToPixels(120);
    // The buttons end at 420 twips (60 + 360) and the notes begin at 480. While the page is
    // smaller than its margins the differences go negative, and std::max turns them into 0.
    richTextBox1_->setGeometry(margin, top, std::max(0, width() - 2 * margin), std::max(0, height() - top - margin));
    QWidget::resizeEvent(event);
}

bool NotesEditor::eventFilter(QObject *watched, QEvent *event) {
    // Any button gives the notes the focus first, the right one too (its popup then acts on them).
    if (watched == richTextBox1_->viewport() && event->type() == QEvent::MouseButtonPress)
        richTextBox1_->setFocus(Qt::MouseFocusReason);
    // The press is not consumed: the editor still receives it and places its cursor.
    return QWidget::eventFilter(watched, event);
}

void NotesEditor::chooseNotesFont() {
    // The font command of the notes popup acts on the page that NotesPopupSource names: the party
    // notes take a page number of their own for the time of the command and are then given back to
    // the edit popup, which their right button shows.
    auto &s = core::State();
    // The page number is shared with the rest of the program, so the value found here is put back
    // after the command rather than reset to a fixed one.
    const std::int16_t previous = s.NotesPopupSource;
    shell::AttachNotesPopup(richTextBox1_, kPartyNotesSource);
    s.NotesPopupSource = kPartyNotesSource;
    shell::PopupItemSelected("pop7e");
    s.NotesPopupSource = previous;
    shell::AttachNotesPopup(richTextBox1_, 0);
    richTextBox1_->setFocus(Qt::OtherFocusReason);
}

// ---- The party's tabs ----

PartyFields::PartyFields(PartyKind kind, QWidget *form, const QRect &geometry) : QObject(form), kind_(kind) {
    // The form owns the tabs and this object; the pages are created without a parent because
    // addTab takes them over.
    tabs_ = new QTabWidget(form);
    tabs_->setObjectName("SSTab1");
    tabs_->setGeometry(geometry);

    auto *registry = new QWidget;
    registry->setObjectName("tabAnagrafica");
    // Left column: name, second line, address, city and province, postal code, VAT number, tax code.
    const int labelX = 120, fieldX = 1680, rightLabelX = 5880, rightFieldX = 6720;
    Caption(registry, "Label1", "Ragione sociale", TwipsRect(labelX, TabRow(0) + 30, 1500, 255));
    text1 = Field(registry, "text1", 30, TwipsRect(fieldX, TabRow(0), 3960, 315));
    text2 = Field(registry, "text2", 30, TwipsRect(fieldX, TabRow(1), 3960, 315));
    Caption(registry, "Label3", "Indirizzo", TwipsRect(labelX, TabRow(2) + 30, 1500, 255));
    text3 = Field(registry, "text3", 30, TwipsRect(fieldX, TabRow(2), 3960, 315));
    Caption(registry, "Label5", "Città", TwipsRect(labelX, TabRow(3) + 30, 1500, 255));
    text5 = Field(registry, "text5", 25, TwipsRect(fieldX, TabRow(3), 2880, 315));
    Caption(registry, "Label6", "Prov.", TwipsRect(fieldX + 2940, TabRow(3) + 30, 540, 255));
    text6 = Field(registry, "text6", 2, TwipsRect(fieldX + 3480, TabRow(3), 480, 315));
    Caption(registry, "Label4", "CAP", TwipsRect(labelX, TabRow(4) + 30, 1500, 255));
    text4 = Field(registry, "text4", 5, TwipsRect(fieldX, TabRow(4), 900, 315));
    Caption(registry, "Label7", "Partita iva", TwipsRect(labelX, TabRow(5) + 30, 1500, 255));
    TEXT7 = Field(registry, "TEXT7", 11, TwipsRect(fieldX, TabRow(5), 1680, 315));
    Caption(registry, "Label9", "Codice fiscale", TwipsRect(labelX, TabRow(6) + 30, 1500, 255));
    text9 = Field(registry, "text9", 16, TwipsRect(fieldX, TabRow(6), 2280, 315));
    // Right column: telephone, fax, e-mail and payment terms.
    Caption(registry, "Label13", "Tel.", TwipsRect(rightLabelX, TabRow(0) + 30, 840, 255));
    text13 = Field(registry, "text13", 24, TwipsRect(rightFieldX, TabRow(0), 3240, 315));
    Caption(registry, "Label14", "Fax", TwipsRect(rightLabelX, TabRow(1) + 30, 840, 255));
    text14 = Field(registry, "text14", 24, TwipsRect(rightFieldX, TabRow(1), 3240, 315));
    Caption(registry, "Label30", "Email", TwipsRect(rightLabelX, TabRow(2) + 30, 840, 255));
    text30 = Field(registry, "text30", 40, TwipsRect(rightFieldX, TabRow(2), 3240, 315));
    Caption(registry, "Label15", "Condizioni di pagamento", TwipsRect(rightLabelX, TabRow(3) + 30, 4080, 255));
    combo1 = new PaymentTermsBox(registry);
    combo1->setGeometry(TwipsRect(rightLabelX, TabRow(4), 4080, 315));
    tabs_->addTab(registry, QString::fromUtf8("Anagrafica"));

    notes = new NotesEditor(nullptr);
    tabs_->addTab(notes, QString::fromUtf8("Note"));

    // A customer gets no birth page. birthDateAccepted, clear, store and show tell the two cases
    // apart by testing text201, so the three birth boxes must be created together.
    if (kind == PartyKind::Supplier) {
        auto *birth = new QWidget;
        birth->setObjectName("tabRitenuta");
        Caption(birth, "Label201", "Data di nascita", TwipsRect(labelX, TabRow(0) + 30, 1800, 255));
        text201 = new QLineEdit(birth);
        text201->setObjectName("text201");
        text201->setFont(QFont("Courier New", 10));
        // The mask admits digits in eight places and supplies the slashes; whether they form a
        // date is checked when the box is left and again at the save.
        text201->setInputMask("99/99/9999;_");
        text201->setGeometry(TwipsRect(2040, TabRow(0), 1560, 315));
        Caption(birth, "Label202", "Comune di nascita", TwipsRect(labelX, TabRow(1) + 30, 1800, 255));
        text202 = Field(birth, "text202", 25, TwipsRect(2040, TabRow(1), 3240, 315));
        Caption(birth, "Label203", "Prov.", TwipsRect(labelX, TabRow(2) + 30, 1800, 255));
        text203 = Field(birth, "text203", 2, TwipsRect(2040, TabRow(2), 480, 315));
        tabs_->addTab(birth, QString::fromUtf8("Dati per rit. d'acconto"));
        text201->installEventFilter(this);
        // An edit makes an earlier refusal void, so that the new text gets checked.
        connect(text201, &QLineEdit::textChanged, this, [this] { refusedDate_.clear(); });
    }

    // Only boxes with a rule in eventFilter are watched: digits for text4 and TEXT7, capitals for
    // text6 and text9, the nameLeft signal for text1.
    for (QLineEdit *field : {text1, text4, TEXT7, text6, text9}) field->installEventFilter(this);
    QWidget::setTabOrder(text1, text2);
    QWidget *chain[] = {text2, text3, text5, text6, text4, TEXT7, text9, text13, text14, text30, combo1};
    // Each call links one pair, in order from the first: 11 widgets give 10 links. City and
    // province come before the postal code here, as they do on the page.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

bool PartyFields::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && (watched == text4 || watched == TEXT7)) {
        // Digits and backspace only: every other typed character, Enter included, is dropped with a
        // beep. Editing keys without a character and the chords of Ctrl, Alt or Meta pass.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // These keys carry a control character as their text, such as a tab for Tab, and would
        // otherwise be dropped as non-digits.
        const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backspace;
        if (!chord && !navigation && !typed.isEmpty()) {
            const QChar ch = typed.at(0);
            // The comparison admits the ASCII digits alone; QChar::isDigit would also accept the
            // digits of other scripts.
            if (ch < u'0' || ch > u'9') {
                platform::Beep();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut &&
               shell::IsFocusMove(static_cast<QFocusEvent *>(event), static_cast<QWidget *>(watched))) {
        if (watched == text6 || watched == text9) {
            auto *field = static_cast<QLineEdit *>(watched);
            field->setText(field->text().toUpper());
        } else if (watched == text1) {
            emit nameLeft();
        } else if (watched == text201) {
            birthDateLeft();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Checks the date as the user moves on, and brings the user back if it is refused. An empty box
// passes, since the date is optional. The check works on a local copy, so the box keeps what was
// typed.
void PartyFields::birthDateLeft() {
    if (DateBoxEmpty(text201)) return;
    std::string date = S(DateBoxText(text201));
    if (core::ValidateDateLoose(date)) return;
    refusedDate_ = DateBoxText(text201);
    // The page comes to the front first, because a box on a hidden page cannot take the focus at
    // once.
    tabs_->setCurrentWidget(text201->parentWidget());
    text201->setFocus(Qt::OtherFocusReason);
}

// The last gate before a save: false stops it, with the focus on the date. A text already refused
// on leaving equals refusedDate_ and is turned down without a second check; an edited one, or one
// loaded and never visited, is checked here. refusedDate_ empty never matches, as the box holds
// text at this point.
bool PartyFields::birthDateAccepted() {
    if (!text201 || DateBoxEmpty(text201)) return true;
    if (refusedDate_ != DateBoxText(text201)) {
        std::string date = S(DateBoxText(text201));
        if (core::ValidateDateLoose(date)) return true;
        refusedDate_ = DateBoxText(text201);
    }
    tabs_->setCurrentWidget(text201->parentWidget());
    text201->setFocus(Qt::OtherFocusReason);
    return false;
}

void PartyFields::clear() {
    for (QLineEdit *field : {text1, text2, text3, text4, text5, text6, TEXT7, text9, text13, text14, text30})
        field->clear();
    notes->editor()->clear();
    if (text201) {
        // Emptying the box also forgets a refused date, through textChanged.
        text201->clear();
        text202->clear();
        text203->clear();
    }
}

// Overwrites just the members that have a box, so the record passed in keeps its others; for a
// customer the birth data too stay as they were.
void PartyFields::store(core::AccountRecord &record) const {
    record.Description = S(text1->text());
    record.NameLine2 = S(text2->text());
    record.Address = S(text3->text());
    record.City = S(text5->text());
    // Upper case also when "&Registra" is reached by its key, without leaving the box.
    record.Province = S(text6->text().toUpper());
    record.PostCode = S(text4->text());
    record.VatNumber = S(TEXT7->text());
    record.TaxCode = S(text9->text().toUpper());
    record.Notes = NotesOf(notes->editor());
    record.PaymentTerms = S(combo1->terms());
    record.Phone = S(text13->text());
    record.Fax = S(text14->text());
    record.Email = S(text30->text());
    if (text201) {
        // An empty box is stored as an empty string, not as the blanks of its mask; a filled one
        // keeps its slashes.
        record.BirthDate = DateBoxEmpty(text201) ? std::string() : S(DateBoxText(text201));
        record.BirthPlace = S(text202->text());
        record.BirthProvince = S(text203->text());
    }
}

// The counterpart of store: a member added to one needs its line in the other, or a save would
// write back a box that never showed the stored value.
void PartyFields::show(const core::AccountRecord &record) {
    text1->setText(Q(record.Description));
    text2->setText(Q(record.NameLine2));
    text3->setText(Q(record.Address));
    text5->setText(Q(record.City));
    text6->setText(Q(record.Province));
    text4->setText(Q(record.PostCode));
    TEXT7->setText(Q(record.VatNumber));
    text9->setText(Q(record.TaxCode));
    ShowNotes(notes->editor(), record.Notes);
    combo1->showStored(Q(record.PaymentTerms));
    text13->setText(Q(record.Phone));
    text14->setText(Q(record.Fax));
    text30->setText(Q(record.Email));
    if (text201) {
        text201->setText(Q(BirthDateOf(record)));
        text202->setText(Q(record.BirthPlace));
        text203->setText(Q(record.BirthProvince));
    }
}

// ---- The registration and change windows ----

PartyEntryForm::PartyEntryForm(const QString &name, PartyKind kind) : shell::Form(name), kind_(kind) {
    // Sizes are in twips. The tabs end at 3960 (120 + 3840) and the buttons stand at 4140, which
    // leaves the strip to their left for a derived window: the party field of ChangeWindow, at
    // 4170, ends at 5160, short of the first button at 7680.
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(4680));
    fields_ = new PartyFields(kind, this, TwipsRect(120, 120, 10560, 3840));
    // Runs after PartyFields has added its pages, since the pages are coloured one by one.
    ColourTabs(fields_->tabs(), false);

    // The button gets no action here: the derived window connects it to its own save, as
    // ChangeWindow does with updateParty.
    command1_ = new QPushButton(QString::fromUtf8("&Registra"), this);
    command1_->setObjectName("command1");
    command1_->setGeometry(TwipsRect(7680, 4140, 1335, 375));
    command2_ = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2_->setObjectName("Command2");
    command2_->setGeometry(TwipsRect(9225, 4140, 1335, 375));
    // Each page's boxes lead to "&Registra": from the last box of the page that shows, Tab and Return go
    // there, past the boxes of the pages hidden (the pages and the buttons stand in that order already).
    QWidget::setTabOrder(command1_, command2_);
    shell::CloseButton(this, command2_);
}

}  // namespace parties
