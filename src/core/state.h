// The program-wide state: the values that windows hand to one another, the archive handles and one
// read buffer (…Rec) and one write buffer (…RecW) per record type. One instance, reached from
// everywhere through State(); ResetState() brings everything back to its initial value (tests).
#pragma once

#include "core/money.h"
#include "core/records.h"
#include "core/schedule.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

// An information or error box held back while this process holds a counter lock (core/counters.h).
struct HeldMessage {
    std::string text;
    int style;
    std::string title;
};

// What this run of the program changed within postings (core/archives.h): the path and key length of
// each archive handle it opened; the changes of the posting under way, each with the elements of the
// record it changed; and under each archive path and normalised key what the postings it landed did
// there: the number of the last landing that wrote or deleted the key, whether that one deleted it,
// and for each element of the record a landing changed, the last such landing with a fingerprint of
// the value it left. Fingerprints of the elements changed, not records, so that a posting of many
// records keeps a few bytes of each. `restored` holds, under the path of each archive that a restore of
// this run replaced whole (one entry whatever its letter case), the landing number that restore took.
// `landings` counts the landings (postings and restores): a window that notes it when it reads
// (core::LandingMark) tells a landing of this run made since from one made before.
struct OwnWrites {
    using Place = std::pair<std::string, std::string>;
    using Fingerprint = std::uint64_t;
    // An element of a record: its field's place in the record (from 0) in the upper half, the element's
    // place in an array field (0 for any other field) in the lower.
    using Element = std::uint32_t;
    struct Changed {
        Element element = 0;
        Fingerprint value = 0;
    };
    struct Pending {
        Place place;
        bool deleted = false;
        std::vector<Changed> changed;
    };
    struct Change {
        Element element = 0;
        Fingerprint value = 0;
        std::uint64_t landing = 0;
    };
    struct Landed {
        std::uint64_t landing = 0;
        bool deleted = false;
        std::vector<Change> changes;   // in the order of their elements
    };
    std::map<std::int32_t, std::pair<std::string, int>> paths;
    std::vector<Pending> pending;
    std::map<Place, Landed> landed;
    std::map<std::string, std::uint64_t> restored;
    std::uint64_t landings = 0;
};

// Strings start empty and numbers at 0; the values stay until the next assignment. Set at start-up
// means once per run (shell/startup.h); set by the company choice means again at every choice.
struct ProgramState {
    // Run and company year
    std::string DataPath;           // the data folder, ending with '/'; the prefix of every archive and data file
    std::string ProgramPath;        // the program folder, ending with '/': rr, the help file
    std::string CompanyCode;        // the current company's two-letter registry key; part of every company file name
    std::string AccountingYear;     // the current accounting year, "yyyy"; part of every company-year file name
    std::string YearStartDate;      // "01/01/" + AccountingYear, the first day of the year
    std::string YearDateMask;       // "__/__/" + AccountingYear: entry forms' date boxes leave day and month to type
    std::string TodayDate;          // "dd/mm/yyyy" at start-up, not renewed past midnight: default of date fields,
                                    // date of letters and headings, the date the backup writes into BK.DAT
    std::string UserName;           // always "amministratore"; first part of the agenda's record keys
    std::string OsName;             // GetWindowsVersionName(), compared with "Vista" only
    std::int16_t CurrencyMode = 0;  // always 1 once started: amounts are euro with two decimals
    // Elements 1 to 12 the months' Italian names, 0 and 13 empty: the register and settlement prints
    // and the counters window.
    std::array<std::string, 14> MonthNames{"",        "Gennaio",  "Febbraio", "Marzo",  "Aprile",
                                           "Maggio",  "Giugno",   "Luglio",   "Agosto", "Settembre",
                                           "Ottobre", "Novembre", "Dicembre", ""};

    // Print settings: from the parameter record at start-up and whenever the parameters are saved; read
    // by every print routine.
    std::string PrinterFontName;         // ParamRec.PrinterFont, or "Courier New" when the printer lacks it
    std::int16_t PrinterFontSize = 0;    // ParamRec.FontSize
    std::int16_t PrintLinesPerPage = 0;  // ParamRec.LinesPerPage: a report breaks its page past this line count
    std::string PrintMarginLeft;         // ParamRec.MarginLeftMm as text + "mm" ("15mm")
    std::string PrintMarginTop;          // ParamRec.MarginTopMm as text + "mm"

