// The company password windows: PASS at the company choice and PASSW, the password change.
#include "company/companydata.h"
#include "other_workstation.h"
#include "saves_meeting.h"
#include "window_fixture.h"

#include <QLabel>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::CompanyTest;
using companytest::TypeInto;
using testsupport::Message;
using testsupport::OtherSave;

// Drives the PASS and PASSW windows with key presses and clicks, then checks the window, the
// stored company record and the copy kept in core::State().CompanyRec. Tests start from company AB
// with the password "abc", the stored record and that copy being alike. The steps on a window are
// handed to Watch before ShowFormModal shows it; they note what they find in local variables and
// must end with the window closed, so that the modal call returns and the checks after it can run.
// Later tests let another workstation save to the same record before or during the change made
// here.
class Password : public CompanyTest {
protected:
    // The base fixture comes first because SetPassword writes to the company archive. CompanyRec
    // is read only after that write, so the copy in memory starts equal to the stored record.
    void SetUp() override {
        CompanyTest::SetUp();
        SetPassword("abc");
        core::State().CompanyCode = "AB";
        core::State().CompanyRec = Slot("AB");
    }

    // Changes the stored record only: a test that needs CompanyRec to follow must read Slot("AB")
    // again. The scrambled result is dereferenced unchecked, so pass only text made of characters
    // that have a stored form.
    void SetPassword(const std::string &password) {
        SetSlot("AB", "Azienda di prova", 1, 1, *company::ScramblePassword(password));
    }

    // Leaves a field with Tab, as the user does.
    static void Leave(QWidget *field) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        // Events queued by the change of focus are handled here, before the caller looks at which
        // fields are enabled or focused.
        QApplication::processEvents();
    }

    // Changes the password in PASSW as the user does: the current one, then the new one twice, "OK".
    void ChangePassword(const char *current, const char *password) {
        Watch("PASSW", [=](QWidget *form) {
            auto *text1 = Child<QLineEdit>(form, "text1");
            QTest::keyClicks(text1, current);
            Leave(text1);
            TypeInto(Child(form, "text2"), password);
            TypeInto(Child(form, "text3"), password);
            Click(form, "command1");
            // A refused change leaves PASSW open, and the modal call below would then not return.
            // Closing it here lets callers use this helper for refusals as well as for successful
            // changes.
            if (form->isVisible()) form->window()->close();
        });
        shell::ShowFormModal("PASSW");
    }

    // True only when all five controls are enabled. A false result therefore proves just that at
    // least one of them is still locked.
    static bool Unlocked(QWidget *form) {
        for (const char *name : {"text2", "text3", "Label2", "Label3", "command1"})
            if (!Child(form, name)->isEnabled()) return false;
        return true;
    }
};

