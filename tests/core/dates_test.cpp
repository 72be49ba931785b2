// Date validators and the conversions between the text forms of a date.
#include "core/dates.h"
#include "core/state.h"
#include "support.h"

#include <string>
#include <vector>

using testsupport::Message;

namespace {

// Checks the three date validators and the converters between typed dates, mask digits and
// sortable keys. The validator cases run from one table through Validate, which picks the
// function, and compare the result, the caller's variable, the messages and the beeps. The
// converters are checked for exact output and silence, then for sort order and a full round trip.
class DatesTest : public testsupport::ProgramFixture {};

// Selects the validator a table row exercises; CheckName and Validate must both handle a new
// value.
enum class Check { Strict, InYear, Loose };

const char *CheckName(Check c) {
    switch (c) {
    case Check::Strict: return "ValidateDate";
    case Check::InYear: return "ValidateDateInYear";
    case Check::Loose: return "ValidateDateLoose";
    }
    return "";
}

// Takes the date by reference because a validator may empty it, and the case checks what is left.
bool Validate(Check c, std::string &date) {
    switch (c) {
    case Check::Strict: return core::ValidateDate(date);
    case Check::InYear: return core::ValidateDateInYear(date);
    case Check::Loose: return core::ValidateDateLoose(date);
    }
    return false;
}

// One row of the validator table; accountingYear is set for all rows, though the Strict and Loose
// rows show dates outside it being accepted.
struct ValidationCase {
    Check check;
    const char *accountingYear;
    const char *input;
    bool valid;
    const char *after;  // the caller's variable afterwards
};

// A good date passes silently; a bad one beeps once and shows the one message once; the caller's
// variable is emptied only for the blank masks and a text whose leading number is 0.
TEST_F(DatesTest, ValidatorsAcceptCalendarDatesAndRefuseTheRestWithOneMessage) {
    // The leap rows cover the century rule: 2000 divides by 400 and has a 29 February, 1900 does
    // not. Strict wants exactly ten characters, so 15/06/201 and 15/06/20145 both fail. Refusal
    // and emptying are separate: 32/01/2014 is refused but kept for correction, while 00/05/2014
    // is refused and emptied because its leading number is 0. In Loose, a year of letters passes
    // for 15 June but not for 29 February.
    const ValidationCase cases[] = {
        // ValidateDate: the Gregorian calendar, years 1900 to 2099.
        {Check::Strict, "2014", "29/02/2016", true, "29/02/2016"},
        {Check::Strict, "2014", "29/02/2015", false, "29/02/2015"},
        {Check::Strict, "2014", "29/02/2000", true, "29/02/2000"},
        {Check::Strict, "2014", "29/02/1900", false, "29/02/1900"},
        {Check::Strict, "2014", "30/02/2016", false, "30/02/2016"},
        {Check::Strict, "2014", "31/04/2014", false, "31/04/2014"},
        {Check::Strict, "2014", "30/04/2014", true, "30/04/2014"},
        {Check::Strict, "2014", "31/11/2014", false, "31/11/2014"},
        {Check::Strict, "2014", "31/12/1899", false, "31/12/1899"},
        {Check::Strict, "2014", "01/01/1900", true, "01/01/1900"},
        {Check::Strict, "2014", "31/12/2099", true, "31/12/2099"},
        {Check::Strict, "2014", "01/01/2100", false, "01/01/2100"},
        {Check::Strict, "2014", "32/01/2014", false, "32/01/2014"},
        {Check::Strict, "2014", "15/13/2014", false, "15/13/2014"},
        {Check::Strict, "2014", "15/00/2014", false, "15/00/2014"},
        {Check::Strict, "2014", "1a/05/2014", false, "1a/05/2014"},
        {Check::Strict, "2014", "01/01/2o14", false, "01/01/2o14"},
        {Check::Strict, "2014", "15/06/201", false, "15/06/201"},
        {Check::Strict, "2014", "15/06/20145", false, "15/06/20145"},
        {Check::Strict, "2014", "12/__/____", false, "12/__/____"},
        {Check::Strict, "2014", "12/05/201_", false, "12/05/201_"},
        {Check::Strict, "2014", "12x05x2014", true, "12x05x2014"},
        {Check::Strict, "2014", "12é05é2014", true, "12é05é2014"},  // ten characters, separators unread
        {Check::Strict, "2014", "__/__/____", false, ""},
        {Check::Strict, "2014", "__/__/__", false, ""},
        {Check::Strict, "2014", "__/__/2014", false, ""},
        {Check::Strict, "2014", "00/05/2014", false, ""},
        {Check::Strict, "2014", "", false, ""},
        // ValidateDateLoose: the same calendar, any year.
        {Check::Loose, "2014", "15/06/0000", true, "15/06/0000"},
        {Check::Loose, "2014", "15/06/abcd", true, "15/06/abcd"},
        {Check::Loose, "2014", "29/02/abcd", false, "29/02/abcd"},
        {Check::Loose, "2014", "29/02/2015", false, "29/02/2015"},
        {Check::Loose, "2014", "29/02/2016", true, "29/02/2016"},
        {Check::Loose, "2014", "31/12/1899", true, "31/12/1899"},
        {Check::Loose, "2014", "31/09/1975", false, "31/09/1975"},
        {Check::Loose, "2014", "00/05/2014", false, ""},
        {Check::Loose, "2014", "__/__/____", false, ""},
        // ValidateDateInYear: the accounting year only.
        {Check::InYear, "2020", "29/02/2020", true, "29/02/2020"},
        {Check::InYear, "2020", "30/02/2020", false, "30/02/2020"},
        {Check::InYear, "2020", "15/06/2020", true, "15/06/2020"},
        {Check::InYear, "2020", "15/06/2019", false, "15/06/2019"},
        {Check::InYear, "2020", "31/06/2020", false, "31/06/2020"},
        {Check::InYear, "2020", "15/13/2020", false, "15/13/2020"},
        {Check::InYear, "2020", "1a/06/2020", true, "1a/06/2020"},  // parts read by their leading digits
        {Check::InYear, "2020", "15/x6/2020", false, "15/x6/2020"},
        {Check::InYear, "2020", "a1/06/2020", false, ""},  // no leading digit: read as 0, emptied
        {Check::InYear, "1900", "29/02/1900", false, "29/02/1900"},
        {Check::InYear, "2000", "29/02/2000", true, "29/02/2000"},
        {Check::InYear, "2015", "29/02/2015", false, "29/02/2015"},
        {Check::InYear, "2020", "12/__/2020", false, "12/__/2020"},
        {Check::InYear, "2020", "__/__/2020", false, ""},
        {Check::InYear, "2020", "00/05/2020", false, ""},
        {Check::InYear, "2020", "__/__/____", false, ""},
    };
    // The same text, flags and title are expected from all three validators, whatever the reason
    // for refusal.
    const Message refusal{"La data inserita non è valida", 48, "Errore"};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(CheckName(c.check)) + " \"" + c.input + "\" in " + c.accountingYear);
        // The message recorder lives for the whole test, so it is cleared for each row; otherwise
        // an earlier refusal would fail a later good date.
        messages.clear();
        // The beep count is left running, so each row compares against the value it started from.
        const int beepsBefore = beeps.count();
        core::State().AccountingYear = c.accountingYear;
        // A fresh copy per row, since the validator may write to it.
        std::string date = c.input;
        EXPECT_EQ(Validate(c.check, date), c.valid);
        // Checked for good dates too, which must come back unchanged.
        EXPECT_EQ(date, c.after);
        if (c.valid) {
            EXPECT_TRUE(messages.messages().empty());
            EXPECT_EQ(beeps.count(), beepsBefore);
        } else {
            // Comparing the whole list catches a second message as well as a wrong one.
            EXPECT_EQ(messages.messages(), std::vector<Message>{refusal});
            EXPECT_EQ(beeps.count(), beepsBefore + 1);
        }
    }
}

