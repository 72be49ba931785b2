/*
 * Builds the starting archives of a data folder from text files held as Qt resources. One table
 * gives each archive its line layout, its field names and its report position, and both the parser
 * and the builder are driven by it. For each archive missing from the folder, the text is read,
 * cut into lines and columns, converted by field type into records, and then written to a newly
 * created archive. A line that does not parse adds an error to the result and the parser goes on
 * to the next, while a failing archive step ends the whole run and undoes it through the status
 * held in core::State().
 */
#include "shell/installation.h"

#include "core/archives.h"
#include "core/records.h"
#include "core/status.h"

#include <QFile>

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace shell {

namespace {

// Selects the branch of ParseDataFile: a Table line gives a whole record at once, while Fields
// lines build a record up over several lines and leave the fields they do not name blank.
enum class Layout {
    Empty,    // created without records
    Table,    // key|field 1|...|field N
    Fields,   // key|Field|value or key|Field[i]|value
};

struct Source {
    std::string_view archive;
    Layout layout;
    // Null for Empty archives. Otherwise the names must come in the order of the archive's field
    // spec, because the parser uses one index for both.
    std::vector<std::string> (*fieldNames)();
    // For civa, 9911 reports the creation, 9912 the open, 9913 a write or the flush and 9914 the
    // close, so positions of two entries must stay at least four apart.
    int position;   // creation; +1 open, +2 write and flush, +3 close
};

// The order here is the order of creation. The size is written out, so a new entry needs it
// raised; a size too large would leave entries with an empty name.
const std::array<Source, 7> kSources = {{
    {"dataz", Layout::Table, &core::FieldNamesOf<core::CompanyRecord>, 9901},
    {"civa", Layout::Table, &core::FieldNamesOf<core::VatCodeRecord>, 9911},
    {"cpag", Layout::Table, &core::FieldNamesOf<core::PaymentTermsRecord>, 9921},
    {"param", Layout::Fields, &core::FieldNamesOf<core::ParamRecord>, 9931},
    {"parnot", Layout::Fields, &core::FieldNamesOf<core::NotesParamRecord>, 9941},
    {"gg", Layout::Empty, nullptr, 9951},
    {"nn", Layout::Empty, nullptr, 9961},
}};

// The pointer leads into the constant table, so it stays valid for the whole run; null means the
// name is not in it.
const Source *FindSource(std::string_view archive) {
    for (const auto &s : kSources)
        if (s.archive == archive) return &s;
    return nullptr;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "è" is two bytes and counts
// as one.
std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The parts are views into `line` and live no longer than its text. Empty parts are kept, so
// "a||b|" gives four, and an empty line gives one empty part, which is why cols[0] can be read
// without a test.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, at - start));
        start = at + 1;
    }
}

// The number must fill the whole text: "12a", " 12", "+12" and a value too large for long long all
// fail. After a failure `out` may still have changed, as "12a" leaves 12 in it.
bool ParseWhole(std::string_view text, long long &out) {
    if (text.empty()) return false;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(std::string_view text, double &out) {
    // Digits with an optional sign and decimals: no exponent, no blanks, no comma.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') digits = true;
        else if (text[i] == '.' && !point) point = true;
        else return false;
    }
    // Catches "", "-" and ".", which pass the loop without a digit. The loop itself has already
    // refused "inf" and "nan", which from_chars would take.
    if (!digits) return false;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::fixed);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "#RRGGBB" as the program's colour value: red in the lowest byte, then green, then blue.
bool ParseColour(std::string_view text, long long &out) {
    // The fixed length is what allows the end pointer at +7 below; all six characters must then be
    // hex digits.
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned rgb = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (ec != std::errc() || ptr != text.data() + 7) return false;
    // "#FF8000" is read as 0xFF8000: red FF moves to the lowest byte, green 80 stays in the middle
    // and blue 00 goes on top, giving 0x0080FF, or 33023.
    out = static_cast<long long>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    return true;
}

// Converts one value to the field's type; an empty string on success, else what is wrong.
std::string ParseValue(isam::FieldType type, std::string_view text, isam::FieldValue &out) {
    switch (type) {
    // Text takes anything, the empty string included; an empty column for a number is an error.
    case isam::FieldType::Text: out = std::string(text); return {};
    case isam::FieldType::Double: {
        double d = 0;
        if (!ParseDouble(text, d)) return "\"" + std::string(text) + "\" is not a number";
        out = d;
        return {};
    }
    case isam::FieldType::Int16:
    case isam::FieldType::Int32: {
        long long n = 0;
        // A colour is accepted for Int32 alone, since its values reach 0xFFFFFF. A text that is no
        // colour leaves n at 0 and is tried as a plain number.
        const bool colour = type == isam::FieldType::Int32 && ParseColour(text, n);
        if (!colour && !ParseWhole(text, n)) return "\"" + std::string(text) + "\" is not a whole number";
        const long long lo = type == isam::FieldType::Int16 ? -32768 : -2147483648LL;
        const long long hi = type == isam::FieldType::Int16 ? 32767 : 2147483647LL;
        if (n < lo || n > hi) return "\"" + std::string(text) + "\" is out of range";
        // Int16 is held as a 32-bit value too, so the range test above is what keeps 40000 out of
        // an Int16 field.
        out = static_cast<std::int32_t>(n);
        return {};
    }
    }
    return "unknown field type";
}

// Puts a scalar value into element `element` of an array field.
void SetElement(isam::FieldValue &array, int element, const isam::FieldValue &value) {
    // The element is not checked against the vector here: ParseDataFile compares it with
    // arrayLength first. The value must have the array's element type, or std::get throws.
    std::visit(
        [&](auto &vec) {
            using V = std::remove_cvref_t<decltype(vec)>;
            if constexpr (std::is_same_v<V, std::vector<std::string>>) vec[element] = std::get<std::string>(value);
            else if constexpr (std::is_same_v<V, std::vector<double>>) vec[element] = std::get<double>(value);
            else if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) vec[element] = std::get<std::int32_t>(value);
        },
        array);
}

