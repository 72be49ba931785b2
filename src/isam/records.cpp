// The records table of an archive: its columns and indexes, and the codec between a record and a row.
#include "isam/internal.h"
#include "isam/numbers.h"

namespace isam::detail {

namespace {

// The array test comes first: an array of any element type is kept whole in one TEXT column. Both
// integer widths share INTEGER, so the column does not enforce the 16-bit range; FitsInteger does.
std::string FieldColumnType(const FieldDef &f) {
    if (f.arrayLength > 0) return "TEXT";
    switch (f.type) {
    case FieldType::Text: return "TEXT";
    case FieldType::Double: return "REAL";
    default: return "INTEGER";
    }
}

// Takes 64 bits so that a stored value can be tested before it is narrowed. Every type but Int16
// is held to the 32-bit range.
bool FitsInteger(FieldType type, std::int64_t x) {
    return type == FieldType::Int16 ? x >= -32768 && x <= 32767 : x >= INT32_MIN && x <= INT32_MAX;
}

// "k3": the column of an index. Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal +
// std::to_string at -O3.
std::string IndexColumn(int number) { return std::string("k").append(std::to_string(number)); }

}  // namespace

// Maps index number to definition: 0 is the primary key, an indexed field has its 1-based
// position, and a derived index carries its own number. TableSql, RecordColumns and BindRecord all
// walk this map in ascending order, and their columns line up because of it.
std::map<int, IndexDef> IndexesOf(const FieldSpec &spec, int keyLength) {
    std::map<int, IndexDef> out;
    out[0] = IndexDef{0, keyLength, {}, "kpk"};
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        if (spec.fields[i].indexLength > 0) {
            // Field numbers count from 1, so the field at position 2 of the vector gets index 3
            // and column "k3".
            const int n = static_cast<int>(i + 1);
            out[n] = IndexDef{n, spec.fields[i].indexLength, {n}, IndexColumn(n)};
        }
    }
    for (const auto &d : spec.derived) {
        int len = 0;
        // The key length of a derived index is the sum of its parts: fields indexed at 10 and 5
        // characters give 15. Assigning by number below means that a derived index replaces an
        // entry already under that number.
        for (int f : d.fields) len += spec.fields[f - 1].indexLength;
        out[d.number] = IndexDef{d.number, len, d.fields, IndexColumn(d.number)};
    }
    return out;
}

// Two fields give "pk,f1,f2", the order ReadRow relies on: pk in result column 0 and field i (from
// 0) in column i + 1.
std::string ColumnList(const FieldSpec &spec) {
    std::string cols = "pk";
    for (std::size_t i = 0; i < spec.fields.size(); ++i) cols.append(",f").append(std::to_string(i + 1));
    return cols;
}

std::string TableSql(const FieldSpec &spec, int keyLength) {
    std::string sql = "CREATE TABLE records(pk TEXT NOT NULL";
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        sql += ", f" + std::to_string(i + 1) + " " + FieldColumnType(spec.fields[i]);
    const auto indexes = IndexesOf(spec, keyLength);
    for (const auto &[n, def] : indexes)
        if (n != 0) sql += ", " + def.column + " TEXT NOT NULL";
    // As INTEGER PRIMARY KEY, seq is SQLite's rowid, which SQLite assigns when an insert leaves it
    // out, as the list of RecordColumns does.
    sql += ", kpk TEXT NOT NULL, seq INTEGER PRIMARY KEY);";
    for (const auto &[n, def] : indexes) sql += IndexSql(def);
    return sql;
}

std::string SchemaSql(const FieldSpec &spec, int keyLength) {
    return "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL);" + TableSql(spec, keyLength);
}

std::string IndexSql(const IndexDef &def) {
    if (def.number == 0) return "CREATE UNIQUE INDEX i0 ON records(kpk);";
    // With seq as second column, rows of equal key have a fixed order among themselves. Duplicates
    // are allowed here, while the primary key's index is unique.
    return "CREATE INDEX i" + std::to_string(def.number) + " ON records(" + def.column + ", seq);";
}

