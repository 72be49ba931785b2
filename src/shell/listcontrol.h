// The list of the list windows: fixed-width text lines in "Courier New", one selectable at a time.
// Every "&" of a line is held doubled ("&&"), as the program writes its lines; the list shows "&&" as
// one "&", and lineText hands back the line as it is held.
//
// A line is text for the eye only. Every list whose lines an action acts on (revise, cancel, change,
// delete, open a card) keeps beside each line the key of the record it shows, and the action finds its
// record by that key, never by the line's characters: a figure wider than its column pushes the rest of
// its line, so no column stands at a fixed place. A line is never elided: a line wider than the list
// scrolls it horizontally, so its last characters can always be brought into view.
#pragma once

#include <QListWidget>
#include <QVariant>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractItemView;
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

    // Adds a line at the end, in its held form, with the key of its record (none for a line that no
    // action acts on).
    void addLine(const QString &held, const QVariant &key = {});

    // The line `row` in its held form ("" out of range).
    QString lineText(int row) const;
    // The key kept beside the line `row` (invalid out of range or for a line added without one).
    QVariant lineKey(int row) const;
    // The selected line, -1 when none (always so in an empty list).
    int selectedIndex() const;
};

// The key of a line's record kept beside the line, for the lists of plain QListWidgets as for
// ListControl: AddKeyedLine appends `text` with `key`; LineKey reads it back (invalid for none);
// SelectedLineKey is the key of the current line when it is selected (invalid otherwise).
QListWidgetItem *AddKeyedLine(QListWidget *list, const QString &text, const QVariant &key);
QVariant LineKey(const QListWidgetItem *line);
QVariant SelectedLineKey(const QListWidget *list);

// A list of fixed-width lines that shows every line whole: no line is elided, and one wider than the
// list scrolls it horizontally (ListControl is one already).
void ShowLinesWhole(QListWidget *list);

// A line of a list read from the archives, with the key of the record it shows (none: invalid).
struct ReadLine {
    QString text;
    QVariant key = {};
};
// Shows in `list`, in place of what it showed, the lines that `read` reads from the archives (the reads
// named as a list shown: core::kShowLeftText). When a wait for another workstation was left while they
// were read, nothing of them is shown: the list keeps what it showed, and the answer is false. A
// ListControl takes each line in its held form (addLine).
bool ShowReadLines(QListWidget *list, const std::function<std::vector<ReadLine>()> &read);
// Plain lines (names, descriptions) with no key.
std::vector<ReadLine> ReadLinesOf(const std::vector<std::string> &texts);

// A list whose lines open something (a card, a choice): the keyboard opens the chosen line as a double
// click does. `open` runs on a double click on a line, on Enter or the keypad's Enter, and on Space where
// the line has no check box for Space to tick; a key first chooses the line under the keyboard's cursor
// (with no line there, Enter runs `open` all the same, which finds no line chosen).
void OpenLinesByKeys(QAbstractItemView *list, std::function<void()> open);

// A list whose action acts on its chosen line (cancel, change, delete, open): the line the keyboard's frame
// stands on is the line chosen. Every key that moves the frame (the arrows, Home, End, PgUp, PgDn)
// chooses the line it frames, also where the frame stood there already (Home on the first line). A list
// that takes the focus with no line chosen frames none (rather than its first line unchosen): the first key
// frames and chooses one. Only a Ctrl+click on the chosen line leaves it framed and not chosen, which the
// action then finds as no line chosen.
void ChooseFramedLine(QAbstractItemView *list);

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
