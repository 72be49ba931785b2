/*
 * Reads, checks and saves the table of VAT codes, and finds which codes the registrations of the
 * year carry. A save reads the rows inside one posting, lays the window's changes over them, looks
 * for duplicates, then writes the rows and commits; nothing is written until the checks have
 * passed, and a refusal or failure abandons the posting. The search for codes in use runs through
 * the sales, purchase and receipts archives in turn and gathers its marks in one shared vector.
 * Codes are compared in upper case throughout.
 */
#include "masterdata/vatcodes.h"

#include "core/archives.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "masterdata/common.h"

#include <algorithm>
#include <cstdio>

namespace masterdata {

namespace {

// Positions of the reads of the search for codes in use.
constexpr int kSalesLinesRead = 1160;
constexpr int kPurchaseLinesRead = 1161;
constexpr int kReceiptsLinesRead = 1162;

// Marks the codes of `codes` that a line of the open archive carries.
template <class Line>
void MarkUsed(std::int32_t handle, const std::vector<std::string> &codes, std::vector<bool> &used,
              std::string_view archive, int position) {
    Line line;
    // Starts from the beginning of index 0, so that the reads that follow go through the archive
    // from its first line.
    core::ArchiveBOF(handle, 0);
    int status;
    while ((status = core::ArchiveGet(handle, 0, isam::kReadNext, std::string(), line)) == 0) {
        if (line.VatCode.empty()) continue;
        // Only the line's code is raised here: `codes` must already be in upper case, and `used`
        // must have an entry for each of its elements.
        const std::string code = core::UpperCase(line.VatCode);
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i] == code) used[i] = true;
    }
    // Not found is the normal end of the scan. Another status is reported, and the marks set up to
    // then stay.
    if (status != isam::kNotFound) core::CheckArchiveStatus(core::kOpRead, archive, position);
}

}  // namespace

std::string VatCodeRowKey(int row) {
    // Row 0 has a key of one digit, the others are padded to two: 0 gives "0", 7 gives "07", 24
    // gives "24".
    if (row == 0) return "0";
    char key[8];
    std::snprintf(key, sizeof key, "%02d", row);
    return key;
}

VatCodeRows ReadVatCodeTable(int firstPosition) {
    // Consecutive positions: with a first position of 100, row 3 is reported at 103.
    return ReadVatCodeTable([firstPosition](int row) { return firstPosition + row; });
}

VatCodeRows ReadVatCodeTable(const std::function<int(int row)> &positionOf) {
    auto &s = core::State();
    VatCodeRows rows;
    for (int row = 0; row < kVatCodeRows; ++row) {
        core::ArchiveGet(s.hVatCodes, 0, isam::kReadKey, VatCodeRowKey(row), s.VatCodeRec);
        core::CheckArchiveStatus(core::kOpRead, "civa", positionOf(row));
        // Each row is copied out before the next read reuses VatCodeRec. A failed read leaves its
        // row without a value, and the reading goes on.
        if (s.ArchiveStatus == 0) rows[row] = s.VatCodeRec;
    }
    return rows;
}

