// What the maintenance windows share: named controls placed in twips, captions, and the lists of the
// other companies and of a company's years.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QString>

#include <string>

namespace maintenance {

inline QString Q(const std::string &s) { return QString::fromStdString(s); }

template <class W>
W *Named(W *w, const char *name, const QRect &geometry) {
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

inline QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
    auto *label = Named(new QLabel(text, parent), name, geometry);
    label->setWordWrap(true);
    return label;
}

// Fills `box` with the registry's companies in name order, the current one left out.
void ListOtherCompanies(QComboBox *box);

// Fills `box` with the years of the company named `name` (CompanyRec then holds that company).
void ListCompanyYears(QComboBox *box, const QString &name);

// Whether `box` lists the text it shows: a choice, not something else typed.
bool ShowsListedEntry(const QComboBox *box);

}  // namespace maintenance
