// The company registry: its slots, the slot search and the stored form of passwords.
#include "core/counters.h"
#include "core/message.h"
#include "core/status.h"
#include "damage.h"
#include "fixture.h"
#include "open_elsewhere.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace {

using companytest::RegistryTest;

TEST(SlotKeys, AreThe380KeysInTheRegistrysOrder) {
    const auto &keys = company::SlotKeys();
    ASSERT_EQ(keys.size(), 380u);
    EXPECT_EQ(keys.front(), "AB");
    EXPECT_EQ(keys[1], "AC");
    EXPECT_EQ(keys[19], "AZ");
    EXPECT_EQ(keys[20], "BB");
    EXPECT_EQ(keys[99], "EZ");
    EXPECT_EQ(keys.back(), "ZZ");
    for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LT(keys[i - 1], keys[i]);
    for (const auto &key : keys)
        for (char letter : {'J', 'K', 'W', 'X', 'Y'}) EXPECT_EQ(key.find(letter), std::string::npos) << key;
}

TEST_F(RegistryTest, TheSlotSearchPrefersANeverUsedSlotToAFreedOne) {
    // "AB" to "AG" taken, then "AD" freed: the next company takes "AH".
    for (const char *code : {"AD", "AE", "AF", "AG"}) SetSlot(code, std::string("Ditta ") + code, 1, 1);
    SetSlot("AD", "", 1, 0);
    EXPECT_EQ(company::FindFreeSlot(), "AH");

    // With no never-used slot left, the first freed one in key order.
    for (const auto &code : company::SlotKeys())
        if (code > "AG") SetSlot(code, "Ditta " + code, 1, 1);
    SetSlot("CB", "", 1, 0);
    SetSlot("BZ", "", 1, 0);
    EXPECT_EQ(company::FindFreeSlot(), "AD");
    SetSlot("AD", "Ditta AD", 1, 1);
    EXPECT_EQ(company::FindFreeSlot(), "BZ");
    // The current company's record is not touched by the search.
    EXPECT_TRUE(core::State().CompanyRec.Name.empty());
}

