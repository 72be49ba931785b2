/*
 * Finds customers or suppliers by a wildcard pattern and opens the card of the one chosen. The
 * search has no button: entering the pattern field empties the list, and leaving it scans the
 * archive and fills the list again. Each line carries the name of its party as a key, which
 * openCard puts in the shared program state before it shows the card. The scan also goes through
 * that state, since records are read into its AccountRec buffer. The matcher first parses the
 * pattern into items and then walks the text, going back to the last star on a mismatch.
 */
#include "shell/trova.h"

#include "shell/hourglass.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/fields.h"
#include "shell/listcontrol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>

#include <vector>

namespace shell {

namespace {

// Columns of a list line.
constexpr int kNameWidth = 31;
constexpr int kAddressWidth = 31;
constexpr int kCityWidth = 26;
constexpr int kVatWidth = 12;
constexpr int kTaxCodeWidth = 17;
constexpr int kLineWidth = kNameWidth + kAddressWidth + kCityWidth + kVatWidth + kTaxCodeWidth;
// The card receives the name as the first characters of the line.
constexpr int kPartyNameLength = 30;
// Index of the chart of accounts on the kind of record.
constexpr int kKindIndex = 11;

// The last argument cuts a longer text, so the columns stay aligned: 40 characters in a column of
// 31 lose their last 9.
QString Column(const QString &text, int width) { return text.leftJustified(width, ' ', true); }
QString Column(const std::string &text, int width) { return Column(QString::fromStdString(text), width); }

QFont FixedPitchFont() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// One element of a wildcard pattern; every element but Star stands for exactly one character.
struct PatternItem {
    enum Kind { Literal, Star, AnyChar, Digit, Set } kind;
    QChar ch;
    bool negated = false;
    std::vector<std::pair<QChar, QChar>> ranges;

    explicit PatternItem(Kind k, QChar c = QChar()) : kind(k), ch(c) {}

    // A Star matches nothing here, because WildcardMatch deals with it before it asks.
    bool matches(QChar c) const {
        switch (kind) {
        case Literal: return c == ch;
        case AnyChar: return true;
        case Digit: return c >= '0' && c <= '9';
        case Set: {
            bool in = false;
            for (const auto &[from, to] : ranges)
                if (c >= from && c <= to) in = true;
            // For "[!a-c]", 'b' is in the list and gives false, while 'x' is not and gives true.
            // An empty "[]" therefore matches no character, and "[!]" matches whichever comes.
            return in != negated;
        }
        case Star: break;
        }
        return false;
    }
};

std::optional<std::vector<PatternItem>> ParsePattern(const QString &pattern) {
    std::vector<PatternItem> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == '*') items.emplace_back(PatternItem::Star);
        else if (c == '?') items.emplace_back(PatternItem::AnyChar);
        else if (c == '#') items.emplace_back(PatternItem::Digit);
        else if (c != '[') items.emplace_back(PatternItem::Literal, c);
        else {
            // The first "]" closes the list, so a list cannot contain one. Between the brackets
            // "*", "?" and "#" are plain characters, and "[*]" matches a star.
            const qsizetype close = pattern.indexOf(']', i + 1);
            if (close < 0) return std::nullopt;
            PatternItem set(PatternItem::Set);
            qsizetype j = i + 1;
            if (j < close && pattern[j] == '!') {
                set.negated = true;
                ++j;
            }
            while (j < close) {
                // A range needs a character on both sides of the hyphen before the "]". In "[a-]"
                // the test fails, and 'a' and '-' are two single entries.
                if (j + 2 < close && pattern[j + 1] == '-') {
                    if (pattern[j + 2] < pattern[j]) return std::nullopt;
                    set.ranges.emplace_back(pattern[j], pattern[j + 2]);
                    j += 3;
                } else {
                    set.ranges.emplace_back(pattern[j], pattern[j]);
                    ++j;
                }
            }
            items.push_back(std::move(set));
            i = close;
        }
    }
    return items;
}