// "Name" or "Name[i]".
bool ParseFieldName(std::string_view text, std::string_view &name, int &element) {
    // -1 stands for a name without brackets, which keeps "Name" apart from "Name[0]".
    element = -1;
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) {
        name = text;
        return !name.empty();
    }
    if (!text.ends_with(']')) return false;
    name = text.substr(0, open);
    long long n = 0;
    // For "Rate[3]" the bracket is at 4 and the length is 7, so one character from 5 is read: "3".
    // "Rate[]" and "[3]" fail. The limit of 100000 only keeps the cast within int; the real array
    // length is tested by the caller.
    if (name.empty() || !ParseWhole(text.substr(open + 1, text.size() - open - 2), n) || n < 0 || n > 100000)
        return false;
    element = static_cast<int>(n);
    return true;
}

// The ":/" prefix makes QFile read from the resources compiled into the program, not from disk.
std::string Path(std::string_view archive) { return ":/data/" + std::string(archive) + ".txt"; }

}  // namespace

const std::vector<std::string_view> &InstallationArchiveNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto &s : kSources) v.push_back(s.archive);
        return v;
    }();
    return names;
}

// An error about the archive itself returns at once with no records. An error in a line drops that
// line only, so the result can hold both records and errors.
DataFile ParseDataFile(std::string_view archive, std::string_view text) {
    DataFile out;
    const std::string fileName = std::string(archive) + ".txt";
    const Source *source = FindSource(archive);
    const core::ArchiveDef *def = core::FindArchive(archive);
    isam::FieldSpec spec;
    if (!source || !def || !isam::ParseFieldSpec(std::string(def->fieldSpec), spec)) {
        out.errors.push_back(fileName + ": not an installation archive");
        return out;
    }
    const std::vector<std::string> names = source->fieldNames ? source->fieldNames() : std::vector<std::string>{};
    if (source->fieldNames && names.size() != spec.fields.size()) {
        out.errors.push_back(fileName + ": the record type does not match the archive's fields");
        return out;
    }

    // A UTF-8 byte order mark would otherwise become part of the first key, or hide the "#" of a
    // comment on the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::map<std::string, std::size_t> recordOfKey;                // key -> index into out.records
    std::set<std::tuple<std::string, std::size_t, int>> assigned;  // key, field, element
    const std::vector<std::string_view> lines = Split(text, '\n');
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        // A "#" after leading blanks also opens a comment. The line is not trimmed, so blanks
        // before a key belong to the key.
        if (first == std::string_view::npos || line[first] == '#') continue;

        const std::string where = fileName + ":" + std::to_string(n + 1) + ": ";
        auto fail = [&](const std::string &what) { out.errors.push_back(where + what); };
        const std::vector<std::string_view> cols = Split(line, '|');
        const std::string key(cols[0]);
        if (source->layout == Layout::Empty) {
            fail("this archive is created empty");
            continue;
        }
        if (key.empty()) {
            fail("empty key");
            continue;
        }
        if (CharacterCount(key) > static_cast<std::size_t>(def->keyLength)) {
            fail("key \"" + key + "\" is longer than " + std::to_string(def->keyLength) + " characters");
            continue;
        }

        if (source->layout == Layout::Table) {
            // With three fields, "A|x|y|" has four columns and a blank last field, while "A|x|y"
            // has three and is refused.
            if (cols.size() != names.size() + 1) {
                fail(std::to_string(cols.size()) + " columns, expected " + std::to_string(names.size() + 1));
                continue;
            }
            if (recordOfKey.count(key)) {
                fail("key \"" + key + "\" repeated");
                continue;
            }
            // The record joins the result only after all its fields have parsed. A refused line
            // leaves its key free, so a later line may still use it.
            DataRecord rec{key, isam::BlankRecord(spec)};
            std::string error;
            for (std::size_t f = 0; f < names.size() && error.empty(); ++f) {
                if (spec.fields[f].arrayLength > 0) error = "field " + names[f] + " is an array";
                else if (auto e = ParseValue(spec.fields[f].type, cols[f + 1], rec.fields[f]); !e.empty())
                    error = "field " + names[f] + ": " + e;
            }
            if (!error.empty()) {
                fail(error);
                continue;
            }
            // Taken before the push, the size is the index the new record will have. Indexes stay
            // right when the vector grows and moves its records.
            recordOfKey[key] = out.records.size();
            out.records.push_back(std::move(rec));
            continue;
        }

        // Layout::Fields
        if (cols.size() != 3) {
            fail(std::to_string(cols.size()) + " columns, expected 3 (key|Field|value)");
            continue;
        }
        std::string_view name;
        int element = -1;
        if (!ParseFieldName(cols[1], name, element)) {
            fail("\"" + std::string(cols[1]) + "\" is not a field name");
            continue;
        }
        std::size_t f = 0;
        while (f < names.size() && names[f] != name) ++f;
        if (f == names.size()) {
            fail("no field " + std::string(name));
            continue;
        }
        const isam::FieldDef &fd = spec.fields[f];
        // An array of 12 takes Name[0] to Name[11]; a bare Name arrives as -1 and is refused here.
        if (fd.arrayLength > 0 && (element < 0 || element >= fd.arrayLength)) {
            fail("field " + names[f] + " needs an element from 0 to " + std::to_string(fd.arrayLength - 1));
            continue;
        }
        if (fd.arrayLength == 0 && element >= 0) {
            fail("field " + names[f] + " is not an array");
            continue;
        }
        isam::FieldValue value;
        if (auto e = ParseValue(fd.type, cols[2], value); !e.empty()) {
            fail("field " + std::string(cols[1]) + ": " + e);
            continue;
        }
        // Reached only after the value has parsed, so a refused line does not count as setting the
        // field. The element is part of the entry, so Name[0] and Name[1] do not clash.
        if (!assigned.insert({key, f, element}).second) {
            fail("field " + std::string(cols[1]) + " of key \"" + key + "\" set twice");
            continue;
        }
        // The first valid line of a key creates its blank record and later ones fill the same
        // record, so the lines of one key need not stand together.
        auto it = recordOfKey.find(key);
        if (it == recordOfKey.end()) {
            it = recordOfKey.emplace(key, out.records.size()).first;
            out.records.push_back({key, isam::BlankRecord(spec)});
        }
        isam::Record &fields = out.records[it->second].fields;
        if (element >= 0) SetElement(fields[f], element, value);
        else fields[f] = std::move(value);
    }
    return out;
}

