// Every record type of the program, one struct per archive, its members being the fields of the
// archive's field layout in order (src/core/archive_table.cpp holds the layouts).
//
// Conventions kept by the stored data:
// - dates typed by the user are kept as "dd/mm/yyyy"; date keys (fields that sort) as yyyymmdd;
// - codes of the chart of accounts are five digits ("00051"), registration numbers eight ("00000042");
// - amounts are euro with cents; credit notes store taxable and VAT amounts negated;
// - fields named SpareN are carried in the record but never given a value: they go out empty or 0.
#pragma once

#include "core/record.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>

namespace core {

// ---------------------------------------------------------------------------------------------------
// Installation archives (DataPath & name)
// ---------------------------------------------------------------------------------------------------

// `dataz`: one of the 380 company slots; key the two-letter company code.
struct CompanyRecord {
    std::string Name;            // "Ragione sociale"; empty for a free slot; index 1
    std::string Address;
    std::string City;
    std::string VatNumber;
    std::int16_t SlotUsed = 0;   // 1 once a company has ever been created in the slot
    std::int16_t SlotTaken = 0;  // 1 while a company occupies the slot
    std::string Password;        // scrambled form of the company password, "" for none

    static auto Fields() {
        using R = CompanyRecord;
        return std::make_tuple(F("Name", &R::Name), F("Address", &R::Address), F("City", &R::City),
                               F("VatNumber", &R::VatNumber), F("SlotUsed", &R::SlotUsed),
                               F("SlotTaken", &R::SlotTaken), F("Password", &R::Password));
    }
    // The name and the VAT number name the company; the address and its city, printed together on every
    // register's head, go together.
    static auto Groups() {
        using R = CompanyRecord;
        return std::make_tuple(G(F("ragione sociale", &R::Name), F("partita iva", &R::VatNumber)),
                               G(F("indirizzo", &R::Address), F("città", &R::City)));
    }
};

// `civa`: one of the 25 rows of the VAT-code table; keys "0", "01" ... "24".
struct VatCodeRecord {
    std::string Code;                 // as the user types it; empty = free row; index 1
    double Rate = 0;                  // percent
    std::int16_t NonDeductible = 0;   // 100 when the VAT of the code cannot be deducted, else 0
    std::string Description;

    static auto Fields() {
        using R = VatCodeRecord;
        return std::make_tuple(F("Code", &R::Code), F("Rate", &R::Rate), F("NonDeductible", &R::NonDeductible),
                               F("Description", &R::Description));
    }
    // A row is one code: what a purchase with it deducts follows from all of it.
    static auto Groups() {
        using R = VatCodeRecord;
        return std::make_tuple(G(F("codice", &R::Code), F("aliquota", &R::Rate),
                                 F("indetraibilità", &R::NonDeductible), F("descrizione", &R::Description)));
    }
};

// `param`: the program parameters, one record under key "1".
struct ParamRecord {
    std::array<std::string, 51> SpareTextsA{};   // 1
    std::array<std::string, 51> SpareTextsB{};   // 2
    std::array<std::string, 51> SpareTextsC{};   // 3
    std::int32_t BackColor = 0;                  // 4: colour value, red in the lowest byte
    std::string PrinterFont;                     // 5: fixed-pitch font name
    std::string SpareText1;                      // 6
    std::string SpareText2;
    std::string SpareText3;
    std::string SpareText4;                      // 9
    double SpareAmount1 = 0;                     // 10
    double SpareAmount2 = 0;
    double SpareAmount3 = 0;
    double SpareAmount4 = 0;
    double SpareAmount5 = 0;
    double SpareAmount6 = 0;
    double SpareAmount7 = 0;
    double SpareAmount8 = 0;
    double SpareAmount9 = 0;
    double SpareAmount10 = 0;
    double SpareAmount11 = 0;
    double SpareAmount12 = 0;                    // 21
    double MinVatDebit = 0;                      // 22: euro
    std::int16_t MailClient = 0;                 // 23: 0 other, 1 Outlook, 2 Thunderbird
    std::int16_t ShowPicture5 = 0;               // 24: 1 = toolbar shown
    std::int16_t ShowPanel3 = 0;                 // 25: 1 = status bar shown
    std::int16_t SpareFlag1 = 0;                 // 26
    std::int16_t SpareFlag2 = 0;
    std::int16_t SpareFlag3 = 0;
    std::int16_t SpareFlag4 = 0;
    std::int16_t SpareFlag5 = 0;
    std::int16_t SpareFlag6 = 0;
    std::int16_t SpareFlag7 = 0;                 // 32
    std::int16_t SpareFlag8 = 0;                 // 33
    std::int16_t SpareFlag9 = 0;
    std::int16_t SpareFlag10 = 0;
    std::int16_t SpareFlag11 = 0;                // 36
    std::int16_t CreditNoteDueNegative = 0;      // 37: 1 = credit notes put a negative due into the schedule
    std::int16_t FontSize = 0;                   // 38: printer font size in points
    std::int16_t LinesPerPage = 0;               // 39
    std::int16_t AgendaAtStart = 0;              // 40
    std::int16_t SpareFlag12 = 0;                // 41
    std::int16_t SpareFlag13 = 0;                // 42
    std::int16_t ReminderSkipLines = 0;          // 43
    std::int16_t SpareFlag14 = 0;                // 44: the parameters dialog stores 1
    std::int16_t BackupDays = 0;                 // 45
    std::int16_t SpareFlag15 = 0;                // 46
    std::int16_t MdiPicture = 0;                 // 47: 1 = main window background picture
    std::int16_t AutoComplete = 0;               // 48: 1 = code fields complete typed text
    std::int16_t MarginLeftMm = 0;               // 49
    std::int16_t MarginTopMm = 0;                // 50
    std::int16_t PrintOrientation = 0;           // 51: 0 portrait, 1 landscape
    std::int16_t AutoNonDeductibleCost = 0;      // 52
    std::int16_t FormBackground = 0;             // 53: 0 none, 1 to 3 a style
    std::int16_t Initialised = 0;                // 54: 1 once the start-up stored its defaults
    double SpareNumber = 0;                      // 55
    double ImageMode = 0;                        // 56: 0, 1, 2, 3, 11, 12, 13
    double ImageFormat = 0;                      // 57: 1 JPEG, 2 BMP, 3 TIF
    double VatSettlementMode = 0;                // 58: 1 = alternative settlement window
    std::array<double, 6> SpareNumbers{};        // 59
    std::string PreviewZoom;                     // 60: percent as text, "40" ... "150"
    std::array<std::string, 21> ReminderText{};  // 61: lines 1 to kReminderLines of the reminder letter
    std::string SpareText5;                      // 62
    std::string NotesMode;                       // 63: "1" (or "") notebook, "2" notecards
    std::string ImageFolder;                     // 64
    std::string MailClientPath;                  // 65
    std::string SpareText6;                      // 66
    std::string SpareText7;
    std::string SpareText8;
    std::string SpareText9;
    std::string SpareText10;
    std::string SpareText11;
    std::string SpareText12;
    std::string SpareText13;
    std::string SpareText14;                     // 74

