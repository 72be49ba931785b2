// The program-wide state: the values that windows hand to one another, the archive handles and one
// read buffer (…Rec) and one write buffer (…RecW) per record type. One instance, reached from
// everywhere through State(); ResetState() brings everything back to its initial value (tests).
#pragma once

#include "core/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace core {

struct ProgramState {
    // Run and company year
    std::string DataPath;         // the data folder, ending with '/'
    std::string ProgramPath;      // the program folder, ending with '/'
    std::string CompanyCode;
    std::string AccountingYear;
    std::string YearStartDate;
    std::string YearDateMask;
    std::string TodayDate;        // "dd/mm/yyyy", fixed at start
    std::string UserName;
    std::string OsName;
    std::int16_t CurrencyMode = 0;
    std::array<std::string, 14> MonthNames{"",       "Gennaio",  "Febbraio", "Marzo",     "Aprile",
                                           "Maggio", "Giugno",   "Luglio",   "Agosto",    "Settembre",
                                           "Ottobre", "Novembre", "Dicembre", ""};

    // Print settings
    std::string PrinterFontName;
    std::int16_t PrinterFontSize = 0;
    std::int16_t PrintLinesPerPage = 0;
    std::string PrintMarginLeft;
    std::string PrintMarginTop;

    // Exchange between windows
    std::string LookupText1;
    std::string LookupText2;
    std::string SelectedPartyName;
    std::int16_t PartySearchKind = 0;
    std::string ChosenFolder;
    std::string AccountKey;
    double AccountVatTotal = 0;
    std::string ProtocolSeriesKey;
    std::int32_t LastProtocol = 0;
    std::int32_t ProposedProtocol = 0;
    std::int16_t DocImageFlag = 0;
    double DocImageNumber = 0;
    std::int16_t RegisterDocImage = 0;
    std::int16_t NotesPopupSource = 0;
    bool PasswordAccepted = false;   // the company password was given right in PASS
    std::string MsgText;
    std::int16_t MsgStyle = 0;
    std::string MsgTitle;
    int MsgResult = 0;
    int ArchiveStatus = 0;
    std::string LastArchiveErrorLine;
    std::string ResidualPartyKind;
    std::string ResidualParty;
    std::string ResidualDocNumber;
    std::string ResidualDocDate;
    double ResidualAmount = 0;
    std::string ResidualDueDate;

    // Scratch
    std::int16_t LoopIndex = 0;
    std::int16_t AttemptCounter = 0;
    std::int16_t EntryCounter = 0;
    std::string ScratchText;
    std::string ScheduleKeyText;

    // Archive handles
    std::int32_t hCompanies = 0;          // dataz
    std::int32_t hVatCodes = 0;           // civa
    std::int32_t hParam = 0;              // param
    std::int32_t hNotesParam = 0;         // parnot
    std::int32_t hPaymentTerms = 0;       // cpag
    std::int32_t hAgenda = 0;             // gg
    std::int32_t hNotes = 0;              // nn
    std::int32_t hAssets = 0;             // ba
    std::int32_t hNx = 0;                 // nx
    std::int32_t hCt = 0;                 // ct
    std::int32_t hChartOfAccounts = 0;    // pc
    std::int32_t hProgressivi = 0;        // pr
    std::int32_t hSalesVat = 0;           // iv
    std::int32_t hPurchaseVat = 0;        // ia
    std::int32_t hCorrispettiviVat = 0;   // ic
    std::int32_t hRegistrations = 0;      // tt
    std::int32_t hVatBalances = 0;        // si
    std::int32_t hCustomerSchedule = 0;   // sd
    std::int32_t hSupplierSchedule = 0;   // sf
    std::int32_t hBankAccounts = 0;       // cc
    std::int32_t hCashMovements = 0;      // cx
    std::int32_t hWithholding = 0;        // ra
    std::int32_t hBudget = 0;             // bp

    // Record buffers
    CompanyRecord CompanyRec, CompanyRecW;
    VatCodeRecord VatCodeRec, VatCodeRecW;
    ParamRecord ParamRec, ParamRecW;
    NotesParamRecord NotesParamRec, NotesParamRecW;
    PaymentTermsRecord PaymentTermsRec, PaymentTermsRecW;
    AgendaRecord AgendaRec, AgendaRecW;
    NoteRecord NoteRec, NoteRecW;
    FixedAssetRecord AssetRec, AssetRecW;
    EntryDefaultsRecord EntryDefaultsRec, EntryDefaultsRecW;
    CompanyYearRecord CompanyYearRec, CompanyYearRecW;
    AccountRecord AccountRec, AccountRecW;
    CounterRecord ProgressiviRec, ProgressiviRecW;
    SalesVatLine SalesVatRec, SalesVatRecW;
    PurchaseVatLine PurchaseVatRec, PurchaseVatRecW;
    ReceiptsVatLine ReceiptsVatRec, ReceiptsVatRecW;
    RegistrationRow RegistrationRec, RegistrationRecW;
    VatBalanceRecord VatBalanceRec, VatBalanceRecW;
    CustomerDueDate CustomerDueRec, CustomerDueRecW;
    SupplierDueDate SupplierDueRec, SupplierDueRecW;
    BankAccountRecord BankAccountRec, BankAccountRecW;
    CashMovementRecord CashMovementRec, CashMovementRecW;
    WithholdingRecord WithholdingRec, WithholdingRecW;
    BudgetRecord BudgetRec, BudgetRecW;

    // Key-out buffers of the last read
    std::string IndexKeyOut;
    std::string PrimaryKeyOut;

    // The main window's status hint (Label1); set by the window system.
    std::function<void(const std::string &)> StatusHintSink;
};

ProgramState &State();

// Closes nothing: brings every value back to its initial state (for tests and a fresh start).
void ResetState();

// The status hint of the main window.
void ClearStatusHint();
void ShowSearchHint();

}  // namespace core