// Closes an open form now, so that it can be loaded afresh at once. A form that refuses to close stays.
void UnloadForm(const QString &name) {
    // The pointer turns null if closing deletes the form, which the second test relies on.
    QPointer<Form> open = OpenForm(name);
    if (!open) return;
    open->closeForm();
    if (!open) return;
    // Inside the MDI area the subwindow is the real window, and deleting it takes the form along.
    QWidget *window = qobject_cast<QMdiSubWindow *>(open->parentWidget()) ? open->parentWidget() : open.data();
    if (window->isVisible()) return;
    delete window;
}

}  // namespace

std::optional<bool> WildcardMatch(const QString &text, const QString &pattern) {
    const auto items = ParsePattern(pattern);
    if (!items) return std::nullopt;
    // Every element but "*" takes one character: match left to right and, on a mismatch, let the last
    // "*" take one character more.
    std::size_t p = 0;
    qsizetype t = 0;
    // An index past the last item means that no star has been met yet.
    std::size_t starItem = items->size();
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < items->size() && (*items)[p].kind == PatternItem::Star) {
            starItem = p++;
            starText = t;
        } else if (p < items->size() && (*items)[p].matches(text[t])) {
            ++p;
            ++t;
        } else if (starItem < items->size()) {
            // Trace of "*ab" on "aab": the star first takes nothing, 'a' matches and the second
            // 'a' fails against 'b'. The star then takes one character, matching restarts at
            // position 1, and "ab" fits to the end.
            p = starItem + 1;
            t = ++starText;
        } else {
            // Without a star to widen, text left over is a failure: "ROSSI" does not match "ROSSI
            // MARIO".
            return false;
        }
    }
    while (p < items->size() && (*items)[p].kind == PatternItem::Star) ++p;
    return p == items->size();
}

QString PartySearchLine(const core::AccountRecord &party) {
    return Column(party.Description, kNameWidth) + Column(party.Address, kAddressWidth) +
           Column(party.City, kCityWidth) + Column(party.VatNumber, kVatWidth) + Column(party.TaxCode, kTaxCodeWidth);
}

TROVA::TROVA() : Form("TROVA") {
    const QFont fixed = FixedPitchFont();
    auto *grid = new QGridLayout(this);

    auto *label1 = new QLabel("Trova", this);
    label1->setObjectName("Label1");
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setFont(fixed);
    label1->setBuddy(text1_);
    option1_ = new QRadioButton("Cliente", this);
    option1_->setObjectName("Option1");
    option1_->setChecked(true);
    option2_ = new QRadioButton("Fornitore", this);
    option2_->setObjectName("Option2");

    auto *label2 =
        new QLabel(Column(QString("Ragione sociale"), kNameWidth) + Column(QString("Indirizzo"), kAddressWidth) +
                       Column(QString("Città"), kCityWidth) + Column(QString("P.Iva"), kVatWidth) + "C.F.",
                   this);
    label2->setObjectName("Label2");
    label2->setFont(fixed);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setFont(fixed);
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    ChooseFramedLine(list1_);
    const QFontMetrics metrics(fixed);
    // Room for the 117 characters of a line and one more, and for 18 lines.
    list1_->setMinimumSize(metrics.horizontalAdvance(QString(kLineWidth + 1, 'M')) + 24, metrics.lineSpacing() * 18);
    auto *label3 =
        new QLabel("(Inserire anche caratteri jolly p.e. *rossi*. Doppio clic per visualizzare scheda)", this);
    label3->setObjectName("Label3");

    grid->addWidget(label1, 0, 0);
    grid->addWidget(text1_, 0, 1);
    grid->addWidget(option1_, 0, 2);
    grid->addWidget(option2_, 0, 3);
    grid->setColumnStretch(4, 1);
    grid->addWidget(label2, 1, 0, 1, 5);
    grid->addWidget(list1_, 2, 0, 1, 5);
    grid->addWidget(label3, 3, 0, 1, 5);

    // A PartySearchKind other than 2 leaves the customers selected.
    if (core::State().PartySearchKind == 2) option2_->setChecked(true);

    // The lines belong to the kind they were searched with, and openCard picks the card from the
    // selected button. Without the clearing, a supplier's line could open a customer card.
    connect(option1_, &QRadioButton::clicked, list1_, &QListWidget::clear);
    connect(option2_, &QRadioButton::clicked, list1_, &QListWidget::clear);
    OpenLinesByKeys(list1_, [this] { openCard(); });
    text1_->installEventFilter(this);
    setFocusProxy(text1_);
}