TEST_F(RegistryTest, TakingASlotWritesTheCompanyAndEveryFullRegistryYieldsNoCode) {
    core::CompanyRecord data;
    data.Name = "Nuova Srl";
    data.Address = "Via Roma 1";
    data.City = "Milano";
    data.VatNumber = "01234567890";
    data.Password = "left over";
    SetSlot("AD", "", 1, 0, "xyz###");  // a freed slot that once had a password
    for (const auto &code : company::SlotKeys())
        if (code > "AD") SetSlot(code, "Ditta " + code, 1, 1);
    ASSERT_EQ(company::TakeSlot(data).code, "AD");
    const core::CompanyRecord taken = Slot("AD");
    EXPECT_EQ(taken.Name, "Nuova Srl");
    EXPECT_EQ(taken.Address, "Via Roma 1");
    EXPECT_EQ(taken.City, "Milano");
    EXPECT_EQ(taken.VatNumber, "01234567890");
    EXPECT_EQ(taken.SlotUsed, 1);
    EXPECT_EQ(taken.SlotTaken, 1);
    EXPECT_EQ(taken.Password, "");

    // Every slot carries a name: no code, and nothing is written.
    const auto before = companytest::Snapshot(dir.path());
    EXPECT_EQ(company::FindFreeSlot(), "");
    EXPECT_EQ(company::TakeSlot(data).code, "");
    EXPECT_TRUE(companytest::Snapshot(dir.path()) == before);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(RegistryTest, ASlotWhoseWriteFailsIsNotHeld) {
    for (const auto &code : company::SlotKeys())
        if (code > "AD") SetSlot(code, "Ditta " + code, 1, 1);
    testsupport::RefuseWrite(core::ArchivePath("dataz"), "AD");
    core::CompanyRecord data;
    data.Name = "Nuova Srl";
    const company::TakenSlot slot = company::TakeSlot(data);
    EXPECT_EQ(slot.code, "AD");
    EXPECT_FALSE(slot.written);
    EXPECT_FALSE(messages.messages().empty());
    EXPECT_EQ(Slot("AD").Name, "");
}

// A slot that another workstation holds locked is waited for, through the lock-wait hook that keeps the
// windows painted, and taken once it is released.
TEST_F(RegistryTest, ASlotLockedElsewhereIsWaitedForThroughTheLockWaitHook) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const std::string dataz = dir.file("dataz");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other workstation: locks "AD", says so, and releases it when told (or after three seconds).
        std::int32_t h = 0;
        if (isam::VmxOpen(dataz, 0, 3, h) != 0 || isam::VmxLock(h, "AD") != 0) ::_exit(2);
        if (::write(fromChild[1], "L", 1) != 1) ::_exit(3);
        pollfd p{toChild[0], POLLIN, 0};
        ::poll(&p, 1, 3000);
        isam::VmxUnlock(h, "AD");
        ::_exit(0);
    }
    char locked = 0;
    pollfd p{fromChild[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    ASSERT_EQ(::read(fromChild[0], &locked, 1), 1);

    int turns = 0;
    core::SetLockWaitHook([&](std::string_view) {
        if (++turns == 3) {
            EXPECT_EQ(::write(toChild[1], "U", 1), 1);
        }
        return true;
    });
    core::CompanyRecord data;
    data.Name = "Nuova Srl";
    EXPECT_EQ(company::TakeSlot(data).code, "AD");
    core::SetLockWaitHook(nullptr);
    EXPECT_GE(turns, 3);
    EXPECT_EQ(Slot("AD").Name, "Nuova Srl");

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

// What a deleted company leaves under its code (budgets, entry defaults, an assets archive of no year,
// a backup date, an error log) is no books: the search does not pass over the code, and the slot taken is
// cleared of it but for the error log. A code with a year record `ct` of any year is books: passed over,
// offered only for that year, and never touched.
class LeftoversOfACode : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        for (const auto &[base, archive] : std::vector<std::pair<std::string, const char *>>{
                 {"2026ADbp", "bp"}, {"2027ADbp", "bp"}, {"ADnx", "nx"}, {"ADBA", "ba"},
                 {"2025AEct", "ct"}, {"2026AEbp", "bp"}, {"AEnx", "nx"}}) {
            ASSERT_EQ(core::ArchiveCreate(dir.file(base), *core::FindArchive(archive)), 0) << base;
        }
        for (const char *code : {"AD", "AE"}) {
            ASSERT_TRUE(core::WriteOneLine(dir.file(std::string("2026") + code + "BK.DAT"), "01/02/2026"));
            ASSERT_TRUE(core::WriteOneLine(dir.file(std::string("2026") + code + "--.isx"), "log"));
        }
        before = companytest::Snapshot(dir.path());
    }
    // The files of the data folder under `code`, with their contents.
    std::map<std::string, std::string> FilesOf(const std::string &code, const std::map<std::string, std::string> &all) {
        std::map<std::string, std::string> files;
        for (const auto &[path, content] : all) {
            const std::string name = std::filesystem::path(path).filename().string();
            if (name.substr(4, 2) == code || name.substr(0, 2) == code) files[name] = content;
        }
        return files;
    }
    static company::TakenSlot Take(const std::string &name) {
        core::CompanyRecord data;
        data.Name = name;
        return company::TakeSlot(data);
    }
    std::map<std::string, std::string> before;
};

