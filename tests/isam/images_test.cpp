// Images of archives, the copy of an archive, the check of a database file and the exclusive hold of
// several archive sets.
#include "archive_fixture.h"

#include <fstream>
#include <sstream>

namespace isam_test {
namespace {

using isam::kInUse;
using isam::kNotAnArchive;
using isam::kOk;

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ImagesTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char *name : {"one", "two"}) {
            Create(name, 4, "$,x4$");
            std::int32_t h = Open(name);
            for (const char *pk : {"1", "2"}) ASSERT_EQ(isam::VmxPut(h, pk, Record{Text(pk), Text(name)}, 0), kOk);
            ASSERT_EQ(Close(h), kOk);
        }
    }
};

TEST_F(ImagesTest, AnImageIsASoundArchiveWithTheSameRecords) {
    std::vector<std::string> images;
    ASSERT_EQ(isam::VmxImages({Path("one"), Path("TWO")}, images), kOk);
    ASSERT_EQ(images.size(), 2u);
    std::ofstream(Isd("copy"), std::ios::binary) << images[1];
    std::ofstream(Path("copy") + ".ISF");
    EXPECT_EQ(isam::VmxCheckFile(Isd("copy")), kOk);
    std::int32_t h = Open("copy");
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "1").record, (Record{Text("1"), Text("two")}));
    ASSERT_EQ(Close(h), kOk);

    EXPECT_EQ(isam::VmxImages({Path("one"), Path("missing")}, images), isam::kFileNotFound);
    EXPECT_TRUE(images.empty());
}

TEST_F(ImagesTest, TheCheckRefusesWhatIsNoArchiveOfOurs) {
    std::ofstream(Path("junk.ISD"), std::ios::binary) << std::string(4096, 'q');
    EXPECT_EQ(isam::VmxCheckFile(Path("junk.ISD")), kNotAnArchive);
    EXPECT_EQ(isam::VmxCheckFile(Path("none.ISD")), isam::kFileNotFound);
    EXPECT_EQ(isam::VmxCheckFile(Isd("one")), kOk);
}

TEST_F(ImagesTest, ACopyReplacesAnOlderCopyAndKeepsTheDescription) {
    ASSERT_EQ(isam::VmxCopy(Path("one"), Path("saved")), kOk);
    ASSERT_EQ(isam::VmxCopy(Path("two"), Path("saved")), kOk);
    std::int32_t h = Open("saved");
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "2").record, (Record{Text("2"), Text("two")}));
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(Bytes(Path("saved.ISM")), Bytes(Path("two.ISM")));
}

TEST_F(ImagesTest, AHoldKeepsEveryOtherProcessOutUntilReleased) {
    std::int32_t own = Open("one");
    std::int32_t hold = 0;
    EXPECT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two")}, hold), kInUse);   // a handle of ours
    ASSERT_EQ(Close(own), kOk);
    ASSERT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two"), Path("absent")}, hold), kOk);

    const std::string path = Path("two");
    ChildProcess child([path](const Channel &ch) {
        isam::VmxSetBusyTimeout(200);
        std::int32_t h = -1;
        ch.Send(isam::VmxOpen(path, 0, 0, h));
        if (ch.Receive() != 'o') return;
        ch.Send(isam::VmxOpen(path, 0, 0, h));
        ch.Receive();
    });
    EXPECT_EQ(child.Receive(), kInUse);
    ASSERT_EQ(isam::VmxReleaseExclusive(hold), kOk);
    child.Send('o');
    EXPECT_EQ(child.Receive(), kOk);

    // Another process holding it open: no hold.
    EXPECT_EQ(isam::VmxHoldExclusive({Path("one"), Path("two")}, hold), kInUse);
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);
    EXPECT_EQ(isam::VmxReleaseExclusive(hold + 100), isam::kBadHandle);
}

}  // namespace
}  // namespace isam_test
