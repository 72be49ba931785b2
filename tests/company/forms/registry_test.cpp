// The company registry as a new installation creates it, and its rebuilding from the company choice.
#include "window_fixture.h"

namespace {

using companytest::CompanyTest;

// Reads the archive back into a map and checks it from both sides: the set of keys, and the
// content of each slot. Only AB and AC are occupied, so the first free slot is AD.
TEST_F(CompanyTest, ANewInstallationsRegistryHoldsExactlyTheSlotKeysWithTwoCompanies) {
    const auto registry = companytest::ReadAll<core::CompanyRecord>(dir.file("dataz"));
    std::vector<std::string> keys;
    for (const auto &[key, slot] : registry) {
        keys.push_back(key);
        if (key == "AB" || key == "AC") continue;
        EXPECT_TRUE(slot.Name.empty() && slot.SlotUsed == 0 && slot.SlotTaken == 0) << key;
    }
    // Comparing vectors covers order too, so a missing, extra or misplaced key fails.
    EXPECT_EQ(keys, company::SlotKeys());
    EXPECT_EQ(registry.at("AB").Name, "Azienda di prova");
    EXPECT_EQ(registry.at("AC").Name, "Azienda AAAAAAAAA");
    EXPECT_EQ(company::FindFreeSlot(), "AD");
}

TEST_F(CompanyTest, TheHiddenButtonOfTheChoiceRebuildsTheRegistry) {
    // Three departures from a new registry: a further company, a flag set without a name, and AB
    // renamed with a password.
    SetSlot("AD", "Ditta AD", 1, 1);
    SetSlot("AE", "", 1, 0);
    SetSlot("AB", "Rinominata", 1, 1, "def############");
    // Registered first, because the modal call below returns only once the form has closed.
    Watch("SCELTA", [](QWidget *form) {
        auto *button = companytest::Child<QPushButton>(form, "Command2");
        EXPECT_FALSE(button->isVisibleTo(form));
        // click() works on a hidden button, which a simulated mouse press could not reach.
        button->click();
    });
    shell::ShowFormModal("SCELTA");
    EXPECT_EQ(programEnds, 0);  // an unload by the program does not end it
    EXPECT_EQ(core::State().hCompanies, 0);

    const auto registry = companytest::ReadAll<core::CompanyRecord>(dir.file("dataz"));
    // Stops here on a wrong count, since the loop would pass unchecked over an empty registry.
    ASSERT_EQ(registry.size(), 380u);
    for (const auto &[key, slot] : registry) {
        if (key == "AB" || key == "AC") {
            EXPECT_EQ(slot.Name, key == "AB" ? "Azienda di prova" : "Azienda AAAAAAAAA");
            EXPECT_EQ(slot.SlotUsed, 1);
            EXPECT_EQ(slot.SlotTaken, 1);
            EXPECT_EQ(slot.Password, "");
        } else {
            // AD and AE, filled above, must be blank again.
            EXPECT_TRUE(slot.Name.empty() && slot.SlotUsed == 0 && slot.SlotTaken == 0) << key;
        }
    }
}

}  // namespace
