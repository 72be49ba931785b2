/*
 * Works through the shared session state (`core::State()`): parameter and counter reads land in
 * its `ParamRec` and `ProgressiviRec`, and `ArchiveStatus` tells how a counter read or write
 * ended. The parameter archive is opened and closed around its load, while the counter functions
 * use the `hProgressivi` handle as they find it, so it must be open before they are called. The
 * single-user or network choice lives apart, in a one-line text file. The numbered sheets need a
 * check first, because the page builder relies on the column that the check has accepted.
 */
#include "company/settings.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/posting.h"
#include "core/message.h"
#include "core/session.h"
#include "core/status.h"
#include "core/writeback.h"
#include "isam/refusals.h"
#include "platform/beep.h"

namespace company {

namespace {

// Position numbers handed to the status checks, so that a reported failure tells which step of the
// load or save it came from.
constexpr int kParametersRead = 1316;
constexpr int kParametersWrite = 1311;
constexpr int kParametersReadBack = 1312;

const char *const kProtocolCounter = "prot1";

void Refuse(const std::string &text, const std::string &title) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
}

void ReadParameters() {
    auto &s = core::State();
    core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    core::CheckArchiveStatus(core::kOpRead, "param", kParametersRead);
}

std::string SettingPath() { return core::State().ProgramPath + "rr"; }

// Reads a counter of the company year into ProgressiviRec; false (reported) when it cannot be read.
bool ReadCounter(const std::string &key, int position) {
    // The record is shared, so a caller takes what it needs from `ProgressiviRec` before the next
    // counter read replaces it.
    auto &s = core::State();
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, key, s.ProgressiviRec);
    core::CheckArchiveStatus(core::kOpRead, "pr", position);
    return s.ArchiveStatus == 0;
}

}  // namespace

// ---- Parameters

void LoadParameters() {
    // The record stays in `ParamRec` after the archive is closed.
    core::OpenParamArchive();
    ReadParameters();
    core::CloseParamArchive();
}

bool SaveParameters(const core::ParamRecord &loaded, const core::ParamRecord &edited,
                    std::optional<core::ReadMark> readAt, core::ParamRecord *standing) {
    // Set only by the refusal callback below, so a save that ends without calling it, an archive
    // failure included, returns true.
    bool refused = false;
    core::SaveParamChanges(
        loaded, edited, readAt, {kParametersRead, kParametersWrite, kParametersReadBack},
        [](core::ParamRecord &w) {
            w.SpareText1 = w.SpareText2 = w.SpareText3 = w.SpareText4 = w.SpareText5 = "";
            for (double *spare : {&w.SpareAmount1, &w.SpareAmount2, &w.SpareAmount3, &w.SpareAmount4,
                                  &w.SpareAmount5, &w.SpareAmount6, &w.SpareAmount7, &w.SpareAmount8,
                                  &w.SpareAmount9, &w.SpareAmount10, &w.SpareAmount11, &w.SpareAmount12})
                *spare = 0;
            for (std::int16_t *spare : {&w.SpareFlag1, &w.SpareFlag2, &w.SpareFlag3, &w.SpareFlag4, &w.SpareFlag5,
                                        &w.SpareFlag6, &w.SpareFlag7})
                *spare = 0;
            if (w.PrinterFont.empty()) w.PrinterFont = "Courier New";
            if (w.FontSize == 0) w.FontSize = 10;
            if (w.LinesPerPage == 0) w.LinesPerPage = 65;
            // Unlike the spare flags zeroed above, this one is stored as 1 at each save.
            w.SpareFlag14 = 1;
        },
        "I parametri di gestione sono stati registrati",
        [&](const core::ParamRecord &now, const std::string &changes, core::MeanwhileBy by) {
            refused = true;
            if (standing) *standing = now;
            core::TellChangedMeanwhile({"I parametri di gestione", core::RecordWords::Plural}, changes, by);
        });
    return !refused;
}

bool ParametersComplete(bool network, const std::string &networkFolder, bool thunderbird,
                        const std::string &mailProgram) {
    // A folder made of blanks only counts as missing.
    if (network && QString::fromStdString(networkFolder).trimmed().isEmpty()) {
        Refuse("Non è stato inserito il percorso di rete", "Errore");
        return false;
    }
    if (thunderbird && mailProgram.empty()) {
        Refuse("Non è stato inserito il percorso di Thunderbird", "Errore");
        return false;
    }
    return true;
}

int ImageModeOf(const ImageSetting &setting) {
    // The kinds add up to 1, 2 or 3, and the question adds 10: sales alone with the question gives
    // 12, both kinds with it 13. With no kind chosen the result is 0 even when `confirm` is set.
    const int kinds = (setting.purchase ? 1 : 0) + (setting.sales ? 2 : 0);
    if (kinds == 0) return 0;
    return kinds + (setting.confirm ? 10 : 0);
}

std::optional<ImageSetting> ImageSettingOf(double mode) {
    const int image = static_cast<int>(mode);
    // The comparison with `mode` rejects fractions: 2.5 is cut to 2 and no longer matches. 0 gives
    // nullopt as well, so the caller must handle "no images" itself.
    if (image != mode || !(image == 1 || image == 2 || image == 3 || image == 11 || image == 12 || image == 13))
        return std::nullopt;
    // The last digit names the kinds: 2 excludes purchases, 1 excludes sales, 3 keeps both. So 12
    // gives sales with the question, and 3 gives both without it.
    return ImageSetting{image % 10 != 2, image % 10 != 1, image > 10};
}

