// The lookup lists that F5 opens in a name field: six small modal windows, each listing names from the
// chart of accounts (pc) or the asset register (ba) from the text the field held on. The field hands its
// text over in LookupText1 and takes the answer from LookupText2 (see shell/fields.h, which does this).
//
//   ricerca1  every record of the chart      ricerca2  customers ("c")     ricerca3  suppliers ("f")
//   ricerca5  ordinary accounts ("cc")       ricerca9  masters and accounts ("m", "cc")
//   ricercab  fixed assets
#pragma once

#include "shell/forms.h"

#include <QStringList>

class QListWidget;

namespace shell {

// How a list counts its reads.
enum class LookupCount {
    EveryRead,      // exactly 101 next-reads, each counted whether it lists a record or not
    ListedRecords,  // reads until 100 records are listed; the first failed read ends the list
};

struct LookupListDef {
    const char *name;
    bool assets;        // the asset register instead of the chart of accounts
    QStringList kinds;  // kinds listed; empty: every record
    LookupCount count;
    int checkPosition;  // the position reported when the positioning at the start fails; 0 none
};

// One lookup window. It fills List1 when it is created; Enter or a double click chooses the selected
// line (LookupText2 := the line), Esc leaves with LookupText2 empty.
class LookupList : public Form {
    Q_OBJECT
public:
    // The list of that name ("ricerca1" … "ricercab").
    explicit LookupList(const QString &name);

    QListWidget *list() const { return list1_; }
    void choose();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillFromChart();
    void fillFromAssets();
    void addLine();

    LookupListDef def_;
    QListWidget *list1_;  // the names listed from the typed text on
};


}  // namespace shell
