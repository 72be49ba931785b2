// The record types against the archive table: every record type lists the fields of its archive's
// field layout in order and type, under the names the rest of the program reads them by, and a
// filled record of every type goes through a real archive and comes back unchanged.
#include "core/archive_table.h"
#include "core/records.h"
#include "isam/vmx.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace core;
using L = ArchiveLevel;

// The record type of an archive, the facts of the table that other subsystems rely on, and a key of the
// longest form the program writes into the archive.
template <class R>
struct Binding {
    using Record = R;
    const char *archive;
    // The name is spelled out by hand beside the template argument because C++ offers no portable
    // way to get it as text from R. It must equal the table's recordType letter for letter, so
    // renaming a record type means changing both.
    const char *typeName;
    L level;
    int number;
    // Must fit the key length the table gives the archive, and is best kept at the longest form in
    // use: a shorter sample would let a key length that is too small pass unnoticed.
    const char *sampleKey;
};

// R appears in no parameter, so it cannot be deduced and each call names it. The result carries
// the type itself, which generic code gets back through Binding::Record.
template <class R>
Binding<R> Bind(const char *archive, const char *typeName, L level, int number, const char *sampleKey) {
    return {archive, typeName, level, number, sampleKey};
}

// The entries have different types, one per record, so they sit in a tuple and can be walked only
// through a generic callable. A new archive in the table needs a line here too, or
// EveryArchiveHasItsRecordType fails.
const auto &Bindings() {
    static const auto bindings = std::make_tuple(
        Bind<CompanyRecord>("dataz", "CompanyRecord", L::Installation, 3, "ZZ"),
        Bind<VatCodeRecord>("civa", "VatCodeRecord", L::Installation, 9, "24"),
        Bind<ParamRecord>("param", "ParamRecord", L::Installation, 22, "1"),
        Bind<NotesParamRecord>("parnot", "NotesParamRecord", L::Installation, 47, "1"),
        Bind<PaymentTermsRecord>("cpag", "PaymentTermsRecord", L::Installation, 20, "2000"),
        Bind<AgendaRecord>("gg", "AgendaRecord", L::Installation, 21, "00055153amministratoredisede01"),
        Bind<NoteRecord>("nn", "NoteRecord", L::Installation, 48, "1410"),
        Bind<FixedAssetRecord>("ba", "FixedAssetRecord", L::Company, 34, "00251"),
        Bind<EntryDefaultsRecord>("nx", "EntryDefaultsRecord", L::Company, 51, "FA00051"),
        Bind<CompanyYearRecord>("ct", "CompanyYearRecord", L::CompanyYear, 2, "1"),
        Bind<AccountRecord>("pc", "AccountRecord", L::CompanyYear, 1, "00051"),
        Bind<CounterRecord>("pr", "CounterRecord", L::CompanyYear, 4, "scafornrd"),
        Bind<SalesVatLine>("iv", "SalesVatLine", L::CompanyYear, 5, " 1234567"),
        Bind<PurchaseVatLine>("ia", "PurchaseVatLine", L::CompanyYear, 6, " 1234567"),
        Bind<ReceiptsVatLine>("ic", "ReceiptsVatLine", L::CompanyYear, 7, " 1234567"),
        Bind<RegistrationRow>("tt", "RegistrationRow", L::CompanyYear, 25, " 1234567"),
        Bind<VatBalanceRecord>("si", "VatBalanceRecord", L::CompanyYear, 11, "1"),
        Bind<CustomerDueDate>("sd", "CustomerDueDate", L::CompanyYear, 17, "00000007"),
        Bind<SupplierDueDate>("sf", "SupplierDueDate", L::CompanyYear, 19, "00000007"),
        Bind<BankAccountRecord>("cc", "BankAccountRecord", L::CompanyYear, 35, "99999"),
        Bind<CashMovementRecord>("cx", "CashMovementRecord", L::CompanyYear, 36, "00000001"),
        Bind<WithholdingRecord>("ra", "WithholdingRecord", L::CompanyYear, 37, "00000001"),
        Bind<BudgetRecord>("bp", "BudgetRecord", L::CompanyYear, 38, "00051"));
    return bindings;
}

