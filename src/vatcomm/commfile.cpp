/*
 * Turns the data of the communication screen and the seven operation lists into a file of
 * fixed-length records of types A, B, D, E and Z, and saves it. WriteCommunicationFile drives the
 * work: BuildCommunicationFile runs the checks, then joins the records in memory, and nothing
 * reaches the disk unless all of that succeeds. The checks come first because the record builders
 * rely on them, for instance for dates that must be present. Records of fixed layout verify the
 * start of each field, while D and E records append a coded element for each value present. The
 * number of D records is carried into record Z, so Z is built last.
 */
#include "vatcomm/commfile.h"

#include "core/encoding.h"
#include "core/message.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "vatcomm/loading.h"
#include "vatcomm/textfile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vatcomm {

namespace {

// With the "A", CR and LF that Finish adds, each record is 1,900 bytes long. The last fields of
// records A, B and Z are sized to end exactly here: in A, position 533 plus 1,365 blanks ends at
// 1,897.
constexpr std::size_t kDataLength = 1897;
// Highest module number a D record may carry; asking for one more refuses the whole file.
constexpr int kCounterLimit = 32767;
constexpr const char *kSummary = "RIEPILOGATIVO";

// A screen text as the file holds it (no record changes length or breaks in two).
std::string Bytes(const std::string &utf8) { return OneLineCp1252(utf8); }
// Converts before changing case, so that the widths applied afterwards count one byte per
// character: an accented letter takes one position, not the two it has in UTF-8.
std::string Upper(const std::string &utf8) { return core::UpperCaseCp1252(Bytes(utf8)); }

// Left-justified field of exactly `width` bytes: longer text loses its end, shorter text gets
// blanks on the right. The exact width is what keeps the next field in place.
std::string Left(const std::string &bytes, std::size_t width) {
    std::string field = bytes.substr(0, width);
    field.resize(width, ' ');
    return field;
}
// Right-justified field. A longer text keeps its first `width` bytes and loses its end, which
// would falsify an amount, so AppendRow refuses such values before calling this.
std::string Right(const std::string &bytes, std::size_t width) {
    return bytes.size() >= width ? bytes.substr(0, width) : std::string(width - bytes.size(), ' ') + bytes;
}
// Pads with zeros but does not cut: 7 in width 3 gives "007", while 1234 stays four characters
// long and would shift whatever follows it.
std::string Digits(long long value, std::size_t width) {
    std::string text = std::to_string(value);
    return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

bool Blank(const std::string &text) { return core::TrimBlanks(text).empty(); }
// A date field left at its empty mask is not blank text, so both forms have to count as no date.
bool NoDate(const std::string &text) { return Blank(text) || text == kEmptyDateMask; }

// Characters 1-2, 4-5 and 7-10 of a date field: ddmmyyyy.
std::string DateOfField(const std::string &text) {
    // "15/03/2013" becomes "15032013". Parts missing from a short text are skipped and the result
    // is filled with blanks to 8, so "15/03" gives "1503" and four blanks.
    const std::string b = Bytes(text);
    const auto part = [&](std::size_t from, std::size_t n) { return from < b.size() ? b.substr(from, n) : ""; };
    return Left(part(0, 2) + part(3, 2) + part(6, 4), 8);
}
std::string DateOrZeros(const std::string &text) { return NoDate(text) ? "00000000" : DateOfField(text); }

// A position outside the list, such as -1 for no choice, gives one blank, which still fills the
// one-character field.
std::string Sex(int position) {
    return position >= 0 && position < static_cast<int>(kSexEntries.size()) ? kSexEntries[position] : " ";
}

// The digits of a text, the rightmost `width` of them with leading zeros.
std::string ZeroFilledDigits(const std::string &text, std::size_t width) {
    // Other characters are dropped first, so "12-345" in width 6 gives "012345"; a text without
    // digits gives all zeros.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() > width) digits = digits.substr(digits.size() - width);
    return std::string(width - digits.size(), '0') + digits;
}

// A record being built, with a check that each field starts where its layout says.
class Record {
public:
    explicit Record(std::string text = {}) : text_(std::move(text)) {}
    // Positions count from 1, so a field for position 23 needs exactly 22 characters before it. A
    // field of the wrong width is therefore caught by the next At call, not by its own. The
    // exception marks a mistake in the layout code, not in the user's input.
    Record &At(std::size_t position, const std::string &field) {
        if (text_.size() != position - 1) throw std::logic_error("record field out of place");
        text_ += field;
        return *this;
    }
    // Adds without a position check, for the elements of D and E records, whose places depend on
    // which values are present.
    void Append(const std::string &bytes) { text_ += bytes; }
    std::size_t size() const { return text_.size(); }
    // Blanks to 1,897 characters, then "A", CR, LF.
    std::string Finish() const {
        // The last field has no At after it, so this is where an excess length shows; a record
        // that is too short is simply filled with blanks.
        if (text_.size() > kDataLength) throw std::logic_error("record too long");
        return text_ + std::string(kDataLength - text_.size(), ' ') + "A\r\n";
    }

private:
    std::string text_;
};

std::string Spaces(std::size_t n) { return std::string(n, ' '); }

// The header of records D and E (positions 1-89).
std::string DetailHeader(char type, const ScreenData &data, int module) {
    // 1 + 16 + 8 + 64 = 89 characters, so the first element of a D or E record starts at position
    // 90.
    return std::string(1, type) + Left(Upper(data.text1), 16) + Digits(module, 8) + Spaces(64);
}

// --- The fields of the D records.

enum class Kind {
    Text,
    UpperText,
    // Up to 31 characters over two elements: 16 in the first, then "+" and the next 15 in the
    // second.
    LongText,
    // Besides justifying the value, this kind marks the columns that CheckAmountsInRange inspects.
    // A new amount column must use it; right-justified codes use UpperRight and are not inspected.
    Right,
    UpperRight,
    Date,
    Flag,
    FirstCharacter,
    // Reads an amount column a second time and writes a "1" when it exceeds 999,999, not the
    // amount itself.
    Limit,
    // This kind and SummaryFlag split the one "P.IVA" column of FR between two field numbers: a
    // row fills the first with its number or the second with a "1", not both.
    NotSummary,
    SummaryFlag
};

// One element of a D record: its number within the row, the list column it is read from and how
// the text is turned into 16 characters.
struct Field {
    int number;
    const char *header;  // nullptr: the item text, its "&&" turned back into "&"
    Kind kind;
};

// The tables are indexed by the value of the Quadro, so their order must follow that enumeration.
// Within a table, the order of the entries is the order of the elements in the record. Only
// LongText entries may have a null header, since the other code that uses a header expects a text.
const std::vector<Field> &FieldsOf(Quadro quadro) {
    using K = Kind;
    static const std::array<std::vector<Field>, kQuadroCount> tables = {{
        // FE
        {{1, "P.IVA", K::Text},
         {2, "C.F.", K::UpperText},
         {4, "IVA non esposta", K::Flag},
         {5, "Noleggio", K::FirstCharacter},
         {6, "Autofattura", K::Flag},
         {8, "Data reg.", K::Date},
         {9, "N. fattura", K::Text},
         {10, "Imponibile", K::Right},
         {11, "Imposta", K::Right},
         {12, "Imponibile", K::Limit}},
        // FR
        {{1, "P.IVA", K::NotSummary},
         {2, "P.IVA", K::SummaryFlag},
         {4, "Data reg.", K::Date},
         {5, "IVA non esposta", K::Flag},
         {6, "Reverse charge", K::Flag},
         {7, "Autofattura", K::Flag},
         {8, "Imponibile", K::Right},
         {9, "Imposta", K::Right},
         {10, "Imponibile", K::Limit}},
        // NE
        {{1, "P.IVA", K::Text},
         {2, "C.F.", K::UpperText},
         {4, "Data reg.", K::Date},
         {5, "N. nota", K::Text},
         {6, "Imponibile", K::Right},
         {7, "Imposta", K::Right},
         {8, "Imponibile", K::Limit}},
        // NR
        {{1, "P.IVA", K::Text},
         {3, "Data reg.", K::Date},
         {4, "Imponibile", K::Right},
         {5, "Imposta", K::Right},
         {6, "Imponibile", K::Limit}},
        // DF
        {{1, "C.F.", K::UpperText},
         {2, "Data", K::Date},
         {3, "Importo", K::Right},
         {4, "Noleggio/Leasing", K::FirstCharacter},
         {5, "Importo", K::Limit}},
        // FN
        {{1, "Cognome", K::LongText},
         {2, "Nome", K::LongText},
         {3, "Data nascita", K::Date},
         {4, "Comune nascita", K::LongText},
         {5, "Prov. nascita", K::UpperText},
         {6, "Codice stato domicilio", K::UpperRight},
         {7, nullptr, K::LongText},
         {8, "Città sede", K::LongText},
         {9, "Codice stato", K::UpperRight},
         {10, "Indirizzo", K::LongText},
         {12, "Data", K::Date},
         {13, "Numero", K::UpperText},
         {14, "Noleggio/Leasing", K::FirstCharacter},
         {15, "Imponibile", K::Right},
         {16, "Imposta", K::Right},
         {17, "Imponibile", K::Limit}},
        // SE
        {{1, "Cognome", K::LongText},
         {2, "Nome", K::LongText},
         {3, "Data nascita", K::Date},
         {4, "Comune nascita", K::LongText},
         {5, "Prov. nascita", K::UpperText},
         {6, "Codice stato domicilio", K::UpperRight},
         {7, nullptr, K::LongText},
         {8, "Città sede", K::LongText},
         {9, "Codice stato", K::UpperRight},
         {10, "Indirizzo", K::LongText},
         {11, "Codice identificativo iva", K::UpperText},
         {13, "Data", K::Date},
         {14, "Numero", K::UpperText},
         {15, "Imponibile", K::Right},
         {16, "Imposta", K::Right},
         {17, "Imponibile", K::Limit}},
    }};
    return tables[static_cast<std::size_t>(quadro)];
}

// Appends the elements of one row; false with the message when a right-justified value does not fit.
bool AppendRow(Record &record, const OperationList &list, int position, int rowNumber, std::string &error) {
    const ListRow &row = list.Row(position);
    const std::string code = list.traits().code;
    for (const Field &field : FieldsOf(list.quadro())) {
        // A null header takes the row's name from the item text instead of a cell.
        const std::string source = field.header ? row.Cell(list.CellOf(field.header)) : NameOfItemText(row.itemText);
        // Converted before any cutting, so that the limits of 16 below count file bytes and no
        // character is split.
        const std::string trimmed = Bytes(core::TrimBlanks(source));
        const std::string upper = core::UpperCaseCp1252(trimmed);
        // A value left empty means that the element is not written at all.
        std::string value, continuation;
        switch (field.kind) {
        case Kind::Text: value = trimmed.empty() ? "" : Left(trimmed, 16); break;
        case Kind::UpperText: value = upper.empty() ? "" : Left(upper, 16); break;
        case Kind::LongText:
            if (upper.empty()) break;
            value = Left(upper, 16);
            // A name of 40 characters gives characters 1-16, then "+" with 17-31; the last 9 are
            // dropped.
            if (upper.size() > 16) continuation = Left("+" + upper.substr(16, 15), 16);
            break;
        case Kind::Right:
        case Kind::UpperRight: {
            const std::string &text = field.kind == Kind::Right ? trimmed : upper;
            if (text.empty()) break;
            // A number cut to 16 characters would be a different number, so the whole file is
            // refused with the row and column named.
            if (text.size() > 16) {
                error = "Valore troppo lungo nel quadro " + code + ", riga " + std::to_string(position) + ", colonna " +
                        field.header + ". Il file non viene generato.";
                return false;
            }
            value = Right(text, 16);
            break;
        }
        case Kind::Date:
            if (trimmed.empty()) break;
            // Day and month come from the start and the year from the last four characters:
            // "15/03/2013" becomes eight blanks and "15032013". The size tests keep substr within
            // the text when it is short.
            value = Right(trimmed.substr(0, 2) + (trimmed.size() > 3 ? trimmed.substr(3, 2) : "") +
                              trimmed.substr(trimmed.size() >= 4 ? trimmed.size() - 4 : 0),
                          16);
            break;
        case Kind::Flag: value = trimmed == "X" ? Spaces(15) + "1" : ""; break;
        case Kind::FirstCharacter: value = trimmed.empty() ? "" : Left(trimmed.substr(0, 1), 16); break;
        // The comparison is strict: 999,999 writes nothing, 1,000,000 writes the "1".
        case Kind::Limit: value = core::LeadingNumber(trimmed) > 999999 ? Spaces(15) + "1" : ""; break;
        case Kind::NotSummary: value = trimmed.empty() || trimmed == kSummary ? "" : Left(trimmed, 16); break;
        case Kind::SummaryFlag: value = trimmed == kSummary ? Spaces(15) + "1" : ""; break;
        }
        if (value.empty()) continue;
        const std::string fieldCode = code + Digits(rowNumber, 3) + Digits(field.number, 3);
        // Each element names its own quadro, row and field, so absent ones can be left out without
        // a gap. Row 2, field 10 gives the code followed by "002010" and the 16 characters of the
        // value.
        record.Append(fieldCode + value);
        // The continuation repeats the same field code; its leading "+" tells it from the first
        // part.
        if (!continuation.empty()) record.Append(fieldCode + continuation);
    }
    return true;
}

// How a refusal names a row's document: its kind, the column of its number and the word before it, the
// column of its date.
struct DocumentWords {
    // Words and column headers are kept together so that the message uses the terms the user sees
    // in that list.
    const char *kind;
    const char *numberWord;
    const char *numberHeader;  // nullptr: the list holds no number
    const char *dateHeader;
};

// Indexed by the value of the Quadro, like FieldsOf, so the entries must stay in the same order.
const DocumentWords &WordsOf(Quadro quadro) {
    static const std::array<DocumentWords, kQuadroCount> words = {{
        {"della fattura emessa", "n.", "N. fattura", "Data reg."},
        {"della fattura ricevuta", "prot.", "Protocollo", "Data reg."},
        {"della nota di variazione emessa", "n.", "N. nota", "Data reg."},
        {"della nota di variazione ricevuta", "prot.", "Protocollo", "Data reg."},
        {"dell'operazione", nullptr, nullptr, "Data"},
        {"dell'operazione con non residente", "n.", "Numero", "Data"},
        {"dell'acquisto da non residente", "n.", "Numero", "Data"},
    }};
    return words[static_cast<std::size_t>(quadro)];
}

// "L'imponibile della fattura emessa n. 12 del 15/03/2013 (CLIENTE SRL)": the amount of `header` and
// the row's document, as the list shows them.
std::string AmountOfDocument(const OperationList &list, const ListRow &row, const char *header) {
    const DocumentWords &words = WordsOf(list.quadro());
    // A view makes the comparisons below compare the characters; comparing the bare pointers would
    // compare addresses.
    const std::string_view column = header;
    std::string text = column == "Imposta" ? "L'imposta " : column == "Importo" ? "L'importo " : "L'imponibile ";
    text += words.kind;
    // The null test must come first: the operations of the fifth entry have neither a number
    // column nor a word for it. Number, date and name are each left out of the sentence when
    // empty.
    const std::string number = words.numberHeader ? core::TrimBlanks(row.Cell(list.CellOf(words.numberHeader))) : "";
    if (!number.empty()) text += std::string(" ") + words.numberWord + " " + number;
    const std::string date = core::TrimBlanks(row.Cell(list.CellOf(words.dateHeader)));
    if (!date.empty()) text += " del " + date;
    const std::string name = core::TrimBlanks(NameOfItemText(row.itemText));
    if (!name.empty()) text += " (" + name + ")";
    return text;
}

// Counts either the summary rows or those with another non-empty "P.IVA". A row with a blank cell
// falls in neither count, so the two can add up to less than the row count.
int FrRowsWith(const OperationList &fr, bool summary) {
    const int cell = fr.CellOf("P.IVA");
    int count = 0;
    for (int i = 1; i <= fr.RowCount(); ++i) {
        const std::string vat = core::TrimBlanks(fr.Row(i).Cell(cell));
        if (summary ? vat == kSummary : !vat.empty() && vat != kSummary) ++count;
    }
    return count;
}

}  // namespace

// The limits keep a full record within 1,897 characters. With 24-character elements, ten NE rows
// of 7 fields take 89 + 1,680 = 1,769. Three FN rows of 16 fields and 6 possible continuations
// take 89 + 1,584 = 1,673. Adding a field or raising a limit means doing this sum again, or Finish
// throws.
int RowsPerDetailRecord(Quadro quadro) {
    static constexpr std::array<int, kQuadroCount> rows = {6, 6, 10, 10, 10, 3, 3};
    return rows[static_cast<std::size_t>(quadro)];
}

// Joined without a separator, so ProgramPath has to end with its own.
std::string CommunicationFolder() { return core::State().ProgramPath + "Spesometro"; }

// text1 becomes part of the file name, which is why CheckBeforeWriting refuses a "/" in it.
std::string CommunicationFilePath(const ScreenData &data) {
    return CommunicationFolder() + "/" + core::TrimBlanks(data.text1) + "-" + data.text10 + ".spe";
}

std::string OutputFileHint(const ScreenData &data) {
    return data.text1.empty() ? "" : kOutputFileCaption + CommunicationFilePath(data);
}

// Returns the message of the first failing check, or nothing when all pass. Every condition is
// evaluated while the table is built, so each must be harmless whatever the other fields hold; the
// order of the rows only decides which message is shown.
std::optional<std::string> CheckBeforeWriting(const ScreenData &d) {
    // A filled text7 is what makes the commitment date and type compulsory; RecordA and RecordB
    // use the same test, so the three must agree.
    const bool intermediary = !Blank(d.text7);
    const struct {
        bool fails;
        const char *message;
    } checks[] = {
        {Blank(d.text1), "Non è stato inserito il codice fiscale. Il file non viene generato."},
        {d.text1.find('/') != std::string::npos,
         "Il codice fiscale non può contenere il carattere \"/\", che non è ammesso nel nome del file. Il file "
         "non viene generato."},
        {Blank(d.text2), "Non è stata inserita la partita iva"},
        {Blank(d.text1xx), "Non è stata inserito il codice attività"},
        {Blank(d.Text9a) && Blank(d.Text9b), "E' richiesto l'inserimento del telefono o dell'email"},
        {d.Option1 && Blank(d.text3), "Non è stata inserita la denominazione"},
        {d.Option2 && Blank(d.text500), "Non è stato inserito il cognome"},
        {d.Option2 && Blank(d.text501), "Non è stato inserito il nome"},
        {d.Option2 && NoDate(d.text502), "Non è stata inserita la data di nascita"},
        {d.Option2 && Blank(d.text503), "Non è stato inserito il comune di nascita"},
        {d.Option2 && Blank(d.text504), "Non è stato inserita la provincia di nascita"},
        {intermediary && NoDate(d.text9), "Non è stata inserita la data dell'impegno"},
        {intermediary && (d.combo2 < 0 || d.combo2 >= static_cast<int>(kCommitmentEntries.size())),
         "Non è stato selezionato il tipo di impegno a trasmettere la dichiarazione"},
    };
    for (const auto &check : checks)
        if (check.fails) return std::string(check.message);
    return std::nullopt;
}

std::string RecordA(const ScreenData &d) {
    const bool intermediary = !Blank(d.text7);
    // The first that applies wins: text7 when filled, then Text601 when Check1 is set, else text1.
    const std::string &sender = intermediary ? d.text7 : d.Check1 ? d.Text601 : d.text1;
    Record r;
    r.At(1, "A").At(2, Spaces(14)).At(16, "NSP00").At(21, intermediary ? "10" : "01").At(23, Left(Upper(sender), 16));
    r.At(39, Spaces(483)).At(522, "0000").At(526, "0000").At(530, "F10").At(533, Spaces(1365));
    return r.Finish();
}

std::string RecordB(const ScreenData &d, const OperationLists &lists) {
    Record r;
    r.At(1, "B").At(2, Left(Upper(d.text1), 16)).At(18, "00000001").At(26, Spaces(64));
    r.At(90, d.Option10 ? "1" : "0").At(91, d.Option11 ? "1" : "0").At(92, "0");
    // Text650 and Text651 are written only with Option11; otherwise zeros hold their 17 and 6
    // positions, even if the fields contain text.
    r.At(93, d.Option11 ? ZeroFilledDigits(d.Text650, 17) : std::string(17, '0'));
    r.At(110, d.Option11 ? ZeroFilledDigits(d.Text651, 6) : "000000");
    r.At(116, "0").At(117, "1").At(118, "000");
    // One flag per quadro in the order of kQuadri, filling positions 121-127; the At(128) that
    // follows fails if there are not exactly seven.
    std::string quadri;
    for (Quadro q : kQuadri) quadri += lists[q].RowCount() > 0 ? '1' : '0';
    r.At(121, quadri).At(128, "0").At(129, "1");
    r.At(130, Left(Bytes(d.text2), 11)).At(141, Left(Bytes(d.text1xx), 6)).At(147, Left(Bytes(d.Text9a), 12));
    r.At(159, Spaces(12)).At(171, Left(Bytes(d.Text9b), 50));
    // Both branches must end at position 315. The filler matches the fields: 24 + 20 + 1 = 45
    // characters, the 8 of the date, then 40 + 2 = 42.
    if (d.Option2) {
        r.At(221, Left(Upper(d.text500), 24)).At(245, Left(Upper(d.text501), 20)).At(265, Sex(d.Combo500));
        // text502 is written without the fallback to zeros because CheckBeforeWriting has already
        // refused an empty date under Option2.
        r.At(266, DateOfField(d.text502)).At(274, Left(Upper(d.text503), 40)).At(314, Left(Upper(d.text504), 2));
    } else {
        r.At(221, Spaces(45)).At(266, "00000000").At(274, Spaces(42));
    }
    r.At(316, d.Option1 ? Left(Upper(d.text3), 60) : Spaces(60));
    r.At(376, Left(Bytes(d.text10), 4)).At(380, Spaces(2));
    // Both branches must fill positions 382-570, or the field at 571 throws.
    if (d.Check1) {
        const bool roleChosen = d.Combo601 >= 0 && d.Combo601 < static_cast<int>(kRoleEntries.size());
        r.At(382, Left(Upper(d.Text601), 16));
        // Only the first two characters of the chosen entry go into the file; without a choice
        // they are blanks, unlike the "00" written when Check1 is off.
        r.At(398, Left(roleChosen ? Bytes(kRoleEntries[d.Combo601]).substr(0, 2) : "", 2));
        r.At(400, DateOrZeros(d.Text602)).At(408, DateOrZeros(d.Text603));
        r.At(416, Left(Upper(d.Text605), 24)).At(440, Left(Upper(d.Text606), 20));
        // The sex is written only along with Text605, so a choice left in the list does not appear
        // without it.
        r.At(460, Blank(d.Text605) ? " " : Sex(d.Combo602)).At(461, DateOrZeros(d.Text607));
        r.At(469, Left(Upper(d.Text608), 40)).At(509, Left(Upper(d.Text609), 2)).At(511, Left(Upper(d.Text604), 60));
    } else {
        r.At(382, Spaces(16)).At(398, "00").At(400, "00000000").At(408, "00000000").At(416, Spaces(45));
        r.At(461, "00000000").At(469, Spaces(102));
    }
    const bool intermediary = !Blank(d.text7);
    r.At(571, Left(Upper(d.text7), 16));
    r.At(587, intermediary && !Blank(d.Text8) ? Left(Bytes(d.Text8), 5) : "00000");
    // The list position counts from 0 and the file from 1, so the first entry gives "1". One
    // character is kept, as the field is one position wide.
    r.At(592, intermediary && d.combo2 >= 0 ? std::to_string(d.combo2 + 1).substr(0, 1) : "0");
    r.At(593, " ").At(594, intermediary ? DateOfField(d.text9) : "00000000").At(602, Spaces(1296));
    return r.Finish();
}

// The totals of the rows per list, with FR split into two elements by FrRowsWith. A count of 0
// writes no element; 12 FE rows write "TA004001", fourteen blanks and "12". At most 8 elements of
// 24 characters follow the header, so one record is enough.
std::string RecordE(const ScreenData &d, const OperationLists &lists) {
    const struct {
        const char *code;
        int count;
    } elements[] = {
        {"TA004001", lists[Quadro::FE].RowCount()},        {"TA005001", FrRowsWith(lists[Quadro::FR], false)},
        {"TA005002", FrRowsWith(lists[Quadro::FR], true)}, {"TA006001", lists[Quadro::NE].RowCount()},
        {"TA007001", lists[Quadro::NR].RowCount()},        {"TA008001", lists[Quadro::DF].RowCount()},
        {"TA009001", lists[Quadro::FN].RowCount()},        {"TA010001", lists[Quadro::SE].RowCount()},
    };
    Record r(DetailHeader('E', d, 1));
    for (const auto &element : elements)
        if (element.count > 0) r.Append(element.code + Right(std::to_string(element.count), 16));
    return r.Finish();
}

// `detailRecords` must be the count returned by WriteDetailRecords for the same file; the other
// counters are fixed.
std::string RecordZ(int detailRecords) {
    Record r;
    r.At(1, "Z").At(2, Spaces(14)).At(16, "000000001").At(25, "000000000").At(34, Digits(detailRecords, 9));
    r.At(43, "000000001").At(52, Spaces(1846));
    return r.Finish();
}

// Appends the D records to `file` and returns how many there are. Each non-empty list starts a new
// record, and the module number runs on across lists: 13 FE rows make modules 1 to 3 with 6, 6 and
// 1 rows, and the next list starts at 4. On a failure `file` may already hold some records, so the
// caller must discard it.
std::optional<int> WriteDetailRecords(const ScreenData &data, const OperationLists &lists, std::string &file,
                                      std::string &error) {
    int module = 0;
    int count = 0;
    // The header of the next module's record; false when the module number would pass the limit.
    const auto startRecord = [&](Record &record) {
        // Tested before the increment, so module 32767 is still written and the next one is
        // refused.
        if (module >= kCounterLimit) {
            error = "Il numero dei moduli supera " + std::to_string(kCounterLimit) + ". Il file non viene generato.";
            return false;
        }
        record = Record(DetailHeader('D', data, ++module));
        return true;
    };
    for (Quadro quadro : kQuadri) {
        const OperationList &list = lists[quadro];
        if (list.RowCount() == 0) continue;
        Record record;
        if (!startRecord(record)) return std::nullopt;
        int rowNumber = 0;
        for (int position = 1; position <= list.RowCount(); ++position) {
            // The record is closed only when a further row needs room, so a list of exactly 6 FE
            // rows does not leave an empty record behind. Row numbers restart at 1 in each record.
            if (++rowNumber > RowsPerDetailRecord(quadro)) {
                file += record.Finish();
                ++count;
                if (!startRecord(record)) return std::nullopt;
                rowNumber = 1;
            }
            if (!AppendRow(record, list, position, rowNumber, error)) return std::nullopt;
        }
        file += record.Finish();
        ++count;
    }
    return count;
}

// Looks for amounts shown as the out-of-range mark, which AppendRow would otherwise copy into the
// file as if it were a value. The first one found, by quadro, row and field, is named in the
// message.
std::optional<std::string> CheckAmountsInRange(const OperationLists &lists) {
    const std::string mark = OutOfRangeAmountText();
    for (Quadro quadro : kQuadri) {
        const OperationList &list = lists[quadro];
        for (int position = 1; position <= list.RowCount(); ++position) {
            const ListRow &row = list.Row(position);
            for (const Field &field : FieldsOf(quadro))
                if (field.kind == Kind::Right && core::TrimBlanks(row.Cell(list.CellOf(field.header))) == mark)
                    return AmountOfDocument(list, row, field.header) +
                           " supera l'importo massimo. Il file non viene generato.";
        }
    }
    return std::nullopt;
}

// Works in memory only and shows nothing: the result carries either the bytes or an outcome and
// its message. The bytes are set at the very end, so a refused file does not expose a partial
// content.
CommunicationFile BuildCommunicationFile(const ScreenData &data, const OperationLists &lists) {
    CommunicationFile file;
    std::optional<std::string> refusal = CheckBeforeWriting(data);
    if (!refusal) refusal = CheckAmountsInRange(lists);
    if (refusal) {
        file.outcome = CommunicationFile::Outcome::CheckFailed;
        file.message = *refusal;
        return file;
    }
    std::string bytes = RecordA(data) + RecordB(data, lists);
    // The D records go straight after A and B in the same string, and a refusal leaves its text in
    // file.message.
    const std::optional<int> count = WriteDetailRecords(data, lists, bytes, file.message);
    if (!count) {
        file.outcome = CommunicationFile::Outcome::Failed;
        return file;
    }
    bytes += RecordE(data, lists) + RecordZ(*count);
    file.bytes = std::move(bytes);
    file.detailRecords = *count;
    return file;
}

// Returns the path of the saved file, or nothing after a message has been shown. A failed check
// shows only its message; the other failures also beep and use the "Errore" title.
std::optional<std::string> WriteCommunicationFile(const ScreenData &data, const OperationLists &lists) {
    const auto fail = [](const std::string &description) {
        platform::Beep();
        core::ShowMessage(description, core::kStyleExclamation, "Errore");
        return std::nullopt;
    };
    const CommunicationFile file = BuildCommunicationFile(data, lists);
    if (file.outcome == CommunicationFile::Outcome::CheckFailed) {
        core::ShowMessage(file.message, core::kStyleExclamation, "");
        return std::nullopt;
    }
    if (file.outcome == CommunicationFile::Outcome::Failed) return fail(file.message);

    const std::string path = CommunicationFilePath(data);
    std::error_code ec;
    // A folder that already exists is not an error here; `ec` is set only when it cannot be
    // created.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return fail(ec.message());
    // The bytes go to a temporary path and take the final name only once fully written, so a write
    // that fails halfway does not damage a file saved earlier under that name.
    const std::string temporary = TemporaryPathOf(path);
    std::string error;
    if (!WriteWholeFile(temporary, file.bytes, error)) return fail(error);
    if (!RenameOver(temporary, path, error)) {
        // The outcome of this removal is ignored on purpose of the message: the user is told why
        // the rename failed.
        std::filesystem::remove(temporary, ec);
        return fail(error);
    }
    core::ShowMessage("Operazione effettuata. Il file è stato salvato nel percorso indicato.", core::kStyleInformation,
                      "");
    return path;
}

}  // namespace vatcomm