void TROVA::showEvent(QShowEvent *event) {
    Form::showEvent(event);
    // Placed at the first showing only, so a window the user has moved stays there when it is
    // shown again.
    if (placed_) return;
    placed_ = true;
    // Centred across, one eighth of the free height from the top.
    QWidget *window = this;
    QRect area;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea()) {
        window = sub;
        area = sub->mdiArea()->viewport()->rect();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    // The lower bound of 0 keeps the top left corner of an oversized window in view. In an area of
    // 1000 by 800, a window of 900 by 640 goes to 50, 20.
    window->move(area.x() + std::max(0, (area.width() - window->width()) / 2),
                 area.y() + std::max(0, (area.height() - window->height()) / 8));
}

bool TROVA::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text1_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // The decimal key of the numeric keypad types a comma.
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->modifiers() & Qt::KeypadModifier) &&
                (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma) && key->text() != ",") {
                // The new event passes through this same filter; without the keypad modifier it
                // fails the test above and reaches the field instead of being replaced again.
                QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers() & ~Qt::KeypadModifier, ",");
                QCoreApplication::sendEvent(text1_, &comma);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            if (IsFocusMove(static_cast<QFocusEvent *>(event), text1_)) list1_->clear();
            break;
        case QEvent::FocusOut:
            // The filter runs before the field handles the event, which still goes on to it unless
            // the base class filter stops it.
            if (IsFocusMove(static_cast<QFocusEvent *>(event), text1_)) search();
            break;
        default: break;
        }
    }
    return Form::eventFilter(watched, event);
}

void TROVA::search() {
    // An empty pattern starts no scan, so the list stays as it is.
    if (text1_->text().isEmpty()) return;
    shell::Hourglass hourglass;
    ShowReadLines(list1_, [this] {
        auto &s = core::State();
        std::vector<ReadLine> lines;
        const std::string kind = option2_->isChecked() ? "f" : "c";
        // WildcardMatch respects letter case, so pattern and fields are both put in capitals; a
        // range "[a-f]" becomes "[A-F]" along with them.
        const QString pattern = text1_->text().toUpper();
        // Tests the record in the read buffer; false when the pattern cannot be read, which ends the search.
        const auto test = [&]() -> bool {
            // This is the shared read buffer, overwritten by the next read, so the line is built
            // as copies of its texts.
            const core::AccountRecord &r = s.AccountRec;
            bool any = false;
            for (const std::string *field :
                 {&r.Description, &r.NameLine2, &r.Address, &r.City, &r.VatNumber, &r.TaxCode}) {
                const auto match = WildcardMatch(QString::fromStdString(*field).toUpper(), pattern);
                if (!match) return false;
                // A record gives one line however many of its six fields match.
                any = any || *match;
            }
            // The card takes the name in its 30 characters.
            if (any) lines.push_back({PartySearchLine(r), Column(r.Description, kPartyNameLength)});
            return true;
        };
        bool going = true;
        // Index 11 keeps the records of one kind together: a read by key finds the start of the
        // run, and the reads that follow walk along it.
        if (core::ArchiveGet(s.hChartOfAccounts, kKindIndex, isam::kReadKey, kind, s.AccountRec) == 0 &&
            s.AccountRec.Kind == kind)
            going = test();
        // The first read that fails, or the first record of another kind, ends the scan.
        while (going && core::ArchiveGet(s.hChartOfAccounts, kKindIndex, isam::kReadNext, kind, s.AccountRec) == 0 &&
               s.AccountRec.Kind == kind)
            going = test();
        return lines;
    });
}

void TROVA::openCard() {
    const QVariant name = SelectedLineKey(list1_);
    // No key means that no line is selected.
    if (!name.isValid()) return;
    auto &s = core::State();
    // The key is the name padded or cut to 30 characters. It must be in the state before the card
    // is shown.
    s.SelectedPartyName = name.toString().toStdString();
    if (s.SelectedPartyName.empty()) return;
    const QString card = option1_->isChecked() ? "VISCLI" : "visforn";
    // A card still open for another party is closed first, so that ShowForm loads it with the new
    // name.
    UnloadForm(card);
    ShowForm(card);
}

}  // namespace shell
