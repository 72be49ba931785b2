/*
 * Fills a window once with names from one of two archives and returns the line the user picks. The
 * constructor finds the window's row in the table by name, and that row decides the archive, the
 * kinds and the way reads are counted. Each successful read leaves its index key in the shared
 * state, and addLine() takes the line from there. LookupText1 must therefore be set before the
 * window is created, and LookupText2 read after it closes.
 */
#include "shell/lookups.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/status.h"
#include "shell/listcontrol.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// The list of a "count every read" window reads exactly this many records after the typed text.
constexpr int kEveryReadCount = 101;
// A "count listed records" window lists at most this many records.
constexpr int kListedMax = 100;
const LookupListDef kLists[] = {
    {"ricerca1", false, {}, LookupCount::EveryRead, 1105},
    {"ricerca2", false, {"c"}, LookupCount::ListedRecords, 1106},
    {"ricerca3", false, {"f"}, LookupCount::ListedRecords, 1107},
    {"ricerca5", false, {"cc"}, LookupCount::ListedRecords, 1109},
    {"ricerca9", false, {"m", "cc"}, LookupCount::EveryRead, 1105},
    {"ricercab", true, {}, LookupCount::EveryRead, 0},
};

QFont FixedPitchFont() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

const LookupListDef &ListNamed(const QString &name) {
    for (const LookupListDef &def : kLists)
        if (name == QLatin1String(def.name)) return def;
    // A name that is not in the table gets the first row, ricerca1, so that row has to stay first.
    return kLists[0];
}

}  // namespace

LookupList::LookupList(const QString &name) : Form(name), def_(ListNamed(name)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    const QFont fixed = FixedPitchFont();
    if (def_.assets) {
        auto *label1 = new QLabel("Descrizione" + QString(19, ' '), this);
        label1->setObjectName("Label1");
        label1->setFont(fixed);
        layout->addWidget(label1);
    }
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setFont(fixed);
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->installEventFilter(this);
    layout->addWidget(list1_);
    OpenLinesByKeys(list1_, [this] { choose(); });

    const QFontMetrics metrics(fixed);
    list1_->setMinimumSize(metrics.horizontalAdvance(QString(32, 'M')) + 24, metrics.lineSpacing() * 16);
    // Fixed before the fill, so the size does not depend on how many names are found or how long
    // they are.
    setFixedSize(sizeHint());

    // Cleared before a line can be chosen, so a window closed without choose() leaves an empty
    // answer.
    core::State().LookupText2.clear();
    if (def_.assets) fillFromAssets();
    else fillFromChart();
    if (list1_->count() > 0) list1_->setCurrentRow(0);
    list1_->setFocus();
}

// Call this straight after a successful read, since the next read may replace IndexKeyOut.
void LookupList::addLine() {
    // The list shows "&" as itself: the line is the name exactly as the index holds it.
    list1_->addItem(QString::fromStdString(core::State().IndexKeyOut));
}

void LookupList::fillFromChart() {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    core::CheckArchiveStatus(core::kOpRead, "pc", def_.checkPosition);
    // The read by key only places the position: its record is never listed.
    core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, s.LookupText1, s.AccountRec);
    const auto listed = [this, &s] {
        return def_.kinds.isEmpty() || def_.kinds.contains(QString::fromStdString(s.AccountRec.Kind));
    };
    if (def_.count == LookupCount::EveryRead) {
        // A failed read or an unlisted kind uses up a turn without ending the loop: if 40 of the
        // 101 records read for ricerca9 are of other kinds, 61 lines appear.
        for (int i = 0; i < kEveryReadCount; ++i)
            if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, s.LookupText1, s.AccountRec) == 0 && listed())
                addLine();
        return;
    }
    // Records of other kinds do not count here, so a rare kind may be sought up to the first
    // failed read.
    while (list1_->count() < kListedMax) {
        if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, s.LookupText1, s.AccountRec) != 0) break;
        if (listed()) addLine();
    }
}

void LookupList::fillFromAssets() {
    auto &s = core::State();
    core::OpenAssetsArchive();
    // An asset whose description equals the typed text comes first.
    if (core::ArchiveGet(s.hAssets, 1, isam::kReadKey, s.LookupText1, s.AssetRec) == 0) addLine();
    // With an exact match already listed, this can bring the list to 102 lines.
    for (int i = 0; i < kEveryReadCount; ++i)
        if (core::ArchiveGet(s.hAssets, 1, isam::kReadNext, s.LookupText1, s.AssetRec) == 0) addLine();
    core::CloseAssetsArchive();
}

void LookupList::choose() {
    const QListWidgetItem *item = list1_->currentItem();
    // A current line can be unselected, and an empty list has none; both give an empty answer.
    core::State().LookupText2 = item && item->isSelected() ? item->text().toStdString() : std::string();
    closeForm();
}

void LookupList::cancel() {
    core::State().LookupText2.clear();
    closeForm();
}

bool LookupList::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list1_ && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancel();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

}  // namespace shell