DataFile ReadDataFile(std::string_view archive) {
    const Source *source = FindSource(archive);
    if (source && source->layout == Layout::Empty) return {};
    QFile file(QString::fromStdString(Path(archive)));
    if (!file.open(QIODevice::ReadOnly)) {
        DataFile out;
        out.errors.push_back(Path(archive) + ": cannot be read");
        return out;
    }
    const QByteArray bytes = file.readAll();
    // The views made while parsing point into `bytes`, which outlives the call; the result holds
    // its own strings.
    return ParseDataFile(archive, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

namespace {

// Creates one archive and writes its records. False when it could not be built (the failure reported
// once); a half-built archive is removed again. An archive that another workstation created meanwhile
// counts as built; `made` tells whether this call made it.
bool BuildArchive(const std::string &dataPath, const Source &source, bool &made) {
    auto &s = core::State();
    // Dereferenced without a test, so each name in kSources must be one that core::FindArchive
    // knows.
    const core::ArchiveDef &def = *core::FindArchive(source.archive);
    const std::string path = dataPath + std::string(def.name);
    const DataFile data = ReadDataFile(source.archive);

    made = core::CreateUnlessStanding(path, def, source.position);
    // Success with `made` false keeps the caller from listing, and later removing, an archive that
    // another workstation created.
    if (!made) return s.ArchiveStatus == 0;
    if (data.records.empty()) return true;

    // The first failing step is reported and ends the filling; the close still runs, and is reported
    // only when nothing failed before it.
    int failure = 0;
    // The archive call is an argument, so it runs before step is entered. After a failure step
    // only ignores the new status: if the third VmxPut fails, the loop stops, flush and close
    // still run, and ArchiveStatus and the report stay those of the write.
    auto step = [&](int status, int operation, int position) {
        if (failure != 0) return false;
        s.ArchiveStatus = status;
        core::CheckArchiveStatus(operation, def, position);
        failure = status;
        return status == 0;
    };
    std::int32_t handle = 0;
    if (step(core::ArchiveOpen(path, handle), core::kOpOpen, source.position + 1)) {
        for (const DataRecord &rec : data.records)
            if (!step(isam::VmxPut(handle, rec.key, rec.fields, isam::kPutAddOnly), core::kOpWrite,
                      source.position + 2))
                break;
        step(core::ArchiveFlush(handle), core::kOpWrite, source.position + 2);
        step(core::ArchiveClose(handle), core::kOpClose, source.position + 3);
    }
    if (failure != 0) {
        core::ArchiveKill(path);
        made = false;
        // Set again after the removal, so that the caller reads the failure that ended the
        // filling.
        s.ArchiveStatus = failure;
    }
    return failure == 0;
}

}  // namespace

bool CreateInstallationArchives(const std::string &dataPath) {
    std::vector<std::string> made;
    for (const Source &source : kSources) {
        const std::string path = dataPath + std::string(source.archive);
        if (isam::VmxExists(path)) continue;
        bool madeNow = false;
        if (!BuildArchive(dataPath, source, madeNow)) {
            // Nothing more is tried, and what was made goes: the next start builds them all again.
            const int failure = core::State().ArchiveStatus;
            // If cpag fails, dataz and civa go only if this call made them; archives that stood
            // before are not in the list. The status is saved before the removals and put back
            // after them.
            for (const std::string &built : made) core::ArchiveKill(built);
            core::State().ArchiveStatus = failure;
            return false;
        }
        if (madeNow) made.push_back(path);
    }
    return true;
}

}  // namespace shell
