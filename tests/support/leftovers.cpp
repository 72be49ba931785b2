/*
 * Fails a test that leaves something changed in the process, then puts that back before the next
 * test runs. Probes, each a pair of functions that find and reset, sit in one list; a listener
 * asks them as each test ends. The finding of all probes comes first, then the resets in the same
 * order, with messages answered quietly meanwhile, and only then the failure is written. The three
 * probes built here take their starting values when they are made, so they have to be made before
 * the first test changes anything.
 */
#include "leftovers.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/record.h"
#include "core/state.h"
#include "isam/faults.h"
#include "isam/moment.h"
#include "isam/refusals.h"
#include "isam/vmx.h"
#include "platform/seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace testsupport {

namespace {

// The list lives inside the function so that it is built at its first use; a probe can be added
// whatever the order in which the binary's static objects are built.
std::vector<LeftoverProbe> &Probes() {
    static std::vector<LeftoverProbe> probes;
    return probes;
}

// While it lives every message is recorded and answered as the scripted answerer answers by default (OK,
// or NO to a question): the check's cleaning closes windows, which may ask. The answerer before it comes
// back unless the cleaning put back another meanwhile.
class QuietMessages {
public:
    // The initializer list saves the answerer in place before the body replaces it; told_ is built
    // by then too, so the pointer given to the recorder is good from the first message on.
    QuietMessages() : before_(core::CurrentMessageAnswerer()) { core::SetMessageAnswerer(Recorder{&told_}); }
    ~QuietMessages() {
        // Two std::function objects cannot be compared, so the type of the one installed tells
        // whether the recorder is still there. If a reset installed another answerer meanwhile,
        // putting before_ back would undo that reset.
        if (core::CurrentMessageAnswerer().target_type() == typeid(Recorder)) core::SetMessageAnswerer(before_);
    }
    // A copy would restore the answerer a second time, and the installed recorder would still
    // write into the first object's list.
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;
    const std::vector<std::string> &told() const { return told_; }

private:
    // A named type and not a lambda, so that the destructor can recognize it by typeid. It holds a
    // bare pointer to the owner's list, so it must not stay installed after the owner is gone.
    struct Recorder {
        std::vector<std::string> *told;
        int operator()(const std::string &text, int style, const std::string &) const {
            told->push_back(text);
            return core::IsYesNoStyle(style) ? core::kResultNo : core::kResultOk;
        }
    };
    core::MessageAnswerer before_;
    std::vector<std::string> told_;
};

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text comes back;
// "/tmp/x/orfano.ISD" gives "orfano.ISD".
std::string FileName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// ---------------------------------------------------------------------------------------------------
// The seams and what the program keeps outside its state (platform/seams.h)

LeftoverProbe SeamsProbe() {
    // Has to come before the first test: what is remembered here is what a later change is judged
    // against and put back to.
    platform::RememberProgramWide();
    return {[] {
                std::vector<std::string> left;
                for (const platform::ProgramWide *piece : platform::ProgramWidePieces()) {
                    // Only seams are named and so fail the test. A changed piece of another kind
                    // is passed over here, yet the reset below restores it as well.
                    if (piece->kind() != platform::ProgramWide::Kind::Seam || !piece->Changed()) continue;
                    const std::string line = piece->name() + " still replaced";
                    // Pieces may share a name; the name is told once, and the lines keep the order
                    // of the pieces.
                    if (std::find(left.begin(), left.end(), line) == left.end()) left.push_back(line);
                }
                return left;
            },
            [] {
                for (platform::ProgramWide *piece : platform::ProgramWidePieces())
                    if (piece->Changed()) piece->Restore();
            }};
}

// ---------------------------------------------------------------------------------------------------
// The archive library

std::type_index Identity(const std::function<bool()> &function) {
    // Stands in for comparing two callbacks, which std::function does not allow: the type of the
    // callable held, or void for an empty one. Callbacks of one type count as the same, whatever
    // they capture.
    return function ? std::type_index(function.target_type()) : std::type_index(typeid(void));
}

LeftoverProbe ArchivesProbe() {
    // Both settings are read once, when the probe is made, and captured by value in the two
    // functions, so they stay the binary's starting values whatever a test sets later.
    const std::function<bool()> waits = isam::VmxWaitCallback();
    const int busyTimeout = isam::VmxBusyTimeout();
    return {[waits, busyTimeout] {
                std::vector<std::string> left;
                std::map<std::string, int> open;
                // Handles are counted by bare file name: two open on orfano.ISD make one line,
                // "archive orfano.ISD still open (2 handles not closed)". Files of the same name
                // in different folders are counted together.
                for (const std::string &file : isam::VmxOpenFiles()) ++open[FileName(file)];
                for (const auto &[file, handles] : open)
                    left.push_back("archive " + file + " still open (" + std::to_string(handles) +
                                   (handles == 1 ? " handle" : " handles") + " not closed)");
                if (isam::VmxPostingDepth() > 0)
                    left.push_back(
                        "a posting of the archive library still under way (isam::VmxBeginPosting "
                        "without its isam::VmxEndPosting)");
                if (isam::VmxMomentUnderWay())
                    left.push_back("reads of one moment still under way (isam::VmxBeginMoment without its "
                                   "isam::VmxEndMoment)");
                if (Identity(isam::VmxWaitCallback()) != Identity(waits))
                    left.push_back("isam::VmxSetWaitCallback still replaced");
                if (isam::VmxBusyTimeout() != busyTimeout)
                    left.push_back("isam::VmxSetBusyTimeout still " + std::to_string(isam::VmxBusyTimeout()) +
                                   " ms (the binary started with " + std::to_string(busyTimeout) + " ms)");
                if (isam::VmxWaitsGivenUp())
                    left.push_back(
                        "the archive library's waits still given up (isam::VmxGiveUpWaits, "
                        "isam::VmxGiveUpWaitsAfter: the program's end)");
                return left;
            },
            [waits, busyTimeout] {
                // These calls run after every test, also when nothing was found, so none of them
                // may depend on something having been left.
                isam::VmxEndMoment();
                isam::VmxGiveUpWaits(false);
                isam::VmxSetBusyTimeout(busyTimeout);
                isam::VmxSetWaitCallback(waits);
                // The finding above does not look at this setting, so a test that leaves it
                // changed does not fail for it; it is simply set to 0, 0, before the closing
                // below.
                isam::faults::FailAt(0, 0);
                // Also the idle connections and the postings' connection, which outlive the handles.
                isam::VmxCloseAll();
            }};
}

// ---------------------------------------------------------------------------------------------------
// The program state (core/state.h)

template <class T, class = void>
struct IsRecord : std::false_type {};
// Chosen when T has a static Fields() that can be called without arguments; for other types the
// expression is ill-formed and the general template above, false, is taken.
template <class T>
struct IsRecord<T, std::void_t<decltype(T::Fields())>> : std::true_type {};

template <class T>
bool Same(const T &a, const T &b) {
    // The branch not taken is discarded at compile time, so a record type needs no operator== and
    // a plain value needs no ToRecord. Records are equal when their converted forms are.
    if constexpr (IsRecord<T>::value) return core::ToRecord(a) == core::ToRecord(b);
    else return a == b;
}

// Being no template, this overload wins over the one above for lists of held messages, which are
// compared member by member. As both ends are given to std::equal, lists of different length are
// unequal and neither is read past its end.
bool Same(const std::vector<core::HeldMessage> &a, const std::vector<core::HeldMessage> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const core::HeldMessage &x, const core::HeldMessage &y) {
                          return x.text == y.text && x.style == y.style && x.title == y.title;
                      });
}