    static constexpr std::size_t kReminderLines = 12;   // the letter's lines: ReminderText 1 to 12

    static auto Fields() {
        using R = ParamRecord;
        return std::make_tuple(
            F("SpareTextsA", &R::SpareTextsA), F("SpareTextsB", &R::SpareTextsB),
            F("SpareTextsC", &R::SpareTextsC), F("BackColor", &R::BackColor), F("PrinterFont", &R::PrinterFont),
            F("SpareText1", &R::SpareText1), F("SpareText2", &R::SpareText2), F("SpareText3", &R::SpareText3),
            F("SpareText4", &R::SpareText4), F("SpareAmount1", &R::SpareAmount1),
            F("SpareAmount2", &R::SpareAmount2), F("SpareAmount3", &R::SpareAmount3),
            F("SpareAmount4", &R::SpareAmount4), F("SpareAmount5", &R::SpareAmount5),
            F("SpareAmount6", &R::SpareAmount6), F("SpareAmount7", &R::SpareAmount7),
            F("SpareAmount8", &R::SpareAmount8), F("SpareAmount9", &R::SpareAmount9),
            F("SpareAmount10", &R::SpareAmount10), F("SpareAmount11", &R::SpareAmount11),
            F("SpareAmount12", &R::SpareAmount12), F("MinVatDebit", &R::MinVatDebit),
            F("MailClient", &R::MailClient), F("ShowPicture5", &R::ShowPicture5),
            F("ShowPanel3", &R::ShowPanel3), F("SpareFlag1", &R::SpareFlag1), F("SpareFlag2", &R::SpareFlag2),
            F("SpareFlag3", &R::SpareFlag3), F("SpareFlag4", &R::SpareFlag4), F("SpareFlag5", &R::SpareFlag5),
            F("SpareFlag6", &R::SpareFlag6), F("SpareFlag7", &R::SpareFlag7), F("SpareFlag8", &R::SpareFlag8),
            F("SpareFlag9", &R::SpareFlag9), F("SpareFlag10", &R::SpareFlag10),
            F("SpareFlag11", &R::SpareFlag11), F("CreditNoteDueNegative", &R::CreditNoteDueNegative),
            F("FontSize", &R::FontSize), F("LinesPerPage", &R::LinesPerPage),
            F("AgendaAtStart", &R::AgendaAtStart), F("SpareFlag12", &R::SpareFlag12),
            F("SpareFlag13", &R::SpareFlag13), F("ReminderSkipLines", &R::ReminderSkipLines),
            F("SpareFlag14", &R::SpareFlag14), F("BackupDays", &R::BackupDays),
            F("SpareFlag15", &R::SpareFlag15), F("MdiPicture", &R::MdiPicture),
            F("AutoComplete", &R::AutoComplete), F("MarginLeftMm", &R::MarginLeftMm),
            F("MarginTopMm", &R::MarginTopMm), F("PrintOrientation", &R::PrintOrientation),
            F("AutoNonDeductibleCost", &R::AutoNonDeductibleCost), F("FormBackground", &R::FormBackground),
            F("Initialised", &R::Initialised), F("SpareNumber", &R::SpareNumber),
            F("ImageMode", &R::ImageMode), F("ImageFormat", &R::ImageFormat),
            F("VatSettlementMode", &R::VatSettlementMode), F("SpareNumbers", &R::SpareNumbers),
            F("PreviewZoom", &R::PreviewZoom), F("ReminderText", &R::ReminderText),
            F("SpareText5", &R::SpareText5), F("NotesMode", &R::NotesMode), F("ImageFolder", &R::ImageFolder),
            F("MailClientPath", &R::MailClientPath), F("SpareText6", &R::SpareText6),
            F("SpareText7", &R::SpareText7), F("SpareText8", &R::SpareText8), F("SpareText9", &R::SpareText9),
            F("SpareText10", &R::SpareText10), F("SpareText11", &R::SpareText11),
            F("SpareText12", &R::SpareText12), F("SpareText13", &R::SpareText13),
            F("SpareText14", &R::SpareText14));
    }
    // The reminder letter's twelve lines are one text (Lines). The printed page is the font, its size, the
    // lines that fit on it, the margins and the orientation; the main window's background is its picture
    // or, without it, its colour; the document images are found in their folder by their format; the
    // mail program is started from its path.
    static auto Groups() {
        using R = ParamRecord;
        return std::make_tuple(
            G(Lines("testo della lettera di sollecito", &R::ReminderText)),
            G(F("carattere di stampa", &R::PrinterFont), F("dimensione del carattere", &R::FontSize),
              F("numero righe per pagina", &R::LinesPerPage), F("margine alto", &R::MarginTopMm),
              F("margine sinistro", &R::MarginLeftMm), F("orientamento", &R::PrintOrientation)),
            G(F("immagine sfondo programma", &R::MdiPicture), F("colore di sfondo programma", &R::BackColor)),
            G(F("percorso delle immagini", &R::ImageFolder), Choice("formato delle immagini", &R::ImageFormat)),
            G(F("programma di posta elettronica", &R::MailClient),
              F("percorso del programma di posta", &R::MailClientPath)));
    }
};

// `parnot`: captions and colours of the notebook tabs, its cover and the notecards; one record, key "1".
// Element i of the notebook arrays (1 to 5) describes tab i, of the card arrays (1 to 8) card i;
// element 0 and the elements above are never read.
struct NotesParamRecord {
    std::array<std::int32_t, 11> NotebookTabColor{};
    std::array<std::string, 11> NotebookTabLabel{};
    std::array<std::int16_t, 11> NotebookTabTextColor{};   // 1 white caption, 2 black, else unchanged
    std::array<std::int32_t, 11> CardColor{};
    std::array<std::string, 11> CardLabel{};
    std::array<std::int16_t, 11> CardTextColor{};
    std::int32_t NotebookCoverColor = 0;
    std::array<std::int32_t, 3> NotesReservedNumbers{};
    std::array<std::string, 6> NotesReservedTexts{};