    // Exchange between windows: one writes, another reads soon after.
    // The text typed so far, handed to a lookup list; the registration number that the review list hands
    // to a revision window.
    std::string LookupText1;
    std::string LookupText2;           // the entry chosen in a lookup list ("" when it was left)
    std::string SelectedPartyName;     // the first 30 characters of the party chosen in the party search, for
                                       // the card or change window that opens next (which empties it)
    std::int16_t PartySearchKind = 0;  // what the party search lists: 1 customers, 2 suppliers
    std::string ChosenFolder;          // the folder chooser's answer; "" when cancelled
    // The account code being looked up, checked or deleted by the chart-of-accounts windows and
    // AccountUsedInVatArchives; the new-year window keeps the next year's number in it; the revision of
    // an amount outside VAT reads its register from it ("1" purchases, "2" sales, "3" receipts).
    std::string AccountKey;
    Money AccountVatTotal;          // what AccountUsedInVatArchives added up for the account
    std::string ProtocolSeriesKey;  // the purchase entry windows' protocol counter key ("prot1")
    std::int32_t LastProtocol = 0;  // the last protocol number read from that counter
    // The protocol number proposed for the new purchase registration (last + 1); a count of the receipts
    // summary.
    std::int32_t ProposedProtocol = 0;
    // Which register the document just saved belongs to: 1 purchase side, 2 sales side (invoice and
    // credit-note entry windows, for the document-image question and the scanner windows).
    std::int16_t DocImageFlag = 0;
    double DocImageNumber = 0;          // the number of the registration just saved
    std::int16_t RegisterDocImage = 0;  // 1: register the image of the document just saved
    std::int16_t NotesPopupSource = 0;  // the notes page that opened the notes popup: 1 left page of the
                                        // notebook, 2 its right page, 3 the notecard
    std::int16_t LastNotecard = 0;      // the card the notecards showed when they last closed in this run
    bool PasswordAccepted = false;      // the company password was given right in PASS
    std::string MsgText;                // ShowMessage's text, style and title, and the button pressed
    std::int16_t MsgStyle = 0;
    std::string MsgTitle;
    int MsgResult = 0;
    int ArchiveStatus = 0;             // the status of the last archive call; 0 success
    std::string LastArchiveErrorLine;  // the line AppendErrorLog adds to the error log
    // The due left after a partial payment, for the residual-due window: "c" customer or "f" supplier,
    // the party, the document's number and date, the amount left and the due date.
    std::string ResidualPartyKind;
    std::string ResidualParty;
    std::string ResidualDocNumber;
    std::string ResidualDocDate;
    double ResidualAmount = 0;
    std::string ResidualDueDate;
    // The residual due as the residual-due window took it, its checks passed, for the payment to register
    // with itself; nothing while the window took none.
    std::optional<OpenDue> ResidualDueTaken;

    // Scratch: set before it is read, never carried from one window to another; any call may overwrite it.
    std::int16_t LoopIndex = 0;       // a loop or line counter; the count of open windows before a guarded command
    std::int16_t AttemptCounter = 0;  // the password window's wrong attempts; elsewhere a loop or line counter
    std::int16_t EntryCounter = 0;    // the entries put into a list so far (lookup and combo lists, labels)
    // Key-out buffer of the chart-of-accounts reads; the answer "SI"/"NO" of a confirmation window or a
    // list's choice to the window that opened it; a line of the VAT-operations file being printed.
    std::string ScratchText;
    std::string ScheduleKeyText;  // the key buffer of the due-entry windows

