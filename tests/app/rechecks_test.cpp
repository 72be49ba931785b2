// Two workstations on one company year doing, at the same moment, works of which one decides whether
// the other may be written: the deletion of a chart record against an invoice that names it, a master
// of one description registered at both, the carry-over of the dues against itself. The one that comes first is held by a pipe between the check
// that decides its write and the write until the other waits for it, in both orders. The first lands
// whole; the second, checked again under the lock at the moment of its write, is refused whole and told
// why; the books stay whole.
#include "app/program.h"
#include "program_books.h"
#include "core/counters.h"
#include "core/message.h"
#include "isam/faults.h"
#include "masterdata/chart.h"
#include "masterdata/forms/chartforms.h"
#include "open_window.h"
#include "other_workstation.h"
#include "registrations/sales.h"
#include "schedule/carryover.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string_view>

namespace {

using testsupport::Message;

// Which workstation comes first to the moment between its check and its write.
enum class First { Here, Elsewhere };

std::string NameOf(const ::testing::TestParamInfo<First> &info) {
    return info.param == First::Here ? "HereFirst" : "ElsewhereFirst";
}

// Every record of an archive, by its path.
template <class R>
std::vector<R> StoredAt(const std::string &path) {
    std::vector<R> records;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(path, handle) != 0) return records;
    R record;
    core::ArchiveBOF(handle, 0);
    while (core::ArchiveGet(handle, 0, isam::kReadNext, "", record) == 0) records.push_back(record);
    core::ArchiveClose(handle);
    return records;
}
template <class R>
std::vector<R> Stored(const char *archive) {
    return StoredAt<R>(core::ArchivePath(archive));
}

class Rechecks : public salestest::BooksFixture, public ::testing::WithParamInterface<First> {
public:
    static void SetUpTestSuite() { isam::faults::Install(); }

protected:
    void SetUp() override {
        BooksFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        CreateArchives({"ic", "nx", "ct"});
        auto &s = core::State();
        std::int32_t ct = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), ct), 0);
        ASSERT_EQ(core::ArchivePut(ct, "1", core::CompanyYearRecord{}, isam::kPutAddOnly), 0);
        core::ArchiveClose(ct);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
        ASSERT_NO_FATAL_FAILURE(apptest::LandBooksAndRegisterWindows());
        messages.clear();
    }
    void TearDown() override {
        isam::faults::FailAt(0, 0);
        core::SetLockWaitHook(nullptr);
        isam::VmxSetWaitCallback(nullptr);
        apptest::CloseProgramWindows();
        BooksFixture::TearDown();
    }

    // The other workstation's archives, as its company choice opens them.
    static bool OpenAsTheChoiceDoes() {
        return salestest::OpenYear() && core::ArchiveOpen(core::ArchivePath("ct"), core::State().hCt) == 0;
    }

    // What the other workstation's work came to, and the texts of the messages it was shown.
    struct Elsewhere {
        bool done = false;
        std::vector<std::string> told;
    };

    // `here` is done by this workstation, `there` by the other at the same moment. The one that comes
    // `first` is held at its first write to the disk, its check made, until the other waits for it;
    // then both go on.
    static Elsewhere Meet(First first, const std::function<bool()> &there, const std::function<void()> &here) {
        testsupport::OtherWorkstation other([&](const testsupport::Channel &ch) {
            const bool opened = OpenAsTheChoiceDoes();
            if (first == First::Elsewhere) {
                isam::faults::CallAt(1, [&] {
                    ch.Send('h');
                    ch.Receive();
                });
            } else {
                ch.Receive();   // this workstation is at its write
                bool waited = false;
                const auto waiting = [&] {
                    if (!waited) ch.Send('w');
                    waited = true;
                    return true;
                };
                core::SetLockWaitHook([waiting](std::string_view) { return waiting(); });
                isam::VmxSetWaitCallback(waiting);
            }
            ch.Send(opened && there() ? 'y' : 'n');
        });
        bool letGo = false;
        const auto goOn = [&] {
            if (!letGo) other.Say('g');
            letGo = true;
        };
        if (first == First::Elsewhere) {
            EXPECT_TRUE(other.Heard('h')) << "the other workstation did not come to its write";
            core::SetLockWaitHook([&](std::string_view) {
                goOn();
                return true;
            });
            isam::VmxSetWaitCallback([&] {
                goOn();
                return true;
            });
        } else {
            isam::faults::CallAt(1, [&] {
                goOn();
                EXPECT_TRUE(other.Heard('w')) << "the other workstation did not wait for this one";
            });
        }
        here();
        isam::faults::FailAt(0, 0);
        core::SetLockWaitHook(nullptr);
        isam::VmxSetWaitCallback(nullptr);
        goOn();
        Elsewhere outcome;
        outcome.done = other.Heard('y');
        outcome.told = other.Told();
        return outcome;
    }

    // Clicks the button `name` of the modal window that shows next.
    static void ClickInModal(QObject &context, const char *form, const char *name) {
        QTimer::singleShot(0, &context, [form, name] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *window = modal && modal->objectName() == form ? modal
                              : modal ? modal->findChild<QWidget *>(form)
                                      : nullptr;
            ASSERT_NE(window, nullptr) << form << " did not show";
            QTest::mouseClick(window->findChild<QPushButton *>(name), Qt::LeftButton);
        });
    }
};

