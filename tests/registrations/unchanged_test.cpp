// A posting writes only what changed: entry defaults remembered again with the same values leave their
// archive's file as it was, and an archive replaced between two postings is written as it is now.
#include "books_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class WrittenOnlyWhenChanged : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        CreateArchives({"nx"});
    }

    // The file of the entry defaults (named in lower case by the library).
    static fs::path DefaultsFile() {
        const fs::path base = core::ArchivePath("nx");
        for (const auto &entry : fs::directory_iterator(base.parent_path())) {
            std::string name = entry.path().filename();
            for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "abnx.isd") return entry.path();
        }
        ADD_FAILURE() << "no file of nx beside " << base;
        return {};
    }

    struct FileState {
        std::string bytes;
        fs::file_time_type written;
        bool operator==(const FileState &) const = default;
    };
    static FileState StateOf(const fs::path &file) {
        std::ifstream in(file, std::ios::binary);
        return {std::string(std::istreambuf_iterator<char>(in), {}), fs::last_write_time(file)};
    }

    registrations::SalesDocument Numbered(const std::string &number, const std::string &account = "RICAVI VENDITE") {
        auto doc = Invoice("ROSSINI SRL", account);
        doc.number = number;
        return doc;
    }
};

TEST_F(WrittenOnlyWhenChanged, DefaultsRememberedAgainUnchangedLeaveTheirArchiveUntouched) {
    PostEntry(Numbered("12"));
    ASSERT_EQ(Defaults("FV00052")->LastAccount, "00053");
    const fs::path file = DefaultsFile();
    const FileState before = StateOf(file);

    PostEntry(Numbered("13"));
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_TRUE(StateOf(file) == before) << "the defaults' archive was written again with the same values";

    // Other values are written.
    PostEntry(Numbered("14", "ROSSO VENEZIANO"));
    EXPECT_FALSE(StateOf(file) == before);
    EXPECT_EQ(Defaults("FV00052")->LastAccount, "00054");
}

TEST_F(WrittenOnlyWhenChanged, ADefaultsArchiveReplacedBetweenPostingsIsWrittenAsItIsNow) {
    PostEntry(Numbered("12"));
    const fs::path file = DefaultsFile();
    // Another program puts an empty archive of the same layout in its place.
    const fs::path aside = file.parent_path() / "aside";
    fs::create_directory(aside);
    ASSERT_EQ(core::ArchiveCreate((aside / "abnx").string(), *core::FindArchive("nx")), 0);
    fs::rename(aside / "abnx.ISD", file);
    ASSERT_FALSE(Defaults("FV00052"));

    PostEntry(Numbered("13"));
    ASSERT_TRUE(Defaults("FV00052"));
    EXPECT_EQ(Defaults("FV00052")->LastAccount, "00053");
}

}  // namespace