// The stored password is "abc" each time, so the second and third rounds pass only if blanks
// before and after the typed text are ignored.
TEST_F(Password, PassOpensWithThePasswordWithoutItsSurroundingBlanks) {
    for (const char *typed : {"abc", " abc ", "abc   "}) {
        bool closed = false;
        Watch("PASS", [typed, &closed](QWidget *form) {
            QTest::keyClicks(Child(form, "text1"), typed);
            Click(form, "command1");
            closed = !form->isVisible();
        });
        shell::ShowFormModal("PASS");
        EXPECT_TRUE(closed) << typed;
        EXPECT_TRUE(core::State().PasswordAccepted) << typed;
    }
    // Closing PASS with the right password must not count as the user closing the window, which
    // does end the program.
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(Password, FiveWrongPasswordsKeepPassOpenAndTheSixthEndsTheProgram) {
    core::State().AttemptCounter = 3;  // each PASS counts from 0
    std::vector<int> counted;
    std::vector<int> ends;
    // Both flags start at the opposite of what is expected, so the test also fails if the steps on
    // the window never run.
    bool openAfterFive = false, openAfterSix = true;
    Watch("PASS", [&](QWidget *form) {
        auto *text1 = Child<QLineEdit>(form, "text1");
        for (int attempt = 1; attempt <= 6; ++attempt) {
            // Odd attempts differ from "abc" only in case, even ones only in the last letter.
            // Nothing clears the field here: the next attempt starts clean because PASS empties it
            // after a refusal, as checked below.
            QTest::keyClicks(text1, attempt % 2 ? "ABC" : "abd");
            Click(form, "command1");
            counted.push_back(core::State().AttemptCounter);
            ends.push_back(programEnds);
            EXPECT_EQ(text1->text(), "") << attempt;
            if (attempt == 5) openAfterFive = form->isVisible();
        }
        openAfterSix = form->isVisible();
    });
    shell::ShowFormModal("PASS");
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ends, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(openAfterFive);
    EXPECT_FALSE(openAfterSix);
    EXPECT_FALSE(core::State().PasswordAccepted);
    // One beep for each refusal, the sixth included although it also ends the program.
    EXPECT_EQ(beeps.count(), 6);
}

TEST_F(Password, ClosingPassEndsTheProgramAndEscDoesNotCloseIt) {
    bool openAfterEsc = false;
    Watch("PASS", [&openAfterEsc](QWidget *form) {
        QTest::keyClick(Child(form, "text1"), Qt::Key_Escape);
        openAfterEsc = form->isVisible();
        // Ends the program by closing the window, and also lets the modal call return. The flag is
        // taken before this, while it still tells what Esc did.
        form->window()->close();
    });
    shell::ShowFormModal("PASS");
    EXPECT_TRUE(openAfterEsc);
    // Exactly one end of the program, although both Esc and the closing came before this check.
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(core::State().PasswordAccepted);
}

TEST_F(Password, TheSixthWrongPasswordAtTheChoiceOpensNothing) {
    // The company gets archives for a year, so that handles still 0 at the end speak for the
    // refused password and not for a company with nothing to open.
    company::CreateCompanyYearArchives("AB", "2016");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    core::State().CompanyCode.clear();
    // PASS is watched before SCELTA because it opens from inside the click on SCELTA's command1;
    // by the time that click returns, the six attempts are over.
    Watch("PASS", [](QWidget *form) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            QTest::keyClicks(Child(form, "text1"), "ABC");
            Click(form, "command1");
        }
    });
    Watch("SCELTA", [](QWidget *form) { Click(form, "command1"); });
    shell::ShowFormModal("SCELTA");
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(core::State().hCt, 0);
    EXPECT_EQ(core::State().hChartOfAccounts, 0);
}