std::string Describe(const std::string &specText, const FieldSpec &spec, int keyLength) {
    std::string text = "Archive of the bookkeeping program.\nPrimary key length: " + std::to_string(keyLength) +
                       "\nField layout: " + specText + "\n";
    // Indexed by the numeric value of FieldType, so the order here must follow the enumeration's.
    const char *names[] = {"text", "double", "integer (16 bit)", "integer (32 bit)"};
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
        const auto &f = spec.fields[i];
        text.append("f").append(std::to_string(i + 1)).append(": ").append(names[static_cast<int>(f.type)]);
        if (f.arrayLength) text.append(", array of ").append(std::to_string(f.arrayLength)).append(" (JSON)");
        if (f.indexLength)
            text.append(", index ").append(std::to_string(i + 1)).append(" of ")
                .append(std::to_string(f.indexLength)).append(" characters");
        text += "\n";
    }
    for (const auto &d : spec.derived) {
        text.append("index ").append(std::to_string(d.number)).append(": fields");
        for (int f : d.fields) text.append(" ").append(std::to_string(f));
        text += " joined\n";
    }
    return text;
}

bool ShapeMatches(const FieldSpec &spec, const Record &record) {
    if (record.size() != spec.fields.size()) return false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const auto &f = spec.fields[i];
        const auto &v = record[i];
        // Zero stands for a single value; otherwise the record must hold a vector of exactly this
        // many elements, neither shorter nor longer.
        const auto n = static_cast<std::size_t>(f.arrayLength);
        switch (f.type) {
        case FieldType::Text:
            if (n ? !(std::holds_alternative<std::vector<std::string>>(v) &&
                      std::get<std::vector<std::string>>(v).size() == n)
                  : !std::holds_alternative<std::string>(v))
                return false;
            break;
        case FieldType::Double:
            // A number no amount can hold (a NaN, an infinity, beyond the 64-bit count of
            // ten-thousandths) is never stored.
            if (n) {
                const auto *arr = std::get_if<std::vector<double>>(&v);
                if (!arr || arr->size() != n) return false;
                for (double x : *arr)
                    if (!NumberFits(x)) return false;
            } else {
                const auto *x = std::get_if<double>(&v);
                if (!x || !NumberFits(*x)) return false;
            }
            break;
        case FieldType::Int16:
        case FieldType::Int32:
            if (n) {
                // Both widths travel as 32-bit integers, so the kind of the value alone does not
                // settle it: 40000 is accepted for an Int32 field and refused for an Int16 one.
                const auto *arr = std::get_if<std::vector<std::int32_t>>(&v);
                if (!arr || arr->size() != n) return false;
                for (auto x : *arr)
                    if (!FitsInteger(f.type, x)) return false;
            } else {
                const auto *x = std::get_if<std::int32_t>(&v);
                if (!x || !FitsInteger(f.type, *x)) return false;
            }
            break;
        }
    }
    return true;
}

namespace {
// Takes a 1-based field number. std::get throws if the value is not a single string, so only plain
// text fields can be indexed.
const std::string &TextField(const Record &r, int field) { return std::get<std::string>(r[field - 1]); }
}  // namespace

// Gives the key text before NormaliseKey, which BindRecord applies. The primary key is returned
// uncut, and a single-field key keeps its trailing spaces; only joined parts lose theirs.
std::string IndexText(const IndexDef &def, const Record &r, const std::string &pk, const FieldSpec &spec) {
    if (def.number == 0) return pk;
    if (def.fields.size() == 1) return CutToLength(TextField(r, def.fields[0]), def.keyLength);
    std::string joined;
    for (int f : def.fields) {
        // Each part is cut to its own field's index length, then stripped of trailing spaces, so
        // the parts meet without a gap: "AB  " and "C" join as "ABC". A blank part adds nothing.
        std::string part = CutToLength(TextField(r, f), spec.fields[f - 1].indexLength);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        joined += part;
    }
    return joined;
}