std::string NetworkDataFolder() {
    bool found = false;
    const std::string folder = core::ReadFirstItem(SettingPath(), &found);
    return found && folder != "mono" ? folder : std::string();
}

bool WriteNetworkSetting(bool network, const std::string &folder) {
    std::string line = "mono";
    // `expected` is the value without quotes, as the read back must return it, and `line` is the
    // text written. For the folder "F:/dati" they are F:/dati/ and "F:/dati/" in quotes.
    std::string expected = line;
    if (network) {
        expected = folder;
        if (expected.empty() || expected.back() != '/') expected += '/';
        line = "\"" + expected + "\"";
    }
    const std::string path = SettingPath();
    bool found = false;
    // The order of the conditions matters: the file is read back only after a successful write,
    // and `found` is tested only once the read has set it.
    if (core::WriteOneLine(path, line) && core::ReadFirstItem(path, &found) == expected && found) return true;
    Refuse("Non è stato possibile registrare la scelta Monoutente/Rete nel file " + path, "Errore");
    return false;
}

// ---- Counters of the company year

std::optional<std::int32_t> LastProtocolNumber() {
    if (!ReadCounter(kProtocolCounter, 1377)) return std::nullopt;
    return core::State().ProgressiviRec.Value;
}

std::string PrintedUpToMonth(const std::string &counter, int position) {
    if (!ReadCounter(counter, position)) return {};
    // Only leading digits count, one or two of them: "3" and "03/2017" both give month 3, while
    // "13", "012" and a text starting with a letter give "".
    const QString text = QString::fromStdString(core::State().ProgressiviRec.Text).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    const int month = digits > 0 && digits <= 2 ? text.left(digits).toInt() : 0;
    if (month < 1 || month > 12) return {};
    // Indexed by the month number itself, without subtracting one.
    return core::State().MonthNames[static_cast<std::size_t>(month)];
}

void CorrectLastProtocolNumber(std::int32_t shown, std::int32_t value) {
    auto &s = core::State();
    // Under the year's posting lock, as every write under a counter's lock: no registration holds the
    // counters' write lock while it waits for this one's counter. A wait left writes nothing, and the
    // posting's end says so.
    core::Posting posting;
    core::LockCounter(kProtocolCounter);
    // Tested before anything is read or written, since a lock wait that was left means the counter
    // is not held.
    if (core::PostingRefused()) return;
    // Only a number the user changed is laid over the counter as it stands: left as shown, the number a
    // purchase registration took meanwhile at another workstation stays. A counter that cannot be read
    // is written as the window holds it.
    const bool read = ReadCounter(kProtocolCounter, 1335);
    // Both records differ at most in `Value`, so the counter's text is never among the changes
    // laid. With 120 shown and left at 120, a counter that meanwhile stands at 121 stays at 121.
    core::CounterRecord loaded, edited;
    loaded.Value = shown;
    edited.Value = value;
    s.ProgressiviRecW = read ? s.ProgressiviRec : edited;
    core::LayChanges(loaded, edited, s.ProgressiviRecW);
    core::ArchivePut(s.hProgressivi, kProtocolCounter, s.ProgressiviRecW, isam::kPutWrite);
    core::CheckArchiveStatus(core::kOpWrite, "pr", 1336);
    core::UnlockCounter(kProtocolCounter);
    // The posting is committed only after a successful write; otherwise it ends uncommitted when
    // the function returns.
    if (s.ArchiveStatus == 0) posting.Commit("pr", 1336, core::SavedWork("L'ultimo numero di protocollo è stato aggiornato"));
}

// ---- Numbered register sheets

bool CheckNumberedSheets(const NumberedSheets &sheets) {
    // The first failing test sets the message and ends the chain. Zeros are tested before the
    // order of the numbers, so an empty last number is told as missing and not as smaller than the
    // first.
    const char *refusal = nullptr;
    if (sheets.first == 0) refusal = "Non è stato inserito il numero iniziale";
    else if (sheets.last == 0) refusal = "Non è stato inserito il numero finale";
    else if (sheets.first > sheets.last) refusal = "Il numero finale è minore del numero iniziale";
    else if (sheets.column == 0) refusal = "Non è stato inserito il numero della colonna di stampa della numerazione ";
    else if (sheets.column <= sheets.lines[0].trimmed().size())
        refusal =
            "il numero della colonna di stampa della numerazione è errato. Deve essere maggiore della "
            "lunghezza della prima riga.";
    if (!refusal) return true;
    Refuse(refusal, "");
    return false;
}

std::vector<QStringList> NumberedSheetPages(const NumberedSheets &sheets) {
    const QString &firstLine = sheets.lines[0];
    const long length = firstLine.trimmed().size();
    const QString yearPrefix = sheets.withYear ? QString::fromStdString(core::State().AccountingYear) + "/" : QString();
    // `CheckNumberedSheets` must have passed: it makes the column greater than the trimmed length,
    // so at least one blank is added here. For "Registro" (8 characters) and column 20, 12 blanks
    // follow, then the year if wanted, then the number.
    const QString head = firstLine + QString(static_cast<qsizetype>(sheets.column - length), ' ') + yearPrefix;
    std::vector<QStringList> pages;
    // Both ends are included: 5 to 7 gives three pages, and equal numbers give one.
    for (long n = sheets.first; n <= sheets.last; ++n) {
        QStringList page;
        // The blank lines come on top of the four heading lines, so a page holds `skip` + 4 lines.
        for (long i = 0; i < sheets.skip; ++i) page << QString();
        page << head + QString::number(n);
        for (int i = 1; i < 4; ++i) page << sheets.lines[i];
        pages.push_back(page);
    }
    return pages;
}

}  // namespace company
