// The tabs of a tab control in rows, when one row cannot show them all: a tab control's own bar is one
// row that scrolls, and would open with some of its tabs out of view.
#pragma once

class QTabWidget;
class QWidget;

namespace shell {

// Replaces the bar of `tabs` (a control placed by position on `form`) with rows of tab buttons above its
// pages, as many rows as the captions need at the control's width; each button is named after the
// control and its tab ("TabPro1_tab_3"). A click on a button shows its page, and the buttons follow the
// current page however it changes. The pages keep their size: the control moves down by what the rows
// take beyond its bar, and so do the controls below it and the form's bottom.
void ShowTabsInRows(QWidget *form, QTabWidget *tabs);

}  // namespace shell
