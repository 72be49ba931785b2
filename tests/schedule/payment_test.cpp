// The rules of the payment of dues that the window tests leave aside: lists longer than any table and
// the residual in cents.
#include "schedule/payment.h"
#include "schedule_fixture.h"

#include "core/counters.h"

namespace {

class PaymentRulesTest : public testsupport::ScheduleFixture {};

TEST_F(PaymentRulesTest, EveryOpenDueOfThePartyIsListedHoweverMany) {
    constexpr int kDues = 1003;
    for (int i = 1; i <= kDues; ++i)
        PutCustomerDue(core::EightDigitKey(i), CustomerDueOf("00001", "20240102", kRossiCode, 1, "20240301"));
    PutCustomerDue(core::EightDigitKey(kDues + 1), CustomerDueOf("00002", "20240102", kVerdiCode, 1, "20240301"));
    const schedule::OpenDueList list = schedule::LoadOpenDues(true, kRossiCode);
    ASSERT_EQ(list.lines.size(), static_cast<std::size_t>(kDues));
    EXPECT_EQ(list.total, core::Money::FromCents(kDues * 100));
    EXPECT_EQ(list.lines.back().key, core::EightDigitKey(kDues));
}

TEST_F(PaymentRulesTest, TheResidualIsCountedInCents) {
    const core::Money residual = schedule::ResidualOf(core::Money::FromDouble(1000.10), 600.05);
    EXPECT_EQ(residual.toDouble(), 400.05);
    EXPECT_EQ(schedule::ResidualQuestion(residual), "Registrare la differenza di 400,05 come nuova scadenza ?");
    EXPECT_EQ(schedule::ResidualOf(core::Money::FromDouble(500), 500), core::Money());
}

}  // namespace
