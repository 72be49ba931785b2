// The dues of a party as its card lists them: the party's own dues among its neighbours' in the index,
// the choice of open or paid ones with their total, and an archive that cannot be opened.
#include "parties/dues.h"
#include "chart_fixture.h"

#include "damage.h"

namespace {

using parties::Dues;
using parties::ListPartyDues;
using parties::PartyKind;
using Lines = std::vector<std::string>;

class PartyDues : public partytest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        // The neighbours' dues stand before and after those of 00060 in the index.
        PutDue("00000001", "00059", "", 10, "20161231", "");
        PutDue("00000002", "00060", "20160229", 1000, "20160229", "20160301");
        PutDue("00000003", "00060", "20160210", -200, "20160210", "");
        PutDue("00000004", "00060", "", 7.5, "", "");  // stored under the bare code
        PutDue("00000005", "00061", "20160101", 50, "20160101", "");
    }

    static void PutDue(const std::string &key, const std::string &party, const std::string &indexDate, double amount,
                       const std::string &due, const std::string &paid) {
        core::CustomerDueDate d;
        d.DocumentNumber = "00012";
        d.DocumentDate = "20160115";
        d.PartyCode = party;
        d.Amount = amount;
        d.DueDate = due;
        d.PaymentDate = paid;
        d.PartyDueDateKey = party + indexDate;
        d.PaymentType = "rd";
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), h), 0);
        ASSERT_EQ(core::ArchivePut(h, key, d, isam::kPutAddOnly), 0);
        core::ArchiveClose(h);
    }

    static std::string Line(const char *amount, const char *due, const char *paid) {
        return std::string("12     15/01/2016 ") + amount + " " + due + " " + paid + "  rd";
    }
};

TEST_F(PartyDues, ThePartysOwnDuesAreListedFromItsBareCodeOnWithTheTotalOfThoseTaken) {
    const std::string bare = Line("          7,50", "//        ", "          ");
    const std::string open = Line("       -200,00", "10/02/2016", "          ");
    const std::string paid = Line("      1.000,00", "29/02/2016", "01/03/2016");
    struct Case {
        Dues dues;
        Lines lines;
        std::int64_t cents;
    };
    for (const Case &c : {Case{Dues::All, {bare, open, paid}, 80750}, Case{Dues::Unpaid, {bare, open}, -19250},
                          Case{Dues::Paid, {paid}, 100000}}) {
        const parties::DueList list = ListPartyDues(PartyKind::Customer, "00060", c.dues);
        EXPECT_EQ(list.lines, c.lines) << static_cast<int>(c.dues);
        EXPECT_EQ(list.total, core::Money::FromCents(c.cents)) << static_cast<int>(c.dues);
    }
    EXPECT_TRUE(ListPartyDues(PartyKind::Customer, "00070", Dues::All).lines.empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(core::State().ArchiveStatus, 0);
}

TEST_F(PartyDues, AScheduleThatCannotBeOpenedListsNothingAndIsReported) {
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sd")), 0);
    const parties::DueList list = ListPartyDues(PartyKind::Customer, "00060", Dues::All);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(list.total, core::Money());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().title, "Errore durante operazione sugli archivi");
}

// A due that cannot be read ends the list, and the failure is reported: the total of a list cut short
// is not shown as if it were whole.
TEST_F(PartyDues, ADueThatCannotBeReadIsReported) {
    // The amount of the paid due 00000002 damaged into a text.
    testsupport::DamageNumberField(core::ArchivePath("sd"), "00000002", 4);

    const parties::DueList list = ListPartyDues(PartyKind::Customer, "00060", Dues::All);
    EXPECT_EQ(list.lines.size(), 2u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Errore:  105\rOperazione: lettura dati\rArchivio: scad. clienti rd\rPosizione:  1165");
}

}  // namespace
