// The check after every test (leftovers.h) on tests that leave something behind on purpose: each such
// test fails with words naming what it left, and the test after it starts clean. What a test may leave
// without failing (a single shot whose context went, a form registered) is put back all the same.
// The binary runs whole, in this order; its entry checks each test's outcome against the table below.
#include "leftovers.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/moment.h"
#include "isam/vmx.h"
#include "qt_leftovers.h"
#include "shell/application.h"
#include "shell/forms.h"
#include "support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

bool g_called = false;  // a callback a test left behind was made

bool NoWindowShown() {
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible()) return false;
    return true;
}

TEST(LeftBehind, AMessageAnswerer) {
    core::SetMessageAnswerer([](const std::string &, int, const std::string &) { return 1; });
}
TEST(LeftBehind, AnArchiveHandle) {
    static testsupport::TempDir dir;  // outlives the test: the handle stays open on it
    std::int32_t handle = 0;
    ASSERT_EQ(isam::VmxCreate(dir.file("orfano"), 4, 0, 0, 0, "$"), 0);
    ASSERT_EQ(isam::VmxOpen(dir.file("orfano"), 0, 0, handle), 0);
}
TEST(LeftBehind, AMoment) { ASSERT_EQ(isam::VmxBeginMoment(), 0); }
TEST(LeftBehind, TheProgramState) { core::State().TodayDate = "01/01/2020"; }
TEST(LeftBehind, ARunningTimer) {
    auto *timer = new QTimer;
    timer->setObjectName("orologio");
    timer->start(60000);
}
TEST(LeftBehind, ASingleShotWithoutContext) {
    QTimer::singleShot(50, [] { g_called = true; });
}
TEST(LeftBehind, AZeroSingleShotWithoutContext) {
    QTimer::singleShot(0, [] { g_called = true; });
}
TEST(LeftBehind, AShownWindow) {
    auto *window = new QWidget;
    window->setObjectName("dimenticata");
    window->show();
}
// Nothing fails: the single shot's context goes with the test, and registering a form is what the
// windows' tests do.
TEST(LeftBehind, NothingWithASingleShotWhoseContextWent) {
    QObject context;
    QTimer::singleShot(50, &context, [] { g_called = true; });
}
TEST(LeftBehind, NothingWithAFormRegistered) {
    shell::RegisterForm("PROVA", [] { return static_cast<shell::Form *>(nullptr); });
}

TEST(StartsClean, AfterAll) {
    QTest::qWait(100);  // longer than the single shots left behind
    EXPECT_FALSE(g_called);
    EXPECT_FALSE(core::CurrentMessageAnswerer());
    EXPECT_TRUE(isam::VmxOpenFiles().empty());
    EXPECT_FALSE(isam::VmxMomentUnderWay());
    EXPECT_EQ(core::State().TodayDate, "");
    EXPECT_TRUE(NoWindowShown());
    EXPECT_FALSE(shell::IsFormRegistered("PROVA"));
}

// Each test, and the words its failure must hold (nullptr: it passes).
struct Outcome {
    const char *test;
    const char *words;
};
const Outcome kOutcomes[] = {
    {"AMessageAnswerer", "core::SetMessageAnswerer still replaced"},
    {"AnArchiveHandle", "archive orfano.ISD still open (1 handle not closed)"},
    {"AMoment", "reads of one moment still under way"},
    {"TheProgramState", "core::State() not reset: TodayDate"},
    {"ARunningTimer", "timer still running: QTimer \"orologio\" every 60000 ms"},
    {"ASingleShotWithoutContext", "QTimer::singleShot of 50 ms not fired yet"},
    {"AZeroSingleShotWithoutContext", "1 QTimer::singleShot(0, …) without a context object not made yet"},
    {"AShownWindow", "window still shown: QWidget \"dimenticata\""},
    {"NothingWithASingleShotWhoseContextWent", nullptr},
    {"NothingWithAFormRegistered", nullptr},
    {"AfterAll", nullptr},
};

// The outcome of the test as the table wants it; else what was wrong, said on stderr.
bool AsExpected(const ::testing::TestInfo &test) {
    for (const Outcome &outcome : kOutcomes) {
        if (outcome.test != std::string(test.name())) continue;
        const ::testing::TestResult &result = *test.result();
        std::string said;
        for (int i = 0; i < result.total_part_count(); ++i) said += result.GetTestPartResult(i).message();
        const bool right =
            outcome.words ? result.Failed() && said.find(outcome.words) != std::string::npos : result.Passed();
        if (!right)
            std::fprintf(stderr, "%s: expected %s%s, got:\n%s\n", test.name(),
                         outcome.words ? "a failure saying " : "a pass", outcome.words ? outcome.words : "",
                         said.c_str());
        return right;
    }
    std::fprintf(stderr, "%s: not in the table\n", test.name());
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::AddQtLeftoverProbes();
    testsupport::InstallLeftoverCheck();
    (void)!RUN_ALL_TESTS();   // the outcomes are judged below, the failures on purpose among them
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    bool right = run.total_test_count() == static_cast<int>(std::size(kOutcomes));
    for (int i = 0; i < run.total_test_suite_count(); ++i)
        for (int j = 0; j < run.GetTestSuite(i)->total_test_count(); ++j)
            right = AsExpected(*run.GetTestSuite(i)->GetTestInfo(j)) && right;
    std::printf(right ? "The check named what each test left behind, and the next test started clean.\n"
                      : "The check did not do what it should (see above).\n");
    return right ? 0 : 1;
}