TEST_F(DatesTest, ConvertersSliceAndJoinWithoutMessages) {
    struct Case {
        // The four converters share this signature, so a plain function pointer lets one table
        // drive them all.
        std::string (*convert)(std::string_view);
        const char *name;
        const char *input;
        const char *output;
    };
    // The é rows show that parts are cut by character position: é takes two bytes in UTF-8, so
    // cutting by byte would shift the month and year. Two-digit years turn at 90: 90 becomes 1990
    // and 89 becomes 2089. Empty input stays empty in DateToKey and KeyToMaskDigits, but
    // DigitsToDate still adds its separators and gives "//".
    const Case cases[] = {
        {core::DateToKey, "DateToKey", "07/03/2014", "20140307"},
        {core::DateToKey, "DateToKey", "", ""},
        {core::DateToKey, "DateToKey", "07é03é2014", "20140307"},
        {core::KeyToMaskDigits, "KeyToMaskDigits", "20140307", "07032014"},
        {core::KeyToMaskDigits, "KeyToMaskDigits", "", ""},
        {core::DigitsToDate, "DigitsToDate", "07032014", "07/03/2014"},
        {core::DigitsToDate, "DigitsToDate", "", "//"},
        {core::ShortDateToKey, "ShortDateToKey", "31/12/95", "19951231"},
        {core::ShortDateToKey, "ShortDateToKey", "01/01/90", "19900101"},
        {core::ShortDateToKey, "ShortDateToKey", "01/02/89", "20890201"},
        {core::ShortDateToKey, "ShortDateToKey", "01/02/14", "20140201"},
        {core::ShortDateToKey, "ShortDateToKey", "29/02/00", "20000229"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " \"" + c.input + "\"");
        EXPECT_EQ(c.convert(c.input), c.output);
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(DatesTest, KeysSortInDateOrderAndComeBackAsTheTypedDate) {
    // Neighbours differ by year, month or day, and include 09 before 10, where a lost leading zero
    // would break the text order.
    const std::vector<std::string> inDateOrder = {"31/12/1999", "01/01/2000", "09/02/2000", "10/02/2000",
                                                  "28/02/2000", "01/03/2000", "02/01/2014"};
    for (std::size_t i = 0; i < inDateOrder.size(); ++i) {
        const std::string key = core::DateToKey(inDateOrder[i]);
        // Goes the whole way round: 02/01/2014 becomes 20140102, then 02012014, then 02/01/2014
        // again.
        EXPECT_EQ(core::DigitsToDate(core::KeyToMaskDigits(key)), inDateOrder[i]);
        if (i > 0) {
            // Compared as text, 19991231 sorts before 20000101, whereas the typed forms 31/12/1999
            // and 01/01/2000 would sort the other way.
            EXPECT_LT(core::DateToKey(inDateOrder[i - 1]), key) << inDateOrder[i];
        }
    }
}

}  // namespace