    static auto Fields() {
        using R = NotesParamRecord;
        return std::make_tuple(F("NotebookTabColor", &R::NotebookTabColor),
                               F("NotebookTabLabel", &R::NotebookTabLabel),
                               F("NotebookTabTextColor", &R::NotebookTabTextColor), F("CardColor", &R::CardColor),
                               F("CardLabel", &R::CardLabel), F("CardTextColor", &R::CardTextColor),
                               F("NotebookCoverColor", &R::NotebookCoverColor),
                               F("NotesReservedNumbers", &R::NotesReservedNumbers),
                               F("NotesReservedTexts", &R::NotesReservedTexts));
    }
};

// `cpag`: one payment term; keys "0001" to "2000".
struct PaymentTermsRecord {
    std::string Description;               // unique; index 1; what an account names in PaymentTerms
    std::string PaymentType;               // "rd", "rb", or "" for description-only terms
    std::int16_t Instalments = 0;          // 0 at sight, 1 to 4
    std::int16_t FirstDueMonths = 0;       // 1 to 5 months after the document's month
    std::int16_t DueDayRule = 0;           // 0 document's day, 10, 15, 20, 30 = end of month
    std::int16_t AugustDecemberRule = 0;   // 0 none, 1 August to month end, 2 August/December to the 15th
    std::int16_t SkipAugust = 0;           // 1 = a due falling in August moves to September

    static auto Fields() {
        using R = PaymentTermsRecord;
        return std::make_tuple(F("Description", &R::Description), F("PaymentType", &R::PaymentType),
                               F("Instalments", &R::Instalments), F("FirstDueMonths", &R::FirstDueMonths),
                               F("DueDayRule", &R::DueDayRule), F("AugustDecemberRule", &R::AugustDecemberRule),
                               F("SkipAugust", &R::SkipAugust));
    }
};

// `gg`: one agenda page; key the day number as eight digits followed by the user name.
struct AgendaRecord {
    std::string DayText;   // the page as plain text
    std::string DayRtf;    // the same page as RTF

    static auto Fields() {
        using R = AgendaRecord;
        return std::make_tuple(F("DayText", &R::DayText), F("DayRtf", &R::DayRtf));
    }
};

// `nn`: one notebook page ("1" tab page, e.g. "1307") or notecard ("2" card "00", e.g. "2500").
struct NoteRecord {
    std::string PageRtf;
    std::string Spare1;
    std::string Spare2;
    std::string Spare3;
    std::string Spare4;
    std::int32_t Spare5 = 0;