// Names the columns in the order in which BindRecord fills its parameters: pk, the fields, the
// index keys in ascending number, then kpk. A change to one must be made in the other.
std::vector<std::string> RecordColumns(const Archive &a) {
    std::vector<std::string> columns{"pk"};
    for (std::size_t i = 0; i < a.spec.fields.size(); ++i)
        columns.push_back(std::string("f").append(std::to_string(i + 1)));
    for (const auto &[n, def] : a.indexes)
        if (n != 0) columns.push_back(def.column);
    columns.push_back("kpk");
    return columns;
}

// Expects a record of the shape ShapeMatches accepts: the loop runs over the record's values, so a
// missing one would shift every later parameter, and std::get throws on a value of another kind.
void BindRecord(sqlite3_stmt *s, const Archive &a, const std::string &pk, const Record &r) {
    int col = 1;
    BindText(s, col++, pk);
    // SQLite numbers parameters from 1 and pk has taken the first, so field i (from 0) goes to
    // parameter i + 2.
    for (std::size_t i = 0; i < r.size(); ++i, ++col) {
        const auto &f = a.spec.fields[i];
        if (f.arrayLength) {
            BindText(s, col, EncodeArray(r[i]));
        } else if (f.type == FieldType::Text) {
            BindText(s, col, std::get<std::string>(r[i]));
        } else if (f.type == FieldType::Double) {
            sqlite3_bind_double(s, col, std::get<double>(r[i]));
        } else {
            sqlite3_bind_int(s, col, std::get<std::int32_t>(r[i]));
        }
    }
    for (const auto &[n, def] : a.indexes) {
        // The primary key is skipped here because its column comes last, after all the others.
        if (n == 0) continue;
        BindText(s, col++, NormaliseKey(IndexText(def, r, pk, a.spec), def.keyLength));
    }
    BindText(s, col, NormaliseKey(pk, a.keyLength));
}

// False means that the row does not fit the layout. By then pk and the first values of r may
// already be overwritten, so the caller must not use them.
bool ReadRow(sqlite3_stmt *s, const Archive &a, std::string &pk, Record &r) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return false;
    pk = ColumnText(s, 0);
    const std::size_t n = a.spec.fields.size();
    r.resize(n);   // values already of the right kind are overwritten in place
    for (std::size_t i = 0; i < n; ++i) {
        const auto &f = a.spec.fields[i];
        const int col = static_cast<int>(i + 1);
        // The type is asked before the value is fetched, since fetching it as text may convert it
        // and SQLite's answer is undefined after a conversion.
        const int stored = sqlite3_column_type(s, col);
        if (f.arrayLength) {
            if (stored != SQLITE_TEXT || !DecodeArray(ColumnText(s, col), f.type, f.arrayLength, r[i])) return false;
        } else if (f.type == FieldType::Text) {
            if (stored != SQLITE_TEXT) return false;
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, col));
            // Asked after sqlite3_column_text, so that it counts the bytes of the text just
            // returned; with an explicit length, a zero byte inside the text does not end it.
            const auto len = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
            if (auto *t = std::get_if<std::string>(&r[i])) t->assign(p ? p : "", p ? len : 0);
            else r[i] = std::string(p ? p : "", p ? len : 0);
        } else if (f.type == FieldType::Double) {
            // A value that is not a number (text, a blob, none), or a number no amount can hold, is
            // damage, never a silent zero or an amount out of range.
            if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return false;
            // A whole number stored as an integer is accepted too: 3 is read as 3.0.
            const double x = sqlite3_column_double(s, col);
            if (!NumberFits(x)) return false;
            r[i] = x;
        } else {
            // A value that does not fit its field is damage, never wrapped.
            if (stored != SQLITE_INTEGER) return false;
            // Read at full width so that the range test sees the real value: 4294967297 fetched as
            // 32 bits would come out as 1 and pass.
            const std::int64_t x = sqlite3_column_int64(s, col);
            if (!FitsInteger(f.type, x)) return false;
            r[i] = static_cast<std::int32_t>(x);
        }
    }
    return true;
}

}  // namespace isam::detail
