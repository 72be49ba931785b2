// The list of the list windows: fixed-width text lines in "Courier New", one selectable at a time.
// Every "&" of a line is held doubled ("&&"), as the program writes its lines; the list shows "&&" as
// one "&", and lineText hands back the line as it is held.
#pragma once

#include <QListWidget>

#include <string_view>

class QComboBox;
class QLabel;

namespace shell {

class ListControl : public QListWidget {
    Q_OBJECT
public:
    explicit ListControl(QWidget *parent = nullptr);

    // Around a bulk fill, always as a pair: the list is not painted in between.
    void beginFill();
    void endFill();

    // Adds a line at the end, in its held form.
    void addLine(const QString &held);
    // The line `row` in its held form ("" out of range).
    QString lineText(int row) const;
    // The selected line, -1 when none (always so in an empty list).
    int selectedIndex() const;
};

// A list of choices read from `archive` that a failed read cut short (the failure reported already) ends
// with a line that says so (core::IncompleteListLine); the line cannot be chosen.
void MarkIncomplete(QListWidget *list, std::string_view archive);
void MarkIncomplete(QComboBox *list, std::string_view archive);

// Lines `heading` up over the lines of `list`, a list with check boxes in the heading's fixed-pitch font:
// the blanks that open the heading's text stand for the check boxes, so that its first character that is
// not a blank stands over the first character of the lines, and every later one over its column. Kept as
// the two are placed and resized.
void AlignHeadingOverCheckList(QLabel *heading, QListWidget *list);

}  // namespace shell