TEST_F(LeftoversOfACode, AreNoBooksAndGoBeforeTheirCodeIsTaken) {
    EXPECT_TRUE(company::CodesWithBooks(dir.path()) == (std::map<std::string, std::set<std::string>>{{"AE", {"2025"}}}));
    EXPECT_TRUE(company::UnlistedBooks("2026").empty());
    EXPECT_EQ(company::UnlistedBooks("2025"), std::vector<std::string>{"AE"});
    std::string passedOver;
    EXPECT_EQ(company::FindFreeSlot(&passedOver), "AD");
    EXPECT_EQ(passedOver, "");

    const company::TakenSlot taken = Take("Nuova Srl");
    EXPECT_EQ(taken.code, "AD");
    EXPECT_TRUE(taken.written);
    EXPECT_EQ(Slot("AD").Name, "Nuova Srl");
    const auto after = companytest::Snapshot(dir.path());
    EXPECT_TRUE(FilesOf("AD", after) == (std::map<std::string, std::string>{{"2026AD--.isx", "log\r\n"}}));
    EXPECT_TRUE(FilesOf("AE", after) == FilesOf("AE", before));
    EXPECT_TRUE(messages.messages().empty());

    // The books' code is passed over, and a claim of it (books made there meanwhile) removes nothing.
    EXPECT_EQ(Take("Altra Srl").code, "AF");
    EXPECT_EQ(company::ClaimFoundSlot("AE"), company::FoundSlot::Gone);
    EXPECT_TRUE(FilesOf("AE", companytest::Snapshot(dir.path())) == FilesOf("AE", before));
}

// A leftover held open at another workstation cannot be removed: told in words, never as an archive
// error, nothing logged, and the slot is not taken.
TEST_F(LeftoversOfACode, HeldOpenKeepTheSlotFree) {
    testsupport::OpenElsewhere held(dir.file("2027ADbp"));
    const company::TakenSlot taken = Take("Nuova Srl");
    EXPECT_EQ(taken.code, "AD");
    EXPECT_FALSE(taken.written);
    EXPECT_EQ(Slot("AD").Name, "");
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"La nuova azienda non è stata inserita: gli archivi rimasti con il codice azienda AD sono in uso "
                   "da un'altra postazione. Riprovare quando l'altra postazione li avrà chiusi.",
                   core::kStyleExclamation, "Attenzione"}}));
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");
    held.Release();
    EXPECT_TRUE(isam::VmxExists(dir.file("2027ADbp")));
}

TEST(Passwords, AreStoredScrambledToFifteenCharacters) {
    struct Case {
        std::string password;
        std::string stored;
    };
    const Case cases[] = {
        {"abc", "def############"},
        {"abcdefghijklmno", "defghijklmnopqr"},  // 15 characters: no padding
        {"a b", "d#e############"},              // a blank inside counts
        {"", ""},
        {"    ", ""},                     // blanks only: no password
        {"è€", "ëƒ#############"},        // code page 1252: 0xE8 -> 0xEB, 0x80 -> 0x83
        {"~", "\xC2\x81##############"},  // 0x7E -> 0x81, a byte the code page leaves free
        {"ü", "ÿ##############"},         // 252, the last code that can be shifted
    };
    for (const auto &c : cases) {
        const auto stored = company::ScramblePassword(c.password);
        ASSERT_TRUE(stored.has_value()) << c.password;
        EXPECT_EQ(*stored, c.stored) << c.password;
        if (!c.stored.empty()) {
            EXPECT_TRUE(company::PasswordMatches(c.password, *stored)) << c.password;
        }
    }
    EXPECT_EQ(company::UnscramblePassword("def############"), "abc            ");
    EXPECT_EQ(company::UnscramblePassword("\xC2\x81##############"), "~              ");
    // Characters beyond code 252 or outside the code page have no stored form.
    for (const std::string refused : {"ý", "ÿ", "Ω", "日本"}) {
        EXPECT_FALSE(company::ScramblePassword("ab" + refused).has_value()) << refused;
        EXPECT_FALSE(company::HasStoredForm(refused)) << refused;
    }
    EXPECT_TRUE(company::HasStoredForm("Password è € 1"));
}

TEST(Passwords, MatchWithoutSurroundingBlanksAndWithCase) {
    const std::string stored = *company::ScramblePassword("abc");
    struct Case {
        const char *typed;
        bool opens;
    };
    const Case cases[] = {{"abc", true},   {" abc ", true}, {"abc   ", true}, {"ABC", false},
                          {"a bc", false}, {"ab", false},   {"", false}};
    for (const auto &c : cases) EXPECT_EQ(company::PasswordMatches(c.typed, stored), c.opens) << c.typed;
    // A password set with a trailing blank opens with the password typed without it.
    EXPECT_TRUE(company::PasswordMatches("abc", *company::ScramblePassword("abc ")));
}

}  // namespace