    static auto Fields() {
        using R = NoteRecord;
        return std::make_tuple(F("PageRtf", &R::PageRtf), F("Spare1", &R::Spare1), F("Spare2", &R::Spare2),
                               F("Spare3", &R::Spare3), F("Spare4", &R::Spare4), F("Spare5", &R::Spare5));
    }
};

// ---------------------------------------------------------------------------------------------------
// Company archives (DataPath & CompanyCode & name)
// ---------------------------------------------------------------------------------------------------

// `ba`: one fixed asset with its depreciation plan; rows 0 to LastRow of the Row* arrays are the plan,
// one row per year. Key: five digits from the counter "ba".
struct FixedAssetRecord {
    static constexpr std::size_t kPlanRows = 61;

    std::string Description;                                   // 1, unique; index 1
    std::string Category;
    std::string Class;
    double Rate = 0;                                           // ordinary depreciation rate, percent
    std::string Document;
    std::string PurchaseDate;                                  // "dd/mm/yyyy"
    double Amount = 0;
    double AlreadyDepreciated = 0;
    double ToDepreciate = 0;
    std::int16_t LastRow = 0;                                  // 10
    std::string Notes;
    std::int16_t HalfFirstYear = 0;
    std::int16_t Disposed = 0;
    std::int16_t ManualPlan = 0;
    std::string DisposalDate;                                  // "dd/mm/yyyy"
    std::string DisposalNote;
    std::array<std::int16_t, kPlanRows> RowYear{};             // 17
    std::array<double, kPlanRows> RowCost{};
    std::array<double, kPlanRows> RowOrdinaryPct{};
    std::array<double, kPlanRows> RowAdjustPct{};
    std::array<double, kPlanRows> RowTotalPct{};
    std::array<double, kPlanRows> RowOrdinaryQuota{};
    std::array<double, kPlanRows> RowAnticipatedPct{};
    std::array<double, kPlanRows> RowAnticipatedQuota{};
    std::array<double, kPlanRows> RowTotalQuota{};
    std::array<std::string, kPlanRows> RowNote{};
    std::array<std::int16_t, kPlanRows> RowRegistered{};       // 27
    std::string Spare1;
    std::string Spare2;
    std::string Spare3;
    double Spare4 = 0;
    double Spare5 = 0;
    double Spare6 = 0;

    static auto Fields() {
        using R = FixedAssetRecord;
        return std::make_tuple(
            F("Description", &R::Description), F("Category", &R::Category), F("Class", &R::Class),
            F("Rate", &R::Rate), F("Document", &R::Document), F("PurchaseDate", &R::PurchaseDate),
            F("Amount", &R::Amount), F("AlreadyDepreciated", &R::AlreadyDepreciated),
            F("ToDepreciate", &R::ToDepreciate), F("LastRow", &R::LastRow), F("Notes", &R::Notes),
            F("HalfFirstYear", &R::HalfFirstYear), F("Disposed", &R::Disposed), F("ManualPlan", &R::ManualPlan),
            F("DisposalDate", &R::DisposalDate), F("DisposalNote", &R::DisposalNote), F("RowYear", &R::RowYear),
            F("RowCost", &R::RowCost), F("RowOrdinaryPct", &R::RowOrdinaryPct),
            F("RowAdjustPct", &R::RowAdjustPct), F("RowTotalPct", &R::RowTotalPct),
            F("RowOrdinaryQuota", &R::RowOrdinaryQuota), F("RowAnticipatedPct", &R::RowAnticipatedPct),
            F("RowAnticipatedQuota", &R::RowAnticipatedQuota), F("RowTotalQuota", &R::RowTotalQuota),
            F("RowNote", &R::RowNote), F("RowRegistered", &R::RowRegistered), F("Spare1", &R::Spare1),
            F("Spare2", &R::Spare2), F("Spare3", &R::Spare3), F("Spare4", &R::Spare4), F("Spare5", &R::Spare5),
            F("Spare6", &R::Spare6));
    }
    // The plan is computed from the cost, the rate, the purchase date and the first year's half rate
    // (or typed by hand): they and every row of it go together.
    static auto Groups() {
        using R = FixedAssetRecord;
        constexpr const char *plan = "piano di ammortamento";
        return std::make_tuple(G(F("data di acquisto", &R::PurchaseDate), F("importo", &R::Amount),
                                 F("già ammortizzato", &R::AlreadyDepreciated),
                                 F("da ammortizzare", &R::ToDepreciate), F("aliquota", &R::Rate),
                                 F("metà aliquota il primo anno", &R::HalfFirstYear), F(plan, &R::ManualPlan),
                                 F(plan, &R::LastRow), F(plan, &R::RowYear), F(plan, &R::RowCost),
                                 F(plan, &R::RowOrdinaryPct), F(plan, &R::RowAdjustPct), F(plan, &R::RowTotalPct),
                                 F(plan, &R::RowOrdinaryQuota), F(plan, &R::RowAnticipatedPct),
                                 F(plan, &R::RowAnticipatedQuota), F(plan, &R::RowTotalQuota),
                                 F(plan, &R::RowNote), F(plan, &R::RowRegistered)));
    }
};

// `nx`: the account and VAT code of the first row of a party's last invoice; key "FV" & customer code
// or "FA" & supplier code.
struct EntryDefaultsRecord {
    std::string LastAccount;   // code of the account (pc primary key)
    std::string LastVatCode;   // as typed
    std::string Spare1;
    std::string Spare2;
    double Spare3 = 0;
    double Spare4 = 0;