TEST_F(Password, ACompanyWithoutPasswordGetsOneOnlyAfterAnEmptyCurrentPassword) {
    SetPassword("");
    // SetPassword changed only the archive; without this line CompanyRec would still hold the
    // password from SetUp.
    core::State().CompanyRec = Slot("AB");
    bool lockedAtLoad = false, lockedAfterText = false, unlocked = false;
    Watch("PASSW", [&](QWidget *form) {
        // Each control is tested by itself, since a false Unlocked would be satisfied by a single
        // locked one.
        lockedAtLoad = !Child(form, "text2")->isEnabled() && !Child(form, "text3")->isEnabled() &&
                       !Child(form, "Label2")->isEnabled() && !Child(form, "Label3")->isEnabled() &&
                       !Child(form, "command1")->isEnabled();
        auto *text1 = Child<QLineEdit>(form, "text1");
        QTest::keyClicks(text1, "abc");
        Leave(text1);
        // Any text is wrong where no password exists: the field is emptied, the rest stays locked
        // and the focus comes back, so the next Leave starts from an empty field.
        lockedAfterText = text1->text().isEmpty() && !Unlocked(form) && text1->hasFocus();
        Leave(text1);
        unlocked = Unlocked(form) && Child(form, "text2")->hasFocus();
        TypeInto(Child(form, "text2"), "abc");
        TypeInto(Child(form, "text3"), "abc");
        Click(form, "command1");
        if (form->isVisible()) form->window()->close();
    });
    shell::ShowFormModal("PASSW");
    EXPECT_TRUE(lockedAtLoad);
    EXPECT_TRUE(lockedAfterText);
    EXPECT_TRUE(unlocked);
    // The beep belongs to the refused "abc"; leaving the field empty afterwards is the right
    // answer here and makes none.
    EXPECT_EQ(beeps.count(), 1);
    const core::CompanyRecord stored = Slot("AB");
    EXPECT_EQ(stored.Password, "def############");
    // Storing a password must leave the name and the slot integers as they were.
    EXPECT_EQ(stored.Name, "Azienda di prova");
    EXPECT_EQ(stored.SlotUsed, 1);
    EXPECT_EQ(stored.SlotTaken, 1);
    EXPECT_EQ(core::State().CompanyRec.Password, "def############");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Password, TheCurrentPasswordUnlocksTheChangeAndTheConfirmationMustMatch) {
    std::string storedAfterMismatch;
    bool refusedWrong = false, openAfterMismatch = false;
    Watch("PASSW", [&](QWidget *form) {
        auto *text1 = Child<QLineEdit>(form, "text1");
        Leave(text1);  // empty: nothing happens
        EXPECT_FALSE(Unlocked(form));
        QTest::keyClicks(text1, "ABC");
        Leave(text1);
        refusedWrong = text1->text().isEmpty() && !Unlocked(form);
        // The blanks around the current password are ignored here as they are in PASS.
        QTest::keyClicks(text1, " abc ");
        Leave(text1);
        EXPECT_TRUE(Unlocked(form));
        TypeInto(Child(form, "text2"), "nuova pw");
        // The trailing blank alone makes the confirmation differ: unlike the current password, the
        // two new texts are compared as typed.
        TypeInto(Child(form, "text3"), "nuova pw ");
        Click(form, "command1");
        // Read between the two clicks on OK, because the second one stores the new password.
        storedAfterMismatch = Slot("AB").Password;
        openAfterMismatch = form->isVisible() && Child(form, "text2")->hasFocus();
        // Only the confirmation is typed again. The save that follows shows that text2 kept its
        // text after the refusal.
        TypeInto(Child(form, "text3"), "nuova pw");
        Click(form, "command1");
        if (form->isVisible()) form->window()->close();
    });
    shell::ShowFormModal("PASSW");
    EXPECT_TRUE(refusedWrong);
    EXPECT_EQ(storedAfterMismatch, "def############");
    EXPECT_TRUE(openAfterMismatch);
    const std::vector<Message> mismatch{{"La nuova password e la conferma password non sono uguali", 48, ""}};
    EXPECT_EQ(messages.messages(), mismatch);
    EXPECT_EQ(Slot("AB").Password, "qxryd#sz#######");
    EXPECT_TRUE(company::PasswordMatches("nuova pw", core::State().CompanyRec.Password));

    // Two empty fields remove the password.
    ChangePassword("nuova pw", "   ");
    EXPECT_EQ(Slot("AB").Password, "");
    EXPECT_EQ(core::State().CompanyRec.Password, "");
}

TEST_F(Password, ANewPasswordTakesOnlyCharactersWithAStoredForm) {
    Watch("PASSW", [](QWidget *form) {
        auto *text1 = Child<QLineEdit>(form, "text1");
        QTest::keyClicks(text1, "abc");
        Leave(text1);
        auto *text2 = Child<QLineEdit>(form, "text2");
        companytest::TypeKeys(text2, QString::fromUtf8("aΩbý€"));
        EXPECT_EQ(text2->text(), QString::fromUtf8("ab€"));
        form->window()->close();
    });
    shell::ShowFormModal("PASSW");
    // Five characters were typed and three stayed, "ab€"; the beeps are for the two refused, Ω and
    // ý.
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(Slot("AB").Password, "def############");
    EXPECT_EQ(programEnds, 0);  // PASSW is an ordinary window
}

