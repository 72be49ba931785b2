#include "parties/dues.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"

#include <QString>

#include <cstdlib>

namespace parties {

namespace {

// Position of the report of a due that cannot be read.
constexpr int kDuesRead = 1165;

QString Q(const std::string &text) { return QString::fromStdString(text); }

// The value of a text's leading digits (0 when it has none).
long long LeadingNumber(const std::string &text) { return std::strtoll(text.c_str(), nullptr, 10); }

// One line of the list. A customer's invoice number shows as a number, a supplier's as stored.
template <class Due>
std::string DueLine(const Due &due, PartyKind kind) {
    const bool customer = kind == PartyKind::Customer;
    const QString number = customer ? QString::number(LeadingNumber(due.DocumentNumber)) : Q(due.DocumentNumber);
    const QString paid = Q(core::KeyToDate(due.PaymentDate));
    // An open due (no payment date) shows blanks in place of the date.
    const QString paymentDate = LeadingNumber(paid.toStdString()) == 0 ? QString(10, ' ') : paid.leftJustified(10);
    return (number.leftJustified(customer ? 6 : 16) + ' ' + Q(core::KeyToDate(due.DocumentDate)).leftJustified(10) + ' ' +
            Q(core::RightField(core::FormatNumber(due.Amount, kDueAmountMask), 14)) + ' ' +
            Q(core::KeyToDate(due.DueDate)).leftJustified(10) + ' ' + paymentDate + QString(customer ? 2 : 4, ' ') +
            Q(due.PaymentType))
        .toStdString();
}

template <class Due>
DueList ListDues(std::int32_t handle, std::string_view archive, const std::string &code, Dues dues, PartyKind kind) {
    DueList list;
    Due due;
    // A due stored under the bare code (no due date) is found by the positioning read itself.
    int status = core::ArchiveGet(handle, 7, isam::kReadKey, code, due);
    if (status != 0) status = core::ArchiveGet(handle, 7, isam::kReadNext, std::string(), due);
    while (status == 0 && due.PartyCode == code) {
        const bool paid = !due.PaymentDate.empty();
        if (dues == Dues::All || paid == (dues == Dues::Paid)) {
            list.lines.push_back(DueLine(due, kind));
            list.total += core::Money::FromDouble(due.Amount);
        }
        status = core::ArchiveGet(handle, 7, isam::kReadNext, std::string(), due);
    }
    // A list cut short by a due that cannot be read is not shown as whole.
    if (status != 0 && status != isam::kNotFound) core::CheckArchiveStatus(core::kOpRead, archive, kDuesRead);
    core::State().ArchiveStatus = 0;
    return list;
}

}  // namespace

DueList ListPartyDues(PartyKind kind, std::string code, Dues dues) {
    auto &s = core::State();
    DueList list;
    if (kind == PartyKind::Customer) {
        core::OpenCustomerScheduleArchive();
        if (s.ArchiveStatus == 0) {
            list = ListDues<core::CustomerDueDate>(s.hCustomerSchedule, "sd", code, dues, kind);
            core::CloseCustomerScheduleArchive();
        }
    } else {
        core::OpenSupplierScheduleArchive();
        if (s.ArchiveStatus == 0) {
            list = ListDues<core::SupplierDueDate>(s.hSupplierSchedule, "sf", code, dues, kind);
            core::CloseSupplierScheduleArchive();
        }
    }
    return list;
}

}  // namespace parties