    static auto Fields() {
        using R = EntryDefaultsRecord;
        return std::make_tuple(F("LastAccount", &R::LastAccount), F("LastVatCode", &R::LastVatCode),
                               F("Spare1", &R::Spare1), F("Spare2", &R::Spare2), F("Spare3", &R::Spare3),
                               F("Spare4", &R::Spare4));
    }
};

// ---------------------------------------------------------------------------------------------------
// Company-year archives (DataPath & AccountingYear & CompanyCode & name)
// ---------------------------------------------------------------------------------------------------

// `ct`: the company-year control record, key "1"; its existence marks the year.
struct CompanyYearRecord {
    std::string Spare1;
    std::string Spare2;
    std::string CarriedOnMark;   // the mark of the carry-over of this year's dues into the next (core/carried.h)
    std::string DuesCarried;     // "n" once the previous year's open dues were carried in
    std::string DuesLinked;      // "n" when the dues carried in name the dues they came from (core/carried.h)
    std::string CarriedInMark;   // the mark of that carry-over, which the previous year's CarriedOnMark holds

    static auto Fields() {
        using R = CompanyYearRecord;
        return std::make_tuple(F("Spare1", &R::Spare1), F("Spare2", &R::Spare2), F("CarriedOnMark", &R::CarriedOnMark),
                               F("DuesCarried", &R::DuesCarried), F("DuesLinked", &R::DuesLinked),
                               F("CarriedInMark", &R::CarriedInMark));
    }
};

// `pc`: a master ("m"), account ("cc"), customer ("c") or supplier ("f"); key the five-digit code.
struct AccountRecord {
    std::string Description;    // 1: name; index 1
    std::string NameLine2;
    std::string Address;
    std::string City;
    std::string Province;
    std::string PostCode;
    std::string VatNumber;      // 7: index 7
    std::string TaxCode;
    std::string Notes;          // RTF
    std::string MasterCode;     // 10: "00001" customers, "00002" suppliers
    std::string Kind;           // 11: "m", "cc", "c", "f"; index 11
    std::string Nature;         // 12: "c" costs, "r" revenues
    std::string SortKey;        // 13: MasterCode & own code (a master: own code & "00000"); index 13
    std::string PaymentTerms;   // 14: Description of a PaymentTermsRecord
    std::string Phone;
    std::string Fax;
    std::string BirthDate;      // 17: as typed
    std::string BirthPlace;
    std::string BirthProvince;  // 19
    double Number1 = 0;         // 20: carried into the new year with Number2
    double Number2 = 0;
    double Number3 = 0;
    double Number4 = 0;
    double Number5 = 0;
    double Number6 = 0;         // 25
    std::string Email;          // 26

    static auto Fields() {
        using R = AccountRecord;
        return std::make_tuple(
            F("Description", &R::Description), F("NameLine2", &R::NameLine2), F("Address", &R::Address),
            F("City", &R::City), F("Province", &R::Province), F("PostCode", &R::PostCode),
            F("VatNumber", &R::VatNumber), F("TaxCode", &R::TaxCode), F("Notes", &R::Notes),
            F("MasterCode", &R::MasterCode), F("Kind", &R::Kind), F("Nature", &R::Nature),
            F("SortKey", &R::SortKey), F("PaymentTerms", &R::PaymentTerms), F("Phone", &R::Phone),
            F("Fax", &R::Fax), F("BirthDate", &R::BirthDate), F("BirthPlace", &R::BirthPlace),
            F("BirthProvince", &R::BirthProvince), F("Number1", &R::Number1), F("Number2", &R::Number2),
            F("Number3", &R::Number3), F("Number4", &R::Number4), F("Number5", &R::Number5),
            F("Number6", &R::Number6), F("Email", &R::Email));
    }
    // The name's two lines with the VAT number and the fiscal code (who the party is), the address's
    // lines, and the birth's date and place each go together.
    static auto Groups() {
        using R = AccountRecord;
        return std::make_tuple(
            G(F("ragione sociale", &R::Description), F("seconda riga della ragione sociale", &R::NameLine2),
              F("partita iva", &R::VatNumber), F("codice fiscale", &R::TaxCode)),
            G(F("indirizzo", &R::Address), F("città", &R::City), F("provincia", &R::Province),
              F("cap", &R::PostCode)),
            G(F("data di nascita", &R::BirthDate), F("luogo di nascita", &R::BirthPlace),
              F("provincia di nascita", &R::BirthProvince)));
    }
};

// `pr`: a named counter (the key), e.g. "iv", "dati", "conto", "regiv1", "giornale".
struct CounterRecord {
    std::int32_t Value = 0;   // the last number handed out (or the last page printed)
    std::string Text;         // meaningful only for some counters (a month, a date key, a version mark)

    static auto Fields() {
        using R = CounterRecord;
        return std::make_tuple(F("Value", &R::Value), F("Text", &R::Text));
    }
};

// `iv`: one VAT line of a sales-side registration; key the number text of a value of the counter "iv".
struct SalesVatLine {
    std::string Month;                // 1: "mm" of the registration date
    std::string DocumentNumber;       // 2: "00000"; index 2
    std::string DocumentDate;         // "dd/mm/yyyy"
    std::string CustomerCode;         // 4: index 4
    double TaxableAmount = 0;
    std::string VatCode;              // as typed
    std::string VatRateText;          // blank, digits, a period before any decimals
    double VatAmount = 0;
    std::string RegistrationDate;     // 9: "dd/mm/yyyy"
    double OutsideVatAmount = 0;      // 10
    std::string RevenueAccount;       // 11: index 11
    std::string Reason;               // causale of an amount outside VAT
    std::string DateDocumentKey;      // 13: registration date yyyymmdd & DocumentNumber; index 13
    std::string RegistrationNumber;   // 14: "00000000"; index 14
    double NoAccountFlag = 0;         // 15: 1.0 when entered without account, and on self-invoices
    double PriorYearFlag = 0;         // 16: 1.0 on a credit note for invoices of an earlier year
    std::string Spare1;
    std::string Spare2;

