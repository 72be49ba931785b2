#include "parties/partylist.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"

#include "core/archives.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"

#include <QApplication>
#include <QString>

#include <algorithm>
#include <string>

namespace parties {

namespace {

constexpr int kNarrowestPage = 70;

struct Column {
    int box;
    const char *heading;
    std::string core::AccountRecord::*field;
    int width;
};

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

// The pages of the list, headed "STAMPA CLIENTI" or "STAMPA FORNITORI".
shell::ReportPages ListPages(platform::PrintControl &vs, PartyKind kind, int width, QString columnHeading) {
    const int pageWidth = std::max(width, kNarrowestPage);
    return shell::ReportPages(vs, pageWidth,
                              [title = QString(kind == PartyKind::Customer ? "STAMPA CLIENTI" : "STAMPA FORNITORI"),
                               date = QString::fromStdString(core::State().TodayDate), pageWidth](int page) {
                                  return "Data: " + date + QString(20, ' ') + title + QString(pageWidth - 56, ' ') +
                                         "Pag. " + QString::number(page);
                              },
                              std::move(columnHeading));
}

}  // namespace

int ColumnWidth(int box) {
    for (const Column &c : kColumns)
        if (c.box == box) return c.width;
    return 0;
}

void PrintPartyList(PartyKind kind, const std::vector<int> &ticked, bool preview) {
    auto &s = core::State();
    std::vector<const Column *> columns;
    int width = 0;
    QString heading;
    for (const Column &c : kColumns) {
        if (std::find(ticked.begin(), ticked.end(), c.box) == ticked.end()) continue;
        columns.push_back(&c);
        width += c.width;
        heading += QString::fromUtf8(c.heading).leftJustified(c.width);
    }
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(preview);
        shell::ReportPages pages = ListPages(vs, kind, width, heading);
        core::ArchiveBOF(s.hChartOfAccounts, 1);
        const std::string kindCode = Traits(kind).kind;
        // The first read that fails ends the list: the document holds the parties read so far.
        while (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), s.AccountRec) == 0) {
            if (s.AccountRec.Kind != kindCode) continue;
            QString line;
            for (const Column *c : columns)
                line += QString::fromStdString(s.AccountRec.*(c->field)).leftJustified(c->width);
            pages.line(line);
        }
        pages.close();
    }
    shell::EndReport();
}

}  // namespace parties