using StateField = std::pair<const char *, bool (*)(const core::ProgramState &, const core::ProgramState &)>;
// Makes a table entry from a member's name: STATE_FIELD(TodayDate) gives the text "TodayDate",
// used in the failure, and a function comparing a.TodayDate with b.TodayDate. The lambda captures
// nothing, so it converts to the plain function pointer that StateField holds.
#define STATE_FIELD(name)                                                                                    \
    StateField {                                                                                             \
#name, [](const core::ProgramState &a, const core::ProgramState &b) { return Same(a.name, b.name); } \
    }

// Every value of the program state but the counter locks (told on their own) and the status hint's sink
// (a seam): a value added to ProgramState is added here too.
const StateField kStateFields[] = {
    STATE_FIELD(DataPath),
    STATE_FIELD(ProgramPath),
    STATE_FIELD(CompanyCode),
    STATE_FIELD(AccountingYear),
    STATE_FIELD(YearStartDate),
    STATE_FIELD(YearDateMask),
    STATE_FIELD(TodayDate),
    STATE_FIELD(UserName),
    STATE_FIELD(OsName),
    STATE_FIELD(CurrencyMode),
    STATE_FIELD(MonthNames),
    STATE_FIELD(PrinterFontName),
    STATE_FIELD(PrinterFontSize),
    STATE_FIELD(PrintLinesPerPage),
    STATE_FIELD(PrintMarginLeft),
    STATE_FIELD(PrintMarginTop),
    STATE_FIELD(LookupText1),
    STATE_FIELD(LookupText2),
    STATE_FIELD(SelectedPartyName),
    STATE_FIELD(PartySearchKind),
    STATE_FIELD(ChosenFolder),
    STATE_FIELD(AccountKey),
    STATE_FIELD(AccountVatTotal),
    STATE_FIELD(ProtocolSeriesKey),
    STATE_FIELD(LastProtocol),
    STATE_FIELD(ProposedProtocol),
    STATE_FIELD(DocImageFlag),
    STATE_FIELD(DocImageNumber),
    STATE_FIELD(RegisterDocImage),
    STATE_FIELD(NotesPopupSource),
    STATE_FIELD(LastNotecard),
    STATE_FIELD(PasswordAccepted),
    STATE_FIELD(MsgText),
    STATE_FIELD(MsgStyle),
    STATE_FIELD(MsgTitle),
    STATE_FIELD(MsgResult),
    STATE_FIELD(ArchiveStatus),
    STATE_FIELD(LastArchiveErrorLine),
    STATE_FIELD(ResidualPartyKind),
    STATE_FIELD(ResidualParty),
    STATE_FIELD(ResidualDocNumber),
    STATE_FIELD(ResidualDocDate),
    STATE_FIELD(ResidualAmount),
    STATE_FIELD(ResidualDueDate),
    STATE_FIELD(LoopIndex),
    STATE_FIELD(AttemptCounter),
    STATE_FIELD(EntryCounter),
    STATE_FIELD(ScratchText),
    STATE_FIELD(ScheduleKeyText),
    STATE_FIELD(hCompanies),
    STATE_FIELD(hVatCodes),
    STATE_FIELD(hParam),
    STATE_FIELD(hNotesParam),
    STATE_FIELD(hPaymentTerms),
    STATE_FIELD(hAgenda),
    STATE_FIELD(hNotes),
    STATE_FIELD(hAssets),
    STATE_FIELD(hNx),
    STATE_FIELD(hCt),
    STATE_FIELD(hChartOfAccounts),
    STATE_FIELD(hProgressivi),
    STATE_FIELD(hSalesVat),
    STATE_FIELD(hPurchaseVat),
    STATE_FIELD(hCorrispettiviVat),
    STATE_FIELD(hRegistrations),
    STATE_FIELD(hVatBalances),
    STATE_FIELD(hCustomerSchedule),
    STATE_FIELD(hSupplierSchedule),
    STATE_FIELD(hBankAccounts),
    STATE_FIELD(hCashMovements),
    STATE_FIELD(hWithholding),
    STATE_FIELD(hBudget),
    STATE_FIELD(CompanyRec),
    STATE_FIELD(CompanyRecW),
    STATE_FIELD(VatCodeRec),
    STATE_FIELD(VatCodeRecW),
    STATE_FIELD(ParamRec),
    STATE_FIELD(ParamRecW),
    STATE_FIELD(NotesParamRec),
    STATE_FIELD(NotesParamRecW),
    STATE_FIELD(PaymentTermsRec),
    STATE_FIELD(PaymentTermsRecW),
    STATE_FIELD(AgendaRec),
    STATE_FIELD(AgendaRecW),
    STATE_FIELD(NoteRec),
    STATE_FIELD(NoteRecW),
    STATE_FIELD(AssetRec),
    STATE_FIELD(AssetRecW),
    STATE_FIELD(EntryDefaultsRec),
    STATE_FIELD(EntryDefaultsRecW),
    STATE_FIELD(CompanyYearRec),
    STATE_FIELD(CompanyYearRecW),
    STATE_FIELD(AccountRec),
    STATE_FIELD(AccountRecW),
    STATE_FIELD(ProgressiviRec),
    STATE_FIELD(ProgressiviRecW),
    STATE_FIELD(SalesVatRec),
    STATE_FIELD(SalesVatRecW),
    STATE_FIELD(PurchaseVatRec),
    STATE_FIELD(PurchaseVatRecW),
    STATE_FIELD(ReceiptsVatRec),
    STATE_FIELD(ReceiptsVatRecW),
    STATE_FIELD(RegistrationRec),
    STATE_FIELD(RegistrationRecW),
    STATE_FIELD(VatBalanceRec),
    STATE_FIELD(VatBalanceRecW),
    STATE_FIELD(CustomerDueRec),
    STATE_FIELD(CustomerDueRecW),
    STATE_FIELD(SupplierDueRec),
    STATE_FIELD(SupplierDueRecW),
    STATE_FIELD(BankAccountRec),
    STATE_FIELD(BankAccountRecW),
    STATE_FIELD(CashMovementRec),
    STATE_FIELD(CashMovementRecW),
    STATE_FIELD(WithholdingRec),
    STATE_FIELD(WithholdingRecW),
    STATE_FIELD(BudgetRec),
    STATE_FIELD(BudgetRecW),
    STATE_FIELD(IndexKeyOut),
    STATE_FIELD(PrimaryKeyOut),
};
#undef STATE_FIELD