    static auto Fields() {
        using R = SalesVatLine;
        return std::make_tuple(
            F("Month", &R::Month), F("DocumentNumber", &R::DocumentNumber), F("DocumentDate", &R::DocumentDate),
            F("CustomerCode", &R::CustomerCode), F("TaxableAmount", &R::TaxableAmount),
            F("VatCode", &R::VatCode), F("VatRateText", &R::VatRateText), F("VatAmount", &R::VatAmount),
            F("RegistrationDate", &R::RegistrationDate), F("OutsideVatAmount", &R::OutsideVatAmount),
            F("RevenueAccount", &R::RevenueAccount), F("Reason", &R::Reason),
            F("DateDocumentKey", &R::DateDocumentKey), F("RegistrationNumber", &R::RegistrationNumber),
            F("NoAccountFlag", &R::NoAccountFlag), F("PriorYearFlag", &R::PriorYearFlag),
            F("Spare1", &R::Spare1), F("Spare2", &R::Spare2));
    }
};

// `ia`: one VAT line of a purchase registration; key as for SalesVatLine.
struct PurchaseVatLine {
    std::string Month;                   // 1
    std::string ProtocolNumber;          // 2: "00000"; index 2
    std::string SupplierInvoiceNumber;   // free text as typed
    std::string DocumentDate;            // "dd/mm/yyyy"
    std::string SupplierCode;            // 5: index 5
    double TaxableAmount = 0;
    std::string VatCode;
    std::string VatRateText;
    double VatAmount = 0;
    std::string RegistrationDate;        // 10: "dd/mm/yyyy"
    double OutsideVatAmount = 0;         // 11: also the non-deductible VAT carried as a cost
    std::string CostAccount;             // 12: index 12
    std::string Reason;
    std::string DateProtocolKey;         // 14: yyyymmdd & protocol ("99999" outside VAT); index 14
    std::string RegistrationNumber;      // 15: "00000000"; index 15
    double NoAccountFlag = 0;            // 16
    double PriorYearFlag = 0;            // 17
    std::string Spare1;
    std::string Spare2;

    static auto Fields() {
        using R = PurchaseVatLine;
        return std::make_tuple(
            F("Month", &R::Month), F("ProtocolNumber", &R::ProtocolNumber),
            F("SupplierInvoiceNumber", &R::SupplierInvoiceNumber), F("DocumentDate", &R::DocumentDate),
            F("SupplierCode", &R::SupplierCode), F("TaxableAmount", &R::TaxableAmount),
            F("VatCode", &R::VatCode), F("VatRateText", &R::VatRateText), F("VatAmount", &R::VatAmount),
            F("RegistrationDate", &R::RegistrationDate), F("OutsideVatAmount", &R::OutsideVatAmount),
            F("CostAccount", &R::CostAccount), F("Reason", &R::Reason),
            F("DateProtocolKey", &R::DateProtocolKey), F("RegistrationNumber", &R::RegistrationNumber),
            F("NoAccountFlag", &R::NoAccountFlag), F("PriorYearFlag", &R::PriorYearFlag),
            F("Spare1", &R::Spare1), F("Spare2", &R::Spare2));
    }
};

// `ic`: one VAT line of a receipts registration (no document number, no party).
struct ReceiptsVatLine {
    std::string Month;                 // 1
    std::string RegistrationDateKey;   // 2: yyyymmdd; index 2
    std::string Description;           // or the reason of an amount outside VAT
    double TaxableAmount = 0;
    std::string VatCode;
    std::string VatRateText;
    double VatAmount = 0;
    double OutsideVatAmount = 0;       // 8
    std::string RevenueAccount;        // 9: index 9
    std::string RegistrationNumber;    // 10: "00000000"; index 10
    double Spare1 = 0;
    double Spare2 = 0;
    std::string Spare3;
    std::string Spare4;

    static auto Fields() {
        using R = ReceiptsVatLine;
        return std::make_tuple(
            F("Month", &R::Month), F("RegistrationDateKey", &R::RegistrationDateKey),
            F("Description", &R::Description), F("TaxableAmount", &R::TaxableAmount), F("VatCode", &R::VatCode),
            F("VatRateText", &R::VatRateText), F("VatAmount", &R::VatAmount),
            F("OutsideVatAmount", &R::OutsideVatAmount), F("RevenueAccount", &R::RevenueAccount),
            F("RegistrationNumber", &R::RegistrationNumber), F("Spare1", &R::Spare1), F("Spare2", &R::Spare2),
            F("Spare3", &R::Spare3), F("Spare4", &R::Spare4));
    }
};

// `tt`: one filled row of an entry form, as shown, kept for the revision forms; key the number text of
// a value of the counter "dati".
struct RegistrationRow {
    std::string RegistrationNumber;   // 1: "00000000"; index 1
    std::string AccountDescription;   // empty on forms without account column
    std::string TaxableAmountText;
    std::string VatCode;
    std::string VatAmountText;