// ---- The deletion of a chart record against an invoice that names it

const char *const kInUseText = "Non può essere annullato - Risultano effettuate delle registrazioni";

// The customer ROSSINI SRL (00052), whose terms give three dues, deleted here through the deletion
// window while the other workstation registers an invoice to it.
using ChartDeletionMeetsInvoice = Rechecks;

// The VAT lines and dues that name a code the chart does not hold.
int Orphans() {
    const std::vector<std::string> codes = testsupport::StoredKeys<core::AccountRecord>("pc");
    const std::set<std::string> chart(codes.begin(), codes.end());
    int orphans = 0;
    for (const auto &line : Stored<core::SalesVatLine>("iv")) orphans += chart.count(line.CustomerCode) == 0;
    for (const auto &due : Stored<core::CustomerDueDate>("sd")) orphans += chart.count(due.PartyCode) == 0;
    return orphans;
}

TEST_P(ChartDeletionMeetsInvoice, TheFirstLandsWholeAndTheOtherIsRefusedWholeInItsWords) {
    const First first = GetParam();
    const Elsewhere invoice = Meet(
        first,
        [] {
            auto doc = Invoice("ROSSINI SRL");
            return registrations::PostSalesDocument(doc, salestest::InvoiceOptions()).outcome ==
                   registrations::PostingOutcome::Posted;
        },
        [] {
            auto *form = testsupport::OpenAsTheMenuDoes<masterdata::anpc>("anpc");
            ASSERT_NE(form, nullptr);
            auto *field = form->findChild<QLineEdit *>("text1");
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(field, "ROSSINI SRL");
            QObject context;   // the confirmation's click goes with the deletion
            ClickInModal(context, "anpc1", "command1");
            QTest::mouseClick(form->findChild<QPushButton *>("command1"), Qt::LeftButton);
        });

    const bool customerStands = testsupport::StoredRecord<core::AccountRecord>("pc", "00052").has_value();
    if (first == First::Elsewhere) {
        // The invoice landed; the deletion, checked again under the lock, found it and deleted nothing.
        EXPECT_TRUE(invoice.done);
        EXPECT_EQ(invoice.told, std::vector<std::string>{});
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{kInUseText, 48, "Attenzione"}}));
        EXPECT_TRUE(customerStands);
        EXPECT_EQ(Stored<core::SalesVatLine>("iv").size(), 2u);
        EXPECT_EQ(Stored<core::CustomerDueDate>("sd").size(), 3u);
    } else {
        // The deletion landed; the invoice found no such customer any more and wrote nothing (the
        // window beeps and puts the focus on the customer, as for any name the chart lacks).
        EXPECT_FALSE(invoice.done);
        EXPECT_EQ(invoice.told, std::vector<std::string>{});
        EXPECT_EQ(messages.messages(), std::vector<Message>{});
        EXPECT_FALSE(customerStands);
        EXPECT_TRUE(Stored<core::SalesVatLine>("iv").empty());
        EXPECT_TRUE(Stored<core::CustomerDueDate>("sd").empty());
        EXPECT_EQ(Counter("iv"), 100);
    }
    EXPECT_EQ(Orphans(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ChartDeletionMeetsInvoice, ::testing::Values(First::Here, First::Elsewhere),
                         NameOf);

// ---- A description still free: the same master registered at both workstations

using ChartAddMeetsItself = Rechecks;

TEST_P(ChartAddMeetsItself, TheDescriptionIsStoredOnceAndTheSecondIsToldItIsTaken) {
    SetCounter("conto", 900);
    ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
    const First first = GetParam();
    const Elsewhere other = Meet(
        first,
        [] {
            std::string code;
            return masterdata::AddMaster("SPESE GENERALI", "c", code) == masterdata::ChartAdd::Added;
        },
        [] {
            auto *form = testsupport::OpenAsTheMenuDoes<QWidget>("RPC");
            ASSERT_NE(form, nullptr);
            QTest::mouseClick(form->findChild<QWidget *>("Option1"), Qt::LeftButton, {}, QPoint(6, 6));
            auto *field = form->findChild<QLineEdit *>("text1");
            field->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(field, "SPESE GENERALI");
            QTest::mouseClick(form->findChild<QPushButton *>("command1"), Qt::LeftButton);
        });

    const Message taken{"Descrizione già registrata", 48, "Errore"};
    // The second finds the first's master under the lock; the rules' caller tells its own words.
    EXPECT_EQ(other.done, first == First::Elsewhere);
    EXPECT_EQ(other.told, std::vector<std::string>{});
    EXPECT_EQ(messages.messages(), first == First::Elsewhere ? std::vector<Message>{taken} : std::vector<Message>{});
    int named = 0;
    for (const auto &record : Stored<core::AccountRecord>("pc")) named += record.Description == "SPESE GENERALI";
    EXPECT_EQ(named, 1);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ChartAddMeetsItself, ::testing::Values(First::Here, First::Elsewhere), NameOf);

// ---- The carry-over of the dues against itself

using CarryOverMeetsItself = Rechecks;

constexpr int kOpenCustomerDues = 30;
constexpr int kOpenSupplierDues = 12;

// The previous year 2023 with its open and paid dues; the current year carries none yet.
void PreviousYearWithDues() {
    const std::string code = core::State().CompanyCode;
    for (const char *name : {"ct", "sd", "sf"})
        ASSERT_EQ(core::ArchiveCreate(core::CompanyYearPath("2023", code, name), *core::FindArchive(name)), 0);
    std::int32_t sd = 0, sf = 0;
    ASSERT_EQ(core::ArchiveOpen(core::CompanyYearPath("2023", code, "sd"), sd), 0);
    ASSERT_EQ(core::ArchiveOpen(core::CompanyYearPath("2023", code, "sf"), sf), 0);
    for (int n = 1; n <= kOpenCustomerDues + 5; ++n) {
        core::CustomerDueDate due;
        due.DocumentNumber = core::FiveDigitKey(n);
        due.PartyCode = "00052";
        due.Amount = n;
        due.DueDate = "20231231";
        if (n > kOpenCustomerDues) due.PaymentDate = "20231215";   // paid: stays behind
        ASSERT_EQ(core::ArchivePut(sd, core::EightDigitKey(n), due, isam::kPutAddOnly), 0);
    }
    for (int n = 1; n <= kOpenSupplierDues; ++n) {
        core::SupplierDueDate due;
        due.DocumentNumber = "F/" + std::to_string(n);
        due.PartyCode = "00123";
        due.Amount = n;
        due.DueDate = "20240131";
        ASSERT_EQ(core::ArchivePut(sf, core::EightDigitKey(n), due, isam::kPutAddOnly), 0);
    }
    core::ArchiveClose(sd);
    core::ArchiveClose(sf);
}

TEST_P(CarryOverMeetsItself, TheDuesAreCarriedOnceAndTheSecondIsToldItWasDone) {
    ASSERT_NO_FATAL_FAILURE(PreviousYearWithDues());
    const First first = GetParam();
    const Elsewhere other = Meet(
        first, [] { return schedule::CarryOverOpenDues(); },
        [] {
            QObject context;   // the click goes with the carry-over
            ClickInModal(context, "TRAPA", "command1");
            shell::DispatchMenuKey("sv2");
        });

    const Message done{"Operazione già effettuata", 48, "Errore"};
    if (first == First::Elsewhere) {
        EXPECT_TRUE(other.done);
        EXPECT_EQ(other.told, std::vector<std::string>{});
        EXPECT_EQ(messages.messages(), std::vector<Message>{done});
    } else {
        EXPECT_FALSE(other.done);
        EXPECT_EQ(other.told, std::vector<std::string>{done.text});
        EXPECT_EQ(messages.messages(), std::vector<Message>{});
    }
    // Every open due of 2023 once, under the numbers that follow the counters; the year marked.
    std::multiset<std::string> customerDues, supplierDues;
    for (const auto &due : Stored<core::CustomerDueDate>("sd")) customerDues.insert(due.DocumentNumber);
    for (const auto &due : Stored<core::SupplierDueDate>("sf")) supplierDues.insert(due.DocumentNumber);
    EXPECT_EQ(customerDues.size(), static_cast<std::size_t>(kOpenCustomerDues));
    EXPECT_EQ(std::set<std::string>(customerDues.begin(), customerDues.end()).size(), customerDues.size());
    EXPECT_EQ(supplierDues.size(), static_cast<std::size_t>(kOpenSupplierDues));
    EXPECT_EQ(std::set<std::string>(supplierDues.begin(), supplierDues.end()).size(), supplierDues.size());
    EXPECT_EQ(Counter("scaclird"), kOpenCustomerDues);
    EXPECT_EQ(Counter("scafornrd"), kOpenSupplierDues);
    const auto control = testsupport::StoredRecord<core::CompanyYearRecord>("ct", "1");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->DuesCarried, "n");
}

INSTANTIATE_TEST_SUITE_P(BothOrders, CarryOverMeetsItself, ::testing::Values(First::Here, First::Elsewhere), NameOf);

}  // namespace