// Calls fn once per binding, in tuple order, through a fold over the comma operator. Since fn sees
// a different type each time it must be a generic lambda. An ASSERT inside such a lambda leaves
// only that call: the test goes on with the next binding.
template <class Fn>
void ForEachBinding(Fn &&fn) {
    std::apply([&](const auto &...b) { (fn(b), ...); }, Bindings());
}

// The tokens of a field layout, one per field, derived indexes left out: "x30$", "A61#", "#".
std::vector<std::string> SpecTokens(std::string_view spec) {
    // Derived indexes follow the first semicolon. Without one, find gives npos and substr keeps
    // the whole text.
    spec = spec.substr(0, spec.find(';'));
    std::vector<std::string> tokens;
    std::string token;
    for (char c : spec) {
        // A field ends at its type character, not at the comma, so layouts with and without commas
        // split alike: "x30$,A61#" and "x30$A61#" both give "x30$" and "A61#".
        if (c == ',') continue;
        token += c;
        if (c == '$' || c == '#' || c == '%' || c == '&') {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(token);   // malformed tail: keeps the comparison failing
    return tokens;
}

// The layout without index prefixes and derived indexes, one comma between fields.
std::string TypesOnly(std::string_view spec) {
    std::string out;
    for (const auto &token : SpecTokens(spec)) {
        std::string t;
        for (std::size_t i = 0; i < token.size(); ++i) {
            // Drops the index mark with its length but keeps an array length, since only x and X
            // are skipped. In "x30$" the inner loop stops on the 0, the outer ++i moves to "$",
            // and "$" is what remains; "A61#" passes through whole.
            if (token[i] == 'x' || token[i] == 'X') {
                while (i + 1 < token.size() && std::isdigit(static_cast<unsigned char>(token[i + 1]))) ++i;
                continue;
            }
            t += token[i];
        }
        out += (out.empty() ? "" : ",") + t;
    }
    return out;
}

// A value for field `field` (1-based), element `element` (1-based, 0 for a single value), different for
// every field and element.
template <class T>
T Sample(int field, int element) {
    // Odd fields are negative and even ones positive, so signed storage is tried both ways. As
    // fields count from 1, no number comes out as 0 and no text empty: a field lost on the way
    // cannot pass for its blank value.
    const int sign = field % 2 ? -1 : 1;
    if constexpr (std::is_same_v<T, std::string>) {
        // Field 27, element 2 gives "f27.2 perché"; a single value has no dot part. The accented
        // letter also puts a character outside ASCII through the conversion.
        return "f" + std::to_string(field) + (element ? "." + std::to_string(element) : "") + " perché";
    } else if constexpr (std::is_same_v<T, double>) {
        // Quarters and halves are exact in binary, so the tests may compare with == after a round
        // trip. Field 3, element 2 gives -(3000.75 + 1.0) = -3001.75.
        return sign * (field * 1000.25 + element * 0.5);
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        // The factor is small so that the value fits 16 bits: field 74 gives 7400, and field 27,
        // element 61 gives -2761. Values stay distinct while an array has fewer than 100 elements
        // and the field number stays below 327.
        return static_cast<std::int16_t>(sign * (field * 100 + element));
    } else {
        // Even field 1 gives -1000003, beyond the 16-bit range, so a 32-bit field stored or
        // declared too narrow would come back changed.
        return static_cast<std::int32_t>(sign * (field * 1000003 + element));
    }
}

template <class T>
T SampleValue(int field) {
    // Arrays are filled element by element, numbered from 1, because element 0 stands for a single
    // value in Sample. Swapped or shifted elements therefore show up as differences.
    if constexpr (detail::IsStdArray<T>::value) {
        T a{};
        for (std::size_t j = 0; j < a.size(); ++j)
            a[j] = Sample<typename T::value_type>(field, static_cast<int>(j) + 1);
        return a;
    } else {
        return Sample<T>(field, 0);
    }
}

template <class R>
R Filled() {
    R r;
    // Counts the fields as the fold below visits them. The comma operator fixes the order from
    // left to right, so ++i gives each entry its 1-based position in Fields(), the same number the
    // checks use to compute the expected value.
    int i = 0;
    std::apply([&](const auto &...f) {
        ((r.*(f.member) = SampleValue<std::remove_cvref_t<decltype(r.*(f.member))>>(++i)), ...);
    }, R::Fields());
    return r;
}

// Names of the fields whose values differ.
template <class R>
std::string DifferingFields(const R &a, const R &b) {
    // Stays empty when the records agree, so callers compare with "" and a failure prints the
    // names, each after a space. Both branches of the conditional are cast to void to give them
    // one type.
    std::string out;
    std::apply([&](const auto &...f) {
        ((a.*(f.member) == b.*(f.member) ? void() : void(out += std::string(" ") + f.name)), ...);
    }, R::Fields());
    return out;
}

// Checks the match in both directions: first each binding is looked up in the table, then each
// table entry is looked up among the bindings. The second pass relies on the set filled by the
// first.
TEST(ArchiveTable, EveryArchiveHasItsRecordType) {
    std::set<std::string> bound;
    ForEachBinding([&](const auto &b) {
        using R = typename std::remove_cvref_t<decltype(b)>::Record;
        SCOPED_TRACE(b.archive);
        bound.insert(b.archive);
        const ArchiveDef *def = FindArchive(b.archive);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->name, b.archive);
        EXPECT_EQ(def->recordType, b.typeName);
        EXPECT_EQ(def->level, b.level);
        EXPECT_EQ(def->number, b.number);

        isam::FieldSpec spec;
        ASSERT_TRUE(isam::ParseFieldSpec(std::string(def->fieldSpec), spec)) << def->fieldSpec;
        // Index prefixes are stripped from the table's side before comparing, so this line covers
        // type, order and array length only. Index lengths are checked for selected fields in
        // FieldsAtTheirPositions.
        EXPECT_EQ(TypeSpecOf<R>(), TypesOnly(def->fieldSpec));
        // An empty record of the type is the archive's blank record: texts "", numbers 0, full arrays.
        EXPECT_EQ(ToRecord(R{}), isam::BlankRecord(spec));
    });

    std::set<std::string> listed;
    for (const ArchiveDef *d = ArchivesBegin(); d != ArchivesEnd(); ++d) {
        // insert reports false in second when the name was already there, which is how a doubled
        // table entry is found; the set comparison below could not see it.
        EXPECT_TRUE(listed.insert(std::string(d->name)).second) << "listed twice: " << d->name;
        EXPECT_TRUE(bound.count(std::string(d->name))) << "no record type bound in this test: " << d->name;
    }
    EXPECT_EQ(listed, bound);
    // A name that is not in the table, and the empty name, must give a null pointer and not some
    // neighbouring entry.
    EXPECT_EQ(FindArchive("mc"), nullptr);
    EXPECT_EQ(FindArchive(""), nullptr);
}

TEST(ArchiveTable, ChartIndex58IsKindThenName) {
    isam::FieldSpec spec;
    ASSERT_TRUE(isam::ParseFieldSpec(std::string(FindArchive("pc")->fieldSpec), spec));
    ASSERT_EQ(spec.derived.size(), 1u);
    EXPECT_EQ(spec.derived[0].number, 58);
    // The order matters: field 11 (Kind) leads and field 1 (Description) follows, so accounts sort
    // by kind and by name within a kind. Field numbers here count from 1.
    EXPECT_EQ(spec.derived[0].fields, (std::vector<int>{11, 1}));
}

// The fields that other subsystems reach by number or through an index: name and full token (type,
// array length, index length) at that position.
TEST(RecordTypes, FieldsAtTheirPositions) {
    // The cases below know an archive only by its text, while FieldNamesOf needs the record type,
    // so the names are gathered by archive beforehand.
    std::map<std::string, std::vector<std::string>> names;
    ForEachBinding([&](const auto &b) {
        names[b.archive] = FieldNamesOf<typename std::remove_cvref_t<decltype(b)>::Record>();
    });

    struct Case {
        const char *archive;
        int field;
        // Compared with the record type's own list. Two neighbouring fields of the same type could
        // be swapped there without changing the type layout; the name at a fixed position reveals
        // it.
        const char *name;
        // Compared with the archive table's layout, index prefix included: "x30$" is a text
        // indexed on 30 characters, "A13#" an array of 13 numbers.
        const char *token;
    };
    const Case cases[] = {
        {"pc", 1, "Description", "x30$"},   {"pc", 7, "VatNumber", "x16$"},
        {"pc", 10, "MasterCode", "$"},      {"pc", 11, "Kind", "x2$"},
        {"pc", 12, "Nature", "$"},          {"pc", 13, "SortKey", "x10$"},
        {"pc", 14, "PaymentTerms", "$"},    {"pc", 19, "BirthProvince", "$"},
        {"pc", 20, "Number1", "#"},         {"pc", 26, "Email", "$"},
        {"ct", 4, "DuesCarried", "$"},      {"nx", 1, "LastAccount", "$"},
        {"nx", 2, "LastVatCode", "$"},      {"pr", 1, "Value", "&"},
        {"pr", 2, "Text", "$"},
        {"iv", 2, "DocumentNumber", "x5$"}, {"iv", 4, "CustomerCode", "x5$"},
        {"iv", 7, "VatRateText", "$"},      {"iv", 11, "RevenueAccount", "x5$"},
        {"iv", 13, "DateDocumentKey", "x13$"}, {"iv", 14, "RegistrationNumber", "x8$"},
        {"iv", 16, "PriorYearFlag", "#"},
        {"ia", 2, "ProtocolNumber", "x5$"}, {"ia", 3, "SupplierInvoiceNumber", "$"},
        {"ia", 5, "SupplierCode", "x5$"},   {"ia", 12, "CostAccount", "x5$"},
        {"ia", 14, "DateProtocolKey", "x13$"}, {"ia", 15, "RegistrationNumber", "x8$"},
        {"ic", 2, "RegistrationDateKey", "x8$"}, {"ic", 9, "RevenueAccount", "x5$"},
        {"ic", 10, "RegistrationNumber", "x8$"}, {"tt", 1, "RegistrationNumber", "x8$"},
        {"si", 1, "Period1", "#"},          {"si", 13, "PreviousYearCredit", "#"},
        {"civa", 1, "Code", "x2$"},         {"civa", 3, "NonDeductible", "%"},
        {"sd", 3, "PartyCode", "x5$"},      {"sd", 5, "DueDate", "x8$"},
        {"sd", 6, "PaymentDate", "$"},      {"sd", 7, "PartyDueDateKey", "x13$"},
        {"sd", 9, "PaymentMovement", "$"},  {"sf", 7, "PartyDueDateKey", "x13$"},
        {"sf", 9, "PaymentMovement", "$"},
        {"cc", 1, "Description", "x30$"},   {"cc", 11, "Balance", "#"},
        {"cc", 12, "OpeningBalance", "#"},  {"cx", 1, "Account", "x5$"},
        {"cx", 2, "DateKey", "x8$"},        {"cx", 3, "AccountDate", "x13$"},
        {"cx", 8, "FromPayment", "#"},      {"ra", 1, "DateKey", "x8$"},
        {"ra", 2, "Supplier", "x5$"},       {"ra", 3, "SupplierDate", "x13$"},
        {"ra", 8, "Paid", "#"},             {"bp", 2, "Amounts", "A13#"},
        {"ba", 1, "Description", "X30$"},   {"ba", 10, "LastRow", "%"},
        {"ba", 17, "RowYear", "A61%"},      {"ba", 26, "RowNote", "A61$"},
        {"ba", 27, "RowRegistered", "A61%"},
        {"dataz", 1, "Name", "x40$"},       {"dataz", 5, "SlotUsed", "%"},
        {"dataz", 7, "Password", "$"},      {"cpag", 1, "Description", "x30$"},
        {"cpag", 7, "SkipAugust", "%"},     {"gg", 2, "DayRtf", "$"},
        {"nn", 1, "PageRtf", "$"},
        {"parnot", 1, "NotebookTabColor", "A11&"}, {"parnot", 3, "NotebookTabTextColor", "A11%"},
        {"parnot", 5, "CardLabel", "A11$"}, {"parnot", 7, "NotebookCoverColor", "&"},
        {"param", 1, "SpareTextsA", "A51$"}, {"param", 4, "BackColor", "&"},
        {"param", 5, "PrinterFont", "$"},   {"param", 22, "MinVatDebit", "#"},
        {"param", 23, "MailClient", "%"},   {"param", 24, "ShowPicture5", "%"},
        {"param", 25, "ShowPanel3", "%"},   {"param", 37, "CreditNoteDueNegative", "%"},
        {"param", 38, "FontSize", "%"},     {"param", 39, "LinesPerPage", "%"},
        {"param", 40, "AgendaAtStart", "%"}, {"param", 43, "ReminderSkipLines", "%"},
        {"param", 45, "BackupDays", "%"},   {"param", 47, "MdiPicture", "%"},
        {"param", 48, "AutoComplete", "%"}, {"param", 49, "MarginLeftMm", "%"},
        {"param", 50, "MarginTopMm", "%"},  {"param", 51, "PrintOrientation", "%"},
        {"param", 52, "AutoNonDeductibleCost", "%"}, {"param", 53, "FormBackground", "%"},
        {"param", 54, "Initialised", "%"},  {"param", 56, "ImageMode", "#"},
        {"param", 57, "ImageFormat", "#"},  {"param", 58, "VatSettlementMode", "#"},
        {"param", 60, "PreviewZoom", "$"},  {"param", 61, "ReminderText", "A21$"},
        {"param", 63, "NotesMode", "$"},    {"param", 64, "ImageFolder", "$"},
        {"param", 65, "MailClientPath", "$"}, {"param", 74, "SpareText14", "$"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " field " + std::to_string(c.field));
        const ArchiveDef *def = FindArchive(c.archive);
        // This loop runs in the test body itself, so a failed ASSERT here ends the whole test and
        // the remaining cases are not tried, unlike in the ForEachBinding lambdas.
        ASSERT_NE(def, nullptr);
        const auto &n = names.at(c.archive);
        const auto tokens = SpecTokens(def->fieldSpec);
        // Both bounds are asserted before the vectors are indexed with field - 1; a layout that
        // became shorter then fails cleanly instead of reading past the end.
        ASSERT_LE(static_cast<std::size_t>(c.field), n.size());
        ASSERT_LE(static_cast<std::size_t>(c.field), tokens.size());
        EXPECT_EQ(n[static_cast<std::size_t>(c.field) - 1], c.name);
        EXPECT_EQ(tokens[static_cast<std::size_t>(c.field) - 1], c.token);
    }
}

// Every entry of Fields() is a member of its own with a unique name: a filled record hands every field
// its own value, which a copied line pointing at another member would overwrite.
TEST(RecordTypes, EveryFieldIsItsOwnMember) {
    ForEachBinding([&](const auto &b) {
        using R = typename std::remove_cvref_t<decltype(b)>::Record;
        SCOPED_TRACE(b.typeName);
        const auto names = FieldNamesOf<R>();
        // A set drops duplicates, so it is smaller than the list as soon as two fields share a
        // name.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

        const isam::Record rec = ToRecord(Filled<R>());
        // Shared by the check calls, which run in Fields() order. If entries 2 and 3, both texts,
        // named the same member, Filled would leave "f3 perché" in it and position 2, expecting
        // "f2 perché", would fail.
        std::size_t i = 0;
        auto check = [&](const auto &f) {
            using T = std::remove_cvref_t<decltype(R().*(f.member))>;
            ++i;
            EXPECT_EQ(rec[i - 1], detail::ToValue(SampleValue<T>(static_cast<int>(i)))) << f.name;
        };
        std::apply([&](const auto &...f) { (check(f), ...); }, R::Fields());
    });
}

TEST(RecordTypes, VatBalanceElementsAreTheFieldsInOrder) {
    VatBalanceRecord r;
    // Element counts from 1 and must follow the order of Fields(): writing 10, 20 up to 130
    // through it has to place 10 in rec[0] and 130 in rec[12].
    for (int n = 1; n <= 13; ++n) r.Element(n) = n * 10.0;
    const isam::Record rec = ToRecord(r);
    for (int n = 1; n <= 13; ++n)
        EXPECT_EQ(std::get<double>(rec[static_cast<std::size_t>(n) - 1]), n * 10.0) << n;
    // The const reference selects the const form of Element, which the loops above do not
    // exercise.
    const VatBalanceRecord &cr = r;
    EXPECT_EQ(cr.Element(13), r.PreviousYearCredit);
}

class RecordArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "core_records_XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
        // pattern holds the real directory name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only once the directory exists. TearDown also runs after a failed SetUp, and the
        // empty path then tells it that there is nothing to remove.
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

// A filled record of every type, stored in an archive created from the table under a key of the
// longest form the program uses, comes back whole under that key.
TEST_F(RecordArchiveTest, FilledRecordsComeBackFromTheirArchive) {
    ForEachBinding([&](const auto &b) {
        using R = typename std::remove_cvref_t<decltype(b)>::Record;
        SCOPED_TRACE(b.archive);
        const ArchiveDef *def = FindArchive(b.archive);
        ASSERT_NE(def, nullptr);
        const std::string key = b.sampleKey;
        EXPECT_LE(key.size(), static_cast<std::size_t>(def->keyLength)) << "the key would be cut";

        const std::string base = (dir_ / b.archive).string();
        ASSERT_EQ(isam::VmxCreate(base, def->keyLength, 0, 0, 0, std::string(def->fieldSpec)), isam::kOk);
        std::int32_t h = 0;
        // From here on only EXPECT is used, so a failed check does not leave the lambda early and
        // the handle still reaches VmxClose.
        ASSERT_EQ(isam::VmxOpen(base, 0, 3, h), isam::kOk);

        const R filled = Filled<R>();
        EXPECT_EQ(isam::VmxPut(h, key, ToRecord(filled), isam::kPutAddOnly), isam::kOk);
        std::string indexKey, primaryKey;
        isam::Record rec;
        EXPECT_EQ(isam::VmxGet(h, 0, isam::kReadKey, key, indexKey, primaryKey, rec), isam::kOk);
        // Index 0 is read with the key used for the put, so the primary key handed back must be
        // that same text, uncut.
        EXPECT_EQ(primaryKey, key);
        // Starts blank while the filled record has no blank field, so a field that FromRecord does
        // not set is named by DifferingFields.
        R back;
        EXPECT_TRUE(FromRecord(rec, back));
        EXPECT_EQ(DifferingFields(back, filled), "");
        EXPECT_EQ(isam::VmxClose(h), isam::kOk);
    });
}

}  // namespace