// The company's data changed meanwhile (another workstation's "Variazione dati aziendali") stay: the
// password is written into the record as stored now.
TEST_F(Password, TheNewPasswordKeepsTheCompanyDataStoredMeanwhile) {
    // Only the archive gets the new address and city. CompanyRec still holds the older record, so
    // a save built from it would undo this change.
    core::CompanyRecord changed = Slot("AB");
    changed.Address = "Via Nuova 2";
    changed.City = "Torino";
    ASSERT_EQ(core::ArchivePut(core::State().hCompanies, "AB", changed, isam::kPutRewrite), 0);
    core::ArchiveFlush(core::State().hCompanies);
    ChangePassword("abc", "xyz");
    const core::CompanyRecord stored = Slot("AB");
    EXPECT_EQ(stored.Address + "/" + stored.City, "Via Nuova 2/Torino");
    EXPECT_TRUE(company::PasswordMatches("xyz", stored.Password));
    // The save also brings CompanyRec up to date with the data it found in the archive.
    EXPECT_EQ(core::State().CompanyRec.City, "Torino");
    EXPECT_TRUE(messages.messages().empty());
}

// Another workstation's "Variazione dati aziendali" and this one's "Cambio password" each land whole in
// their turn: the data the other saved stay beside the new password. A password the other workstation
// changed meanwhile is no longer the one typed here as the current one: the change is refused whole and
// told, and the other's password stays.
TEST_F(Password, APasswordChangeAndTheDataSavedAtAnotherWorkstationBothStand) {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveFlush(s.hCompanies), 0);
    for (const bool otherPassword : {false, true})
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(testsupport::Named(when)) + (otherPassword ? ", a password" : ", the data"));
            SetPassword("abc");
            s.CompanyRec = Slot("AB");
            // Copied before either side saves: the other workstation states its change against
            // this record, and the refusal below is checked against its password.
            const core::CompanyRecord loaded = s.CompanyRec;
            messages.clear();
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    core::ArchiveOpen(dir.file("dataz"), s.hCompanies);
                    if (otherPassword)
                        EXPECT_EQ(company::ChangeCompanyPassword("altra", "altra"), company::PasswordChange::Saved);
                    else
                        EXPECT_EQ(company::ChangeCompanyData(loaded, loaded.Name, "Via Nuova 2", "Torino", ""),
                                  company::DataChange::Saved);
                    core::ArchiveClose(s.hCompanies);
                },
                [&] { ChangePassword("abc", "xyz"); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            const core::CompanyRecord stored = Slot("AB");
            // The other password is already stored when PASSW opens, so "abc" fails as the current
            // one and the change stays locked. No message is due, but CompanyRec has taken over
            // the password just read.
            if (otherPassword && when == OtherSave::LandsBefore) {
                // "Password attuale" is judged against the password as it stands: the old one is wrong.
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                EXPECT_TRUE(company::PasswordMatches("altra", stored.Password));
                EXPECT_EQ(s.CompanyRec.Password, stored.Password);
            } else if (otherPassword) {
                // Here "abc" still passed as the current password, and the refusal comes only at
                // OK, with a message. CompanyRec keeps the password it had.
                EXPECT_EQ(messages.messages(),
                          (std::vector<Message>{{company::PasswordChangedMeanwhileText(), 48, "Attenzione"}}));
                EXPECT_TRUE(company::PasswordMatches("altra", stored.Password));
                EXPECT_EQ(s.CompanyRec.Password, loaded.Password);
            } else {
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                EXPECT_EQ(stored.Address + "/" + stored.City, "Via Nuova 2/Torino");
                EXPECT_TRUE(company::PasswordMatches("xyz", stored.Password));
                // Compares the whole record, so the city saved elsewhere and the password saved
                // here must both have reached CompanyRec.
                EXPECT_EQ(core::ToRecord(s.CompanyRec), core::ToRecord(stored));
            }
        }
}