// The copy of the state is held by a shared pointer because both functions of the probe need it,
// and copying them then does not copy the whole state.
LeftoverProbe StateProbe() {
    // What the binary started from (nothing of it is set before the first test).
    auto start = std::make_shared<core::ProgramState>(core::State());
    return {[start] {
                std::vector<std::string> left;
                const core::ProgramState &s = core::State();
                for (const auto &[key, times] : s.CounterLocks) {
                    const std::string &name = key.second;
                    // The lock's name is the second half of the map's key, and the mapped value is
                    // how often it is held. The posting's own lock is kept in the same map but
                    // gets words of its own, as a test ends it through core::Posting and not
                    // through core::UnlockCounter.
                    left.push_back(name == core::kPostingLock
                                       ? std::string("the posting's turn still held (a core::Posting not ended)")
                                       : "counter lock \"" + name + "\" still held (" + std::to_string(times) +
                                             (times == 1 ? " time" : " times") +
                                             ", core::LockCounter without its "
                                             "core::UnlockCounter)");
                }
                // The depth is told only when no lock is listed, so that a lock left held does not
                // give a second line for the same cause.
                if (s.CounterLocks.empty() && s.CounterLockDepth != start->CounterLockDepth)
                    left.push_back("core::State().CounterLockDepth still " + std::to_string(s.CounterLockDepth));
                if (!s.PutOffUnlocks.empty())
                    left.push_back(std::to_string(s.PutOffUnlocks.size()) +
                                   " counter unlocks still put off until a posting's end");
                if (!Same(s.HeldMessages, start->HeldMessages))
                    left.push_back(std::to_string(s.HeldMessages.size()) +
                                   " messages still held back by a counter lock, never shown");
                // The sink is a function and cannot be compared, so only set against not set is
                // looked at; one sink exchanged for another does not show here.
                if (static_cast<bool>(s.StatusHintSink) != static_cast<bool>(start->StatusHintSink))
                    left.push_back("core::State().StatusHintSink still set");
                if (core::OperationUnderWay())
                    left.push_back("an operation still under way (a core::Operation not ended)");
                std::string fields;
                // The names of the differing values are joined into one line, as "TodayDate,
                // MsgText", so a test that skipped the reset gets one entry and not one for each
                // value.
                for (const auto &[name, same] : kStateFields)
                    if (!same(s, *start)) fields += std::string(fields.empty() ? "" : ", ") + name;
                if (!fields.empty())
                    left.push_back("core::State() not reset: " + fields +
                                   " (reset it at the end, as testsupport::ProgramFixture does with "
                                   "core::ResetState())");
                return left;
            },
            [start] { core::State() = *start; }};
}