    static auto Fields() {
        using R = RegistrationRow;
        return std::make_tuple(F("RegistrationNumber", &R::RegistrationNumber),
                               F("AccountDescription", &R::AccountDescription),
                               F("TaxableAmountText", &R::TaxableAmountText), F("VatCode", &R::VatCode),
                               F("VatAmountText", &R::VatAmountText));
    }
};

// `si`: the settlement balances, key "1". Element n (1 to 12) is the balance carried forward from the
// definitive settlement of month n (quarters in 1 to 4); element 13 the previous year's VAT credit.
// A positive balance is a credit.
struct VatBalanceRecord {
    double Period1 = 0;
    double Period2 = 0;
    double Period3 = 0;
    double Period4 = 0;
    double Period5 = 0;
    double Period6 = 0;
    double Period7 = 0;
    double Period8 = 0;
    double Period9 = 0;
    double Period10 = 0;
    double Period11 = 0;
    double Period12 = 0;
    double PreviousYearCredit = 0;

    static auto Fields() {
        using R = VatBalanceRecord;
        return std::make_tuple(
            F("Period1", &R::Period1), F("Period2", &R::Period2), F("Period3", &R::Period3),
            F("Period4", &R::Period4), F("Period5", &R::Period5), F("Period6", &R::Period6),
            F("Period7", &R::Period7), F("Period8", &R::Period8), F("Period9", &R::Period9),
            F("Period10", &R::Period10), F("Period11", &R::Period11), F("Period12", &R::Period12),
            F("PreviousYearCredit", &R::PreviousYearCredit));
    }

    // Element n, 1 to 13, as the settlements number them.
    double &Element(int n) { return this->*Members()[static_cast<std::size_t>(n - 1)]; }
    double Element(int n) const { return this->*Members()[static_cast<std::size_t>(n - 1)]; }

private:
    static const std::array<double VatBalanceRecord::*, 13> &Members() {
        using R = VatBalanceRecord;
        static const std::array<double R::*, 13> members = {
            &R::Period1, &R::Period2, &R::Period3, &R::Period4,  &R::Period5,  &R::Period6,
            &R::Period7, &R::Period8, &R::Period9, &R::Period10, &R::Period11, &R::Period12,
            &R::PreviousYearCredit};
        return members;
    }
};

// `sd`: one instalment a customer owes; key eight digits from the counter "scaclird". A due is open
// while PaymentDate is empty.
struct CustomerDueDate {
    std::string DocumentNumber;    // 1: "00000"
    std::string DocumentDate;      // yyyymmdd
    std::string PartyCode;         // 3: index 3
    double Amount = 0;             // negative for a credit note
    std::string DueDate;           // 5: yyyymmdd; index 5
    std::string PaymentDate;       // 6: yyyymmdd, "" while open
    std::string PartyDueDateKey;   // 7: PartyCode & DueDate; index 7
    std::string PaymentType;       // "rd" or "rb"
    std::string PaymentMovement;   // 9: key of the cx movement that paid it, "" while open
    std::string ResidualOf;        // 10: key of the cx movement of the payment that left this due as its
                                   // residual; "" for every other due (and every due of earlier releases)
    std::string Spare2;
    double Spare3 = 0;
    double Spare4 = 0;

    static auto Fields() {
        using R = CustomerDueDate;
        return std::make_tuple(F("DocumentNumber", &R::DocumentNumber), F("DocumentDate", &R::DocumentDate),
                               F("PartyCode", &R::PartyCode), F("Amount", &R::Amount), F("DueDate", &R::DueDate),
                               F("PaymentDate", &R::PaymentDate), F("PartyDueDateKey", &R::PartyDueDateKey),
                               F("PaymentType", &R::PaymentType), F("PaymentMovement", &R::PaymentMovement),
                               F("ResidualOf", &R::ResidualOf), F("Spare2", &R::Spare2), F("Spare3", &R::Spare3),
                               F("Spare4", &R::Spare4));
    }
};

// `sf`: one instalment owed to a supplier; fields 1 to 10 as CustomerDueDate, DocumentNumber being the
// supplier's own invoice number. Key eight digits from the counter "scafornrd".
struct SupplierDueDate {
    std::string DocumentNumber;
    std::string DocumentDate;
    std::string PartyCode;
    double Amount = 0;
    std::string DueDate;
    std::string PaymentDate;
    std::string PartyDueDateKey;
    std::string PaymentType;
    std::string PaymentMovement;
    std::string ResidualOf;