    // Archive handles
    std::int32_t hCompanies = 0;         // dataz
    std::int32_t hVatCodes = 0;          // civa
    std::int32_t hParam = 0;             // param
    std::int32_t hNotesParam = 0;        // parnot
    std::int32_t hPaymentTerms = 0;      // cpag
    std::int32_t hAgenda = 0;            // gg
    std::int32_t hNotes = 0;             // nn
    std::int32_t hAssets = 0;            // ba
    std::int32_t hNx = 0;                // nx
    std::int32_t hCt = 0;                // ct
    std::int32_t hChartOfAccounts = 0;   // pc
    std::int32_t hProgressivi = 0;       // pr
    std::int32_t hSalesVat = 0;          // iv
    std::int32_t hPurchaseVat = 0;       // ia
    std::int32_t hCorrispettiviVat = 0;  // ic
    std::int32_t hRegistrations = 0;     // tt
    std::int32_t hVatBalances = 0;       // si
    std::int32_t hCustomerSchedule = 0;  // sd
    std::int32_t hSupplierSchedule = 0;  // sf
    std::int32_t hBankAccounts = 0;      // cc
    std::int32_t hCashMovements = 0;     // cx
    std::int32_t hWithholding = 0;       // ra
    std::int32_t hBudget = 0;            // bp

    // Counter locks of this process (core/counters.h)
    std::map<std::pair<std::int32_t, std::string>, int> CounterLocks;  // (pr handle, key) -> times locked
    int CounterLockDepth = 0;                                          // the counter locks held, every key together
    std::vector<std::pair<std::int32_t, std::string>> PutOffUnlocks;   // until the posting under way ends
    std::vector<HeldMessage> HeldMessages;                             // shown once the last counter lock is released

    // Record buffers: the read buffer (…Rec) and the write buffer of a rewrite (…RecW) of each archive.
    // CompanyRec.Name is the current company's name.
    CompanyRecord CompanyRec, CompanyRecW;                    // dataz
    VatCodeRecord VatCodeRec, VatCodeRecW;                    // civa
    ParamRecord ParamRec, ParamRecW;                          // param
    NotesParamRecord NotesParamRec, NotesParamRecW;           // parnot
    PaymentTermsRecord PaymentTermsRec, PaymentTermsRecW;     // cpag
    AgendaRecord AgendaRec, AgendaRecW;                       // gg
    NoteRecord NoteRec, NoteRecW;                             // nn
    FixedAssetRecord AssetRec, AssetRecW;                     // ba
    EntryDefaultsRecord EntryDefaultsRec, EntryDefaultsRecW;  // nx
    CompanyYearRecord CompanyYearRec, CompanyYearRecW;        // ct
    AccountRecord AccountRec, AccountRecW;                    // pc
    CounterRecord ProgressiviRec, ProgressiviRecW;            // pr
    SalesVatLine SalesVatRec, SalesVatRecW;                   // iv
    PurchaseVatLine PurchaseVatRec, PurchaseVatRecW;          // ia
    ReceiptsVatLine ReceiptsVatRec, ReceiptsVatRecW;          // ic
    RegistrationRow RegistrationRec, RegistrationRecW;        // tt
    VatBalanceRecord VatBalanceRec, VatBalanceRecW;           // si
    CustomerDueDate CustomerDueRec, CustomerDueRecW;          // sd
    SupplierDueDate SupplierDueRec, SupplierDueRecW;          // sf
    BankAccountRecord BankAccountRec, BankAccountRecW;        // cc
    CashMovementRecord CashMovementRec, CashMovementRecW;     // cx
    WithholdingRecord WithholdingRec, WithholdingRecW;        // ra
    BudgetRecord BudgetRec, BudgetRecW;                       // bp

    // The chart's records found by name in this run, per chart (NoteChartNameRead, ChartNameRead in
    // core/archives.h), so that a name no longer found is told deleted meanwhile when its code is gone
    // too (masterdata::ToldDeletedMeanwhile).
    std::map<std::string, std::string> ChartNamesRead;

    // This run's own changes, so that a refusal tells another window of this desk from another
    // workstation (core::ChangedHereAt, DeletedHereAt).
    OwnWrites Own;

    // Key-out buffers of the last read: the key of the index read, and the primary key.
    std::string IndexKeyOut;
    std::string PrimaryKeyOut;

    // The main window's status hint (Label1); set by the window system.
    std::function<void(const std::string &)> StatusHintSink;
};

ProgramState &State();

// Closes nothing: brings every value back to its initial state (for tests and a fresh start). The
// counter locks are forgotten, not released: the archives are closed first.
void ResetState();

// The status hint of the main window.
void ClearStatusHint();
void ShowSearchHint();

}  // namespace core