bool WriteVatCodeTable(const VatCodeRows &loaded, const std::array<core::VatCodeRecord, kVatCodeRows> &rows,
                       int firstPosition, std::optional<core::ReadMark> readAt, VatCodeRows *standing) {
    auto &s = core::State();
    // Opened before the rows are read, so that the checks below and the writes work on the same
    // state of the table.
    core::Posting posting(core::kWaitLeftText, {"civa"});
    std::array<core::VatCodeRecord, kVatCodeRows> table;
    for (int row = 0; row < kVatCodeRows; ++row) {
        // A row missing is written anew from what the window shows.
        if (core::ArchiveGet(s.hVatCodes, 0, isam::kReadKey, VatCodeRowKey(row), table[row]) == isam::kNotFound)
            s.ArchiveStatus = 0;
        // A status other than found or missing ends the save here, before anything has been
        // written.
        core::CheckArchiveStatus(core::kOpRead, "civa", firstPosition + row);
        if (s.ArchiveStatus != 0) {
            posting.Abandon();
            return false;
        }
    }
    // Kept apart because LayChanges alters `table`; refusals need the rows as they were stored.
    const auto asStands = table;
    // Refused for what another workstation or window did meanwhile: the window takes up the table as it
    // stands.
    const auto refuse = [&] {
        // The posting ends before the message is shown, so it is not held open while the user
        // reads.
        posting.Abandon();
        if (standing)
            for (int row = 0; row < kVatCodeRows; ++row) (*standing)[row] = asStands[row];
        return false;
    };
    for (int row = 0; row < kVatCodeRows; ++row) {
        // A row is laid whole: one changed here and meanwhile at another workstation refuses the table.
        const core::VatCodeRecord shown = loaded[row].value_or(core::VatCodeRecord{});
        // On success table[row] holds the stored row with this window's changes in it; a value
        // returned means that the two sets of changes met.
        if (const auto met = core::LayChanges(shown, rows[row], table[row])) {
            // The row is named by the code it was loaded with, else by the one typed; with
            // neither, by its number counted from 1.
            const std::string code = core::TrimBlanks(shown.Code.empty() ? rows[row].Code : shown.Code);
            // Looked up while the posting is still open, before refuse() abandons it.
            const core::MeanwhileBy by =
                core::ChangedMeanwhileBy(s.hVatCodes, VatCodeRowKey(row), asStands[row], met->elements, readAt);
            refuse();
            core::TellChangedMeanwhile(code.empty() ? core::RecordWords{"La riga " + std::to_string(row + 1) +
                                                                            " della tabella Iva",
                                                                        core::RecordWords::Feminine}
                                                    : core::RecordWords{"Il codice iva " + code},
                                       met->changes, by);
            return false;
        }
    }
    // `codes` is what the table would hold after the save, `typed` what this window shows; a row
    // where they differ got its code from elsewhere.
    VatCodeTexts codes, typed;
    for (int row = 0; row < kVatCodeRows; ++row) {
        codes[row] = table[row].Code;
        typed[row] = rows[row].Code;
    }
    if (const auto duplicate = FirstDuplicateVatCode(codes)) {
        // A code that this window holds once and another workstation wrote meanwhile into another row is
        // told as that workstation's, naming the row where it stands now.
        const std::string &code = codes[duplicate->row];
        // Example: X9 is typed here in row 2 while another workstation stored it in row 4, empty
        // in this window. codes[4] is "X9" and typed[4] is empty, so theirs becomes 4 and ours 2.
        int theirs = -1, ours = -1;
        for (int row = 0; row < kVatCodeRows; ++row) {
            if (!SameVatCode(codes[row], code)) continue;
            int &which = codes[row] != typed[row] ? theirs : ours;
            if (which < 0) which = row;
        }
        // A duplicate already among the typed codes, or one where no row differs from them, is
        // this window's own. It is told by its count, and `standing` is left alone so that the
        // entry can be corrected.
        if (FirstDuplicateVatCode(typed) || theirs < 0) {
            posting.Abandon();
            core::ShowMessage(DuplicateVatCodeText(code, duplicate->count), core::kStyleExclamation, "Errore");
            return false;
        }
        const core::MeanwhileBy by = core::ChangedMeanwhileBy(s.hVatCodes, VatCodeRowKey(theirs), asStands[theirs],
                                                              {core::ElementOf(&core::VatCodeRecord::Code)}, readAt);
        refuse();
        core::ShowMessage(DuplicateVatCodeMeanwhileText(ours >= 0 ? typed[ours] : code, theirs, by),
                          core::kStyleExclamation, "Attenzione");
        return false;
    }
    bool written = true;
    for (int row = 0; row < kVatCodeRows; ++row) {
        s.VatCodeRecW = table[row];
        core::ArchivePut(s.hVatCodes, VatCodeRowKey(row), s.VatCodeRecW, isam::kPutWrite);
        // Taken before the status is reported. A failed row does not stop the loop, so each
        // failure is reported at its own position.
        written = written && s.ArchiveStatus == 0;
        core::CheckArchiveStatus(core::kOpWrite, "civa", firstPosition + row);
    }
    // The commit is tried only if all rows were written; if either part fails, the posting is
    // abandoned as a whole.
    if (!written || !posting.Commit("civa", firstPosition, core::SavedWork("La tabella Iva è stata registrata"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

bool SameVatCode(const std::string &a, const std::string &b) { return core::UpperCase(a) == core::UpperCase(b); }

std::optional<DuplicateVatCode> FirstDuplicateVatCode(const VatCodeTexts &codes) {
    for (int j = 0; j < kVatCodeRows; ++j) {
        if (codes[j].empty()) continue;
        // The count includes row j itself, so a duplicate starts at 2: "22", "10", "22" gives row
        // 0 and count 2.
        const int count = static_cast<int>(std::count_if(
            codes.begin(), codes.end(), [&](const std::string &code) { return SameVatCode(code, codes[j]); }));
        if (count > 1) return DuplicateVatCode{j, count};
    }
    return std::nullopt;
}

std::string DuplicateVatCodeText(const std::string &code, int count) {
    return "Il codice " + code + " è stato inserito " + std::to_string(count) + " volte";
}

std::string DuplicateVatCodeMeanwhileText(const std::string &code, int row, core::MeanwhileBy by) {
    // The participle is passed without its ending, and the row is told counted from 1: row 4
    // becomes "riga 5".
    return core::MeanwhileText({"Il codice " + code}, "inserit",
                               " nella riga " + std::to_string(row + 1) + " della tabella Iva", by);
}

std::vector<std::string> VatCodesLeavingTable(const VatCodeTexts &before, const VatCodeTexts &after) {
    std::vector<std::string> leaving;
    for (const std::string &code : before) {
        if (code.empty()) continue;
        const auto same = [&](const std::string &other) { return SameVatCode(other, code); };
        // A code that only moved to another row or changed letter case has not left: from "22",
        // "10" to "4", "22" only "10" leaves.
        if (std::any_of(after.begin(), after.end(), same)) continue;
        if (std::any_of(leaving.begin(), leaving.end(), same)) continue;
        leaving.push_back(code);
    }
    return leaving;
}

std::vector<std::string> VatCodesInUse(const std::vector<std::string> &codes) {
    auto &s = core::State();
    if (codes.empty() || s.CompanyCode.empty() || s.AccountingYear.empty()) return {};
    // `upper` and `used` run parallel to `codes`, so the answer can return each code in the
    // spelling it was given.
    std::vector<std::string> upper;
    for (const std::string &code : codes) upper.push_back(core::UpperCase(code));
    std::vector<bool> used(codes.size(), false);

    // The three searches add to the same marks: a code found in one archive stays marked whatever
    // the others hold.
    WithOpenArchive(core::OpenSalesVatArchive, core::CloseSalesVatArchive,
                    [&] { MarkUsed<core::SalesVatLine>(s.hSalesVat, upper, used, "iv", kSalesLinesRead); });
    WithOpenArchive(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive,
                    [&] { MarkUsed<core::PurchaseVatLine>(s.hPurchaseVat, upper, used, "ia", kPurchaseLinesRead); });
    WithOpenArchive(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive, [&] {
        MarkUsed<core::ReceiptsVatLine>(s.hCorrispettiviVat, upper, used, "ic", kReceiptsLinesRead);
    });

    std::vector<std::string> inUse;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (used[i]) inUse.push_back(codes[i]);
    return inUse;
}

std::string VatCodesInUseQuestion(const std::vector<std::string> &codes) {
    const std::string year = core::State().AccountingYear;
    // Singular and plural are separate sentences because verbs and pronouns change too. At least
    // one code is expected.
    if (codes.size() == 1)
        return "Il codice Iva " + codes.front() + " è usato nelle registrazioni dell'anno " + year +
               ": modificandolo o eliminandolo, quelle registrazioni non saranno più considerate nei registri Iva "
               "e nelle liquidazioni. Confermare l'operazione?";
    std::string list;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The last code is joined with " e ", earlier ones with a comma: "10, 22 e 4".
        if (i > 0) list += i + 1 == codes.size() ? " e " : ", ";
        list += codes[i];
    }
    return "I codici Iva " + list + " sono usati nelle registrazioni dell'anno " + year +
           ": modificandoli o eliminandoli, quelle registrazioni non saranno più considerate nei registri Iva "
           "e nelle liquidazioni. Confermare l'operazione?";
}

// The optional places print only the decimals the rate has, while the 0 keeps a digit before the
// comma: 0.5 becomes "0,5".
std::string VatRateText(double rate) { return core::FormatNumber(rate, "0.##############"); }

}  // namespace masterdata