    static auto Fields() {
        using R = SupplierDueDate;
        return std::make_tuple(F("DocumentNumber", &R::DocumentNumber), F("DocumentDate", &R::DocumentDate),
                               F("PartyCode", &R::PartyCode), F("Amount", &R::Amount), F("DueDate", &R::DueDate),
                               F("PaymentDate", &R::PaymentDate), F("PartyDueDateKey", &R::PartyDueDateKey),
                               F("PaymentType", &R::PaymentType), F("PaymentMovement", &R::PaymentMovement),
                               F("ResidualOf", &R::ResidualOf));
    }
};

// `cc`: a bank account, or the cash account "Cassa contante" under key "99999".
struct BankAccountRecord {
    std::string Description;   // 1: unique; index 1
    std::string Address;
    std::string City;
    std::string AccountNumber;
    std::string Abi;
    std::string Cab;
    std::string Phone;
    std::string ExtraLine;     // the uncaptioned line under the telephone
    std::string Fax;
    std::string Notes;         // 10
    double Balance = 0;        // 11: Dare minus Avere of the year's movements
    double OpeningBalance = 0; // 12: added to Balance wherever a balance is shown
    double Spare1 = 0;
    double Spare2 = 0;
    double Spare3 = 0;
    std::string Spare4;
    std::string Spare5;

    static auto Fields() {
        using R = BankAccountRecord;
        return std::make_tuple(
            F("Description", &R::Description), F("Address", &R::Address), F("City", &R::City),
            F("AccountNumber", &R::AccountNumber), F("Abi", &R::Abi), F("Cab", &R::Cab), F("Phone", &R::Phone),
            F("ExtraLine", &R::ExtraLine), F("Fax", &R::Fax), F("Notes", &R::Notes), F("Balance", &R::Balance),
            F("OpeningBalance", &R::OpeningBalance), F("Spare1", &R::Spare1), F("Spare2", &R::Spare2),
            F("Spare3", &R::Spare3), F("Spare4", &R::Spare4), F("Spare5", &R::Spare5));
    }
    // The bank, its branch and the account's number name one account; the branch's address goes together.
    static auto Groups() {
        using R = BankAccountRecord;
        return std::make_tuple(G(F("ABI", &R::Abi), F("CAB", &R::Cab), F("numero di conto", &R::AccountNumber)),
                               G(F("indirizzo", &R::Address), F("città", &R::City)));
    }
};

// `cx`: one movement of a bank account or of the cash; key eight digits from the counter "mcc".
struct CashMovementRecord {
    std::string Account;       // 1: cc key, "99999" for the cash; index 1
    std::string DateKey;       // 2: yyyymmdd; index 2
    std::string AccountDate;   // 3: Account & DateKey; index 3
    std::string Description;
    double Dare = 0;           // into the account
    double Avere = 0;          // out of the account
    std::string Spare1;        // 7: always stored empty
    double FromPayment = 0;    // 8: 1.0 when written by the payment of dues
    // 9 to 11: the residual due a payment registered with this movement (the due whose ResidualOf is
    // this movement's key): its amount, its primary key in sd or sf (the side the movement paid) and its
    // due date (yyyymmdd), as registered in the same posting; 0 and "" when it left none (and in every
    // movement of earlier releases, which may note an amount and a due date without the key).
    double ResidualAmount = 0;
    std::string ResidualKey;
    std::string ResidualDueDate;

    static auto Fields() {
        using R = CashMovementRecord;
        return std::make_tuple(F("Account", &R::Account), F("DateKey", &R::DateKey),
                               F("AccountDate", &R::AccountDate), F("Description", &R::Description),
                               F("Dare", &R::Dare), F("Avere", &R::Avere), F("Spare1", &R::Spare1),
                               F("FromPayment", &R::FromPayment), F("ResidualAmount", &R::ResidualAmount),
                               F("ResidualKey", &R::ResidualKey), F("ResidualDueDate", &R::ResidualDueDate));
    }
};

// `ra`: one fee paid with withholding tax; key eight digits from the counter "mra".
struct WithholdingRecord {
    std::string DateKey;        // 1: yyyymmdd of the payment; index 1
    std::string Supplier;       // 2: the supplier's account code; index 2
    std::string SupplierDate;   // 3: Supplier & DateKey; index 3
    double Taxable = 0;         // subject to withholding
    double NotSubject = 0;
    double Rate = 0;            // percent
    double Withholding = 0;     // Taxable * Rate / 100
    double Paid = 0;            // Taxable + NotSubject - Withholding
    std::string Reason;         // 9
    double Spare1 = 0;
    std::string Spare2;
    std::string Spare3;
    std::string Spare4;
    double Spare5 = 0;
    double Spare6 = 0;
    double Spare7 = 0;
    double Spare8 = 0;

    static auto Fields() {
        using R = WithholdingRecord;
        return std::make_tuple(
            F("DateKey", &R::DateKey), F("Supplier", &R::Supplier), F("SupplierDate", &R::SupplierDate),
            F("Taxable", &R::Taxable), F("NotSubject", &R::NotSubject), F("Rate", &R::Rate),
            F("Withholding", &R::Withholding), F("Paid", &R::Paid), F("Reason", &R::Reason),
            F("Spare1", &R::Spare1), F("Spare2", &R::Spare2), F("Spare3", &R::Spare3), F("Spare4", &R::Spare4),
            F("Spare5", &R::Spare5), F("Spare6", &R::Spare6), F("Spare7", &R::Spare7), F("Spare8", &R::Spare8));
    }
};

// `bp`: the monthly budget of one account; key the account's code.
struct BudgetRecord {
    std::string Account;                // equal to the key
    std::array<double, 13> Amounts{};   // 1 to 12 January to December; 0 is never written

    static auto Fields() {
        using R = BudgetRecord;
        return std::make_tuple(F("Account", &R::Account), F("Amounts", &R::Amounts));
    }
};

}  // namespace core