// The company was chosen here before another workstation set or changed its password: "Password attuale"
// is judged against the password as it stands, so the right one opens the change at once, and the one
// the company had at the choice no longer does.
TEST_F(Password, TheCurrentPasswordIsJudgedAgainstThePasswordAsItStandsNotAsAtTheChoice) {
    auto &s = core::State();
    for (const char *atTheChoice : {"", "abc"}) {
        SCOPED_TRACE(std::string("at the choice: \"") + atTheChoice + "\"");
        SetSlot("AB", "Azienda di prova", 1, 1, *company::ScramblePassword(atTheChoice));
        // No password is stored as an empty string, so the record is written again with exactly
        // that, whatever ScramblePassword returns for empty text.
        if (std::string(atTheChoice).empty()) SetSlot("AB", "Azienda di prova", 1, 1, "");
        ASSERT_EQ(core::ArchiveFlush(s.hCompanies), 0);
        // This stands for the choice of the company and must come before the other workstation's
        // change, so that CompanyRec is out of date when PASSW opens.
        s.CompanyRec = Slot("AB");
        testsupport::OtherWorkstation other([&](const testsupport::Channel &) {
            core::ArchiveOpen(dir.file("dataz"), s.hCompanies);
            EXPECT_EQ(company::ChangeCompanyPassword("altra", "altra"), company::PasswordChange::Saved);
            core::ArchiveClose(s.hCompanies);
        });
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
        const int beepsBefore = beeps.count();
        // The password the company had at the choice is refused, as a wrong one is.
        bool refused = false;
        Watch("PASSW", [&](QWidget *form) {
            auto *text1 = Child<QLineEdit>(form, "text1");
            QTest::keyClicks(text1, atTheChoice);
            Leave(text1);
            refused = !Unlocked(form);
            form->window()->close();
        });
        shell::ShowFormModal("PASSW");
        EXPECT_TRUE(refused);
        // Beeps add up over both rounds, hence the difference. Leaving the field empty is no
        // attempt and makes none; "abc" is a wrong password and makes one.
        EXPECT_EQ(beeps.count(), beepsBefore + (std::string(atTheChoice).empty() ? 0 : 1));
        // The one set meanwhile opens the change, which is stored.
        ChangePassword("altra", "xyz");
        EXPECT_EQ(messages.messages(), std::vector<Message>{});
        EXPECT_TRUE(company::PasswordMatches("xyz", Slot("AB").Password));
        EXPECT_TRUE(company::PasswordMatches("xyz", s.CompanyRec.Password));
    }
}

TEST_F(Password, AFailedRewriteKeepsTheWindowAndTheCurrentPassword) {
    bool open = false;
    Watch("PASSW", [&](QWidget *form) {
        auto *text1 = Child<QLineEdit>(form, "text1");
        QTest::keyClicks(text1, "abc");
        Leave(text1);
        TypeInto(Child(form, "text2"), "xyz");
        TypeInto(Child(form, "text3"), "xyz");
        // Closed only after the current password was accepted, since that check reads the archive
        // too. The failure then falls on OK.
        core::ArchiveClose(core::State().hCompanies);
        Click(form, "command1");
        open = form->isVisible();
        form->window()->close();
    });
    shell::ShowFormModal("PASSW");
    EXPECT_TRUE(open);
    // Stops the test here if there is no message, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages.messages().empty());
    // The company's record is read again first: that read fails already, and nothing is written.
    EXPECT_EQ(messages.messages().back().text,
              "Errore:  100\rOperazione: lettura dati\rArchivio: azienda\rPosizione:  1163");
    // Still the stored form of "abc": a change that was not written must not show up in memory
    // either.
    EXPECT_EQ(core::State().CompanyRec.Password, "def############");
}

}  // namespace
