/*
 * Builds the printed list of customers or suppliers as plain text lines of fixed-width columns.
 * One table ties each box of the print window to a heading, a record field and a width, and the
 * other functions read it. ListParties picks the ticked columns, then lets the name-ordered walk
 * over the parties append one line each. ListPageWidth and ListPageHeading shape the page around
 * those lines.
 */
#include "parties/partylist.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/status.h"

#include <QString>

#include <algorithm>

namespace parties {

namespace {

// ListPageHeading takes 56 from the page width, so 70 leaves it 14 blanks before the page number.
constexpr int kNarrowestPage = 70;
// Position of the report of a failed read of the list.
constexpr int kListRead = 1164;

struct Column {
    int box;
    const char *heading;
    std::string core::AccountRecord::*field;
    int width;
};

// In the order of the columns on the line.
const Column kColumns[] = {
    {0, "Ragione sociale", &core::AccountRecord::Description, 31},
    {1, "", &core::AccountRecord::NameLine2, 31},
    {2, "Indirizzo", &core::AccountRecord::Address, 31},
    {3, "CAP", &core::AccountRecord::PostCode, 6},
    {4, "Città", &core::AccountRecord::City, 26},
    {5, "", &core::AccountRecord::Province, 3},
    {6, "P. iva", &core::AccountRecord::VatNumber, 12},
    {7, "Codice fiscale", &core::AccountRecord::TaxCode, 17},
    {8, "Telefono", &core::AccountRecord::Phone, 25},
    {9, "Fax", &core::AccountRecord::Fax, 25},
    {13, "Email", &core::AccountRecord::Email, 41},
    {10, "Pagamento", &core::AccountRecord::PaymentTerms, 31},
};

// The text followed by blanks up to the column's width, counted in characters.
QString Padded(const std::string &text, int width) { return QString::fromStdString(text).leftJustified(width); }

}  // namespace

std::vector<int> ColumnBoxes() {
    std::vector<int> boxes;
    for (const Column &c : kColumns) boxes.push_back(c.box);
    return boxes;
}

int ColumnWidth(int box) {
    for (const Column &c : kColumns)
        if (c.box == box) return c.width;
    return 0;
}

PartyList ListParties(PartyKind kind, const std::vector<int> &ticked) {
    PartyList list;
    std::vector<const Column *> columns;
    QString heading;
    for (const Column &c : kColumns) {
        // The outer loop runs over the table, so the columns keep the table's order whatever the
        // order of the ticks, and a box ticked twice counts once.
        if (std::find(ticked.begin(), ticked.end(), c.box) == ticked.end()) continue;
        columns.push_back(&c);
        list.width += c.width;
        heading += Padded(c.heading, c.width);
    }
    list.columnHeading = heading.toStdString();

    list.complete = ForEachPartyByName(kind, [&](const core::AccountRecord &party) {
        QString line;
        // Padded fills up but does not cut: a value longer than its column pushes the following
        // ones to the right.
        for (const Column *c : columns) line += Padded(party.*(c->field), c->width);
        list.lines.push_back(line.toStdString());
    });
    if (!list.complete) core::CheckArchiveStatus(core::kOpRead, "pc", kListRead);
    return list;
}

int ListPageWidth(int width) { return std::max(width, kNarrowestPage); }

// The width must be at least 56, because the difference becomes a string length; ListPageWidth
// sees to that. With a ten-character date, the customers' title and a one-digit page the line
// fills the page exactly.
std::string ListPageHeading(PartyKind kind, int pageWidth, int page) {
    const std::string title = kind == PartyKind::Customer ? "STAMPA CLIENTI" : "STAMPA FORNITORI";
    return "Data: " + core::State().TodayDate + std::string(20, ' ') + title + std::string(pageWidth - 56, ' ') +
           "Pag. " + std::to_string(page);
}

}  // namespace parties