class LeftoverCheck : public ::testing::EmptyTestEventListener {
    // GoogleTest calls this after the fixture's TearDown and destructor, so what those put back is
    // not reported. End events reach the listeners last added first, so the failure added here is
    // already counted when the default printer writes the test's result.
    void OnTestEnd(const ::testing::TestInfo &test) override {
        std::vector<std::string> left;
        // All probes are asked before any reset, since resetting one thing can change another that
        // a later probe would have named. It also comes before the quiet answerer goes in, which
        // would otherwise be found as a replaced one.
        for (const LeftoverProbe &probe : Probes())
            for (std::string &line : probe.find()) left.push_back(std::move(line));
        std::vector<std::string> told;
        {
            const QuietMessages quiet;
            // The resets run whether or not anything was found, which is why the return for an
            // empty list comes only after them.
            for (const LeftoverProbe &probe : Probes()) probe.reset();
            // Copied out here because the list goes with the quiet object at the end of the block.
            told = quiet.told();
        }
        if (left.empty()) return;
        std::ostringstream what;
        what << "Left behind by this test, for the next test to start from when the binary runs whole or "
                "shuffled (--gtest_shuffle):";
        for (const std::string &line : left) what << "\n  - " << line;
        if (!told.empty()) {
            what << "\nClosing what was left told:";
            for (const std::string &text : told) what << "\n  \"" << text << '"';
        }
        what << "\nA test puts back what it changes (in TearDown, or with a guard object); the check has put it "
                "back for the next test.";
        // The failure is given the place of the test's own definition, so the report leads to the
        // test that left something and not to this listener.
        ADD_FAILURE_AT(test.file(), test.line()) << what.str();
    }
};

}  // namespace

// The list is read anew at each test's end, and its order is the order of the resets: a probe
// added before InstallLeftoverCheck is reset before the three added there.
void AddLeftoverProbe(LeftoverProbe probe) { Probes().push_back(std::move(probe)); }

// Each call below reads the present values as it builds its probe. A second call would add the
// probes and the listener again, and each thing left would be told more than once.
void InstallLeftoverCheck() {
    AddLeftoverProbe(SeamsProbe());
    AddLeftoverProbe(ArchivesProbe());
    // The state goes last because its reset assigns the whole object, which also wipes out
    // whatever the resets before it wrote there.
    AddLeftoverProbe(StateProbe());
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverCheck);
}

}  // namespace testsupport
