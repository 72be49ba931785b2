// REGDATI: the name, address, city and VAT number of the current company.
#include "company/companydata.h"
#include "company/registry.h"
#include "saves_meeting.h"
#include "shell/mainwindow.h"
#include "window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::CompanyTest;
using companytest::TypeInto;
using testsupport::Message;
using testsupport::OtherSave;

class CompanyData : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        core::CompanyRecord ab;
        ab.Name = "Azienda di prova";
        ab.Address = "Via Roma 1";
        ab.City = "Torino";
        ab.VatNumber = "01234567890";
        ab.SlotUsed = 1;
        ab.SlotTaken = 1;
        ab.Password = "def############";
        ASSERT_EQ(core::ArchivePut(core::State().hCompanies, "AB", ab, isam::kPutWrite), 0);
        SetSlot("AC", "Azienda AAAAAAAAA", 1, 1, "ghi############");
        core::State().CompanyCode = "AB";
        window.setCompanyName("Azienda di prova");
        window.show();
    }

    // Opens the window (it reads the company afresh), fills the fields and clicks OK.
    QWidget *Save(const QString &name, const QString &address, const QString &city, const QString &vat) {
        QWidget *form = shell::ShowForm("REGDATI");
        const QString values[] = {name, address, city, vat};
        for (int i = 0; i < 4; ++i)
            TypeInto(Child(form, QString("text%1").arg(i + 1).toLatin1().constData()), values[i]);
        Click(form, "command1");
        return form;
    }

    QString Label4() { return window.findChild<QWidget *>("XPPanel3")->findChild<QLabel *>("Label4")->text(); }

    shell::MDIForm1 window;
};

TEST_F(CompanyData, LoadsTheCompanyAndSavesTheFieldsAsTyped) {
    core::State().CompanyRec = core::CompanyRecord{};  // the window reads the record afresh
    QWidget *form = shell::ShowForm("REGDATI");
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text(), "Azienda di prova");
    EXPECT_EQ(Child<QLineEdit>(form, "text2")->text(), "Via Roma 1");
    EXPECT_EQ(Child<QLineEdit>(form, "text3")->text(), "Torino");
    EXPECT_EQ(Child<QLineEdit>(form, "text4")->text(), "01234567890");
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->maxLength(), 40);
    EXPECT_EQ(Child<QLineEdit>(form, "text4")->maxLength(), 16);
    TypeInto(Child(form, "text3"), "Milano");
    Click(form, "command1");
    EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr);

    struct Case {
        QString name, address, city, vat;
    };
    const Case cases[] = {
        {"Azienda di prova", "Via Roma 1", "Milano", "01234567890"},   // only the city changed (above)
        {" Prova Srl  ", "", "", ""},                                  // blanks kept; emptied fields stored empty
        {" PROVA SRL", "Corso Francia 2", "Torino", "IT01234567890"},  // its own name in other letters
    };
    bool first = true;
    for (const auto &c : cases) {
        if (!first) Save(c.name, c.address, c.city, c.vat);
        first = false;
        EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr) << c.name.toStdString();
        const core::CompanyRecord stored = Slot("AB");
        EXPECT_EQ(stored.Name, c.name.toStdString());
        EXPECT_EQ(stored.Address, c.address.toStdString());
        EXPECT_EQ(stored.City, c.city.toStdString());
        EXPECT_EQ(stored.VatNumber, c.vat.toStdString());
        EXPECT_EQ(stored.SlotUsed, 1);
        EXPECT_EQ(stored.SlotTaken, 1);
        EXPECT_EQ(stored.Password, "def############");
        EXPECT_EQ(core::State().CompanyRec.Name, c.name.toStdString());
        EXPECT_EQ(core::State().CompanyRec.City, c.city.toStdString());
        EXPECT_EQ(Label4(), c.name);
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CompanyData, AnEmptyNameOrAnotherCompanysNameIsRefused) {
    struct Case {
        QString name;
        Message message;
    };
    const Case cases[] = {
        {"", {"La ragione sociale non è stata inserita", 48, "Errore"}},
        {"    ", {"La ragione sociale non è stata inserita", 48, "Errore"}},
        {"Azienda AAAAAAAAA", {"Ragione sociale già registrata", 48, "Errore"}},
        {"azienda aaaaaaaaa ", {"Ragione sociale già registrata", 48, "Errore"}},
    };
    for (const auto &c : cases) {
        messages.clear();
        QWidget *form = Save(c.name, "Via Nuova 3", "Genova", "999");
        EXPECT_EQ(messages.messages(), std::vector<Message>{c.message}) << c.name.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Slot("AB").Name, "Azienda di prova");
        EXPECT_EQ(Slot("AB").City, "Torino");
        EXPECT_EQ(Slot("AC").Name, "Azienda AAAAAAAAA");
        EXPECT_EQ(Label4(), "Azienda di prova");
        EXPECT_EQ(core::State().CompanyRec.Name, "Azienda di prova");
        // After the refusal a corrected name is saved with the company's own password and slot integers.
        TypeInto(Child(form, "text1"), "Corretta Spa");
        Click(form, "command1");
        EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr);
        const core::CompanyRecord stored = Slot("AB");
        EXPECT_EQ(stored.Name, "Corretta Spa");
        EXPECT_EQ(stored.City, "Genova");
        EXPECT_EQ(stored.Password, "def############");
        EXPECT_EQ(Label4(), "Corretta Spa");
        ASSERT_EQ(core::ArchivePut(core::State().hCompanies, "AB",
                                   core::CompanyRecord{"Azienda di prova", "", "Torino", "", 1, 1, "def############"},
                                   isam::kPutRewrite),
                  0);
        window.setCompanyName("Azienda di prova");
    }
    EXPECT_GE(beeps.count(), 4);
}

TEST_F(CompanyData, AFailedRewriteKeepsTheWindowOpenAndChangesNothingShown) {
    QWidget *form = shell::ShowForm("REGDATI");
    TypeInto(Child(form, "text1"), "Nuovo Nome");
    core::ArchiveClose(core::State().hCompanies);
    Click(form, "command1");
    ASSERT_EQ(messages.messages().size(), 1u);
    // The record is read again under the registry's lock first: that read fails already.
    EXPECT_EQ(messages.messages()[0].text,
              "Errore:  100\rOperazione: lettura dati\rArchivio: azienda\rPosizione:  446");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(core::State().CompanyRec.Name, "Azienda di prova");
    EXPECT_EQ(Label4(), "Azienda di prova");
}

// "Cambio password" at another workstation while this one's "Variazione dati aziendali" is open: the
// window shows no password, and its OK writes only the city typed, into the record as it stands then.
// The password the other workstation set (over one it had, or where there was none) stays, and so does
// the city.
TEST_F(CompanyData, APasswordSetAtAnotherWorkstationWhileTheWindowIsOpenStays) {
    auto &s = core::State();
    for (const char *before : {"def############", ""})
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(testsupport::Named(when)) + ", password before: \"" + before + "\"");
            ASSERT_EQ(core::ArchivePut(s.hCompanies, "AB",
                                       core::CompanyRecord{"Azienda di prova", "Via Roma 1", "Torino", "01234567890", 1,
                                                           1, before},
                                       isam::kPutRewrite),
                      0);
            ASSERT_EQ(core::ArchiveFlush(s.hCompanies), 0);
            QWidget *form = shell::ShowForm("REGDATI");
            TypeInto(Child(form, "text3"), "Milano");
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    core::ArchiveOpen(dir.file("dataz"), s.hCompanies);
                    company::ReadCurrentCompany();
                    EXPECT_EQ(company::ChangeCompanyPassword("nuova segreta", "nuova segreta"),
                              company::PasswordChange::Saved);
                    core::ArchiveClose(s.hCompanies);
                },
                [&] { Click(form, "command1"); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr);
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            const core::CompanyRecord stored = Slot("AB");
            EXPECT_TRUE(company::PasswordMatches("nuova segreta", stored.Password));
            EXPECT_EQ(stored.City, "Milano");
            EXPECT_EQ(stored.Name + "|" + stored.Address + "|" + stored.VatNumber,
                      "Azienda di prova|Via Roma 1|01234567890");
            EXPECT_EQ(stored.SlotUsed * 10 + stored.SlotTaken, 11);
            // This workstation now knows the company as stored, its new password included.
            EXPECT_EQ(core::ToRecord(s.CompanyRec), core::ToRecord(stored));
        }
}

// What the other workstation changed of the data stays where this window's user changed nothing (the
// address here, the VAT number there: fields that do not go together); the name it took meanwhile is
// refused to this window, told as the program tells it, and nothing is written.
TEST_F(CompanyData, DataChangedAtAnotherWorkstationStayWhereThisWindowChangedNothing) {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveFlush(s.hCompanies), 0);
    for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        SetSlot("AD", "Azienda libera", 0, 0);
        QWidget *form = shell::ShowForm("REGDATI");
        const core::CompanyRecord loaded = s.CompanyRec;
        TypeInto(Child(form, "text2"), "Via Po 3");
        testsupport::MeetOtherSave(
            when,
            [&] {
                core::ArchiveOpen(dir.file("dataz"), s.hCompanies);
                EXPECT_EQ(company::ChangeCompanyData(loaded, loaded.Name, loaded.Address, loaded.City, "IT99"),
                          company::DataChange::Saved);
                core::CompanyRecord ad;
                ad.Name = "Nome preso";
                ad.SlotUsed = ad.SlotTaken = 1;
                core::ArchivePutAtOnce(s.hCompanies, "AD", ad, isam::kPutRewrite);
                core::ArchiveClose(s.hCompanies);
            },
            [&] { Click(form, "command1"); });
        core::CompanyRecord stored = Slot("AB");
        EXPECT_EQ(stored.Address + "|" + stored.City + "|" + stored.VatNumber, "Via Po 3|Torino|IT99");
        EXPECT_EQ(stored.Password, "def############");
        EXPECT_EQ(Label4(), "Azienda di prova");

        // The name the other workstation gave its company meanwhile: refused whole under the lock.
        form = shell::ShowForm("REGDATI");
        TypeInto(Child(form, "text1"), "Nome preso");
        TypeInto(Child(form, "text3"), "Biella");
        messages.clear();
        Click(form, "command1");
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Ragione sociale già registrata", 48, "Errore"}}));
        EXPECT_TRUE(form->isVisible());
        stored = Slot("AB");
        EXPECT_EQ(stored.Name + "|" + stored.City, "Azienda di prova|Torino");
        shell::CloseAllForms();
        messages.clear();
        ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, "AB",
                                         core::CompanyRecord{"Azienda di prova", "Via Roma 1", "Torino", "01234567890",
                                                             1, 1, "def############"},
                                         isam::kPutRewrite),
                  0);
    }
}

// The name and the VAT number name the company together: the one changed here and the other there would
// store data neither workstation typed, so this save is refused in words that say what stands, the window
// keeping what was typed and the other's change standing whole. Where the other stored just what this
// window holds, this save lands; fields that do not go together (the city) both land.
TEST_F(CompanyData, TheNameAndTheVatNumberChangedAtTwoWorkstationsAreNeverLaidTogether) {
    auto &s = core::State();
    const core::CompanyRecord original{"Azienda di prova", "Via Roma 1", "Torino", "01234567890", 1, 1, "def############"};
    const auto refused = [](const std::string &changes) {
        return "I dati aziendali sono stati modificati nel frattempo da un'altra postazione (" + changes +
               "): non è stato registrato nulla";
    };
    const struct {
        const char *what;
        std::vector<std::pair<const char *, const char *>> mine;   // box, text
        std::function<void(core::CompanyRecord &)> theirs;
        std::string refusal;   // empty: this save lands
        const char *stored;    // name, address, city, VAT number
        const char *again = "";   // after a refusal, once OK landed what the window then shows
    } cases[] = {
        {"the VAT number here, the name there", {{"text4", "02345678901"}},
         [](core::CompanyRecord &r) { r.Name = "Prova Srl"; }, refused("ragione sociale Prova Srl"),
         "Prova Srl|Via Roma 1|Torino|01234567890", "Prova Srl|Via Roma 1|Torino|02345678901"},
        {"the name here, the VAT number there", {{"text1", "Prova Srl"}},
         [](core::CompanyRecord &r) { r.VatNumber = "IT99"; }, refused("partita iva IT99"),
         "Azienda di prova|Via Roma 1|Torino|IT99", "Prova Srl|Via Roma 1|Torino|IT99"},
        {"the VAT number here, the city there", {{"text4", "02345678901"}},
         [](core::CompanyRecord &r) { r.City = "Milano"; }, "", "Azienda di prova|Via Roma 1|Milano|02345678901"},
        {"the name and the VAT number here, the same name there", {{"text1", "Prova Srl"}, {"text4", "02345678901"}},
         [](core::CompanyRecord &r) { r.Name = "Prova Srl"; }, "", "Prova Srl|Via Roma 1|Torino|02345678901"},
    };
    for (const auto &c : cases)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::Named(when));
            ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, "AB", original, isam::kPutRewrite), 0);
            window.setCompanyName("Azienda di prova");
            QWidget *form = shell::ShowForm("REGDATI");
            const core::CompanyRecord loaded = s.CompanyRec;
            for (const auto &[box, text] : c.mine) TypeInto(Child(form, box), text);
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    core::ArchiveOpen(dir.file("dataz"), s.hCompanies);
                    core::CompanyRecord theirs = loaded;
                    c.theirs(theirs);
                    EXPECT_EQ(company::ChangeCompanyData(loaded, theirs.Name, theirs.Address, theirs.City,
                                                         theirs.VatNumber),
                              company::DataChange::Saved);
                    core::ArchiveClose(s.hCompanies);
                },
                [&] { Click(form, "command1"); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            const core::CompanyRecord stored = Slot("AB");
            EXPECT_EQ(stored.Name + "|" + stored.Address + "|" + stored.City + "|" + stored.VatNumber, c.stored);
            EXPECT_EQ(stored.Password, "def############");
            EXPECT_EQ(stored.SlotUsed * 10 + stored.SlotTaken, 11);
            if (!c.refusal.empty()) {
                EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.refusal, 48, "Attenzione"}}));
                const bool open = shell::OpenForm("REGDATI") == form;
                EXPECT_TRUE(open);
                if (open) {
                    for (const auto &[box, text] : c.mine)
                        EXPECT_EQ(Child<QLineEdit>(form, box)->text(), QString::fromUtf8(text)) << box;
                }
                EXPECT_EQ(Label4(), "Azienda di prova");
                // The window shows what stands beside what was typed: OK again lands it.
                messages.clear();
                Click(form, "command1");
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                const core::CompanyRecord again = Slot("AB");
                EXPECT_EQ(again.Name + "|" + again.Address + "|" + again.City + "|" + again.VatNumber, c.again);
                EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr);
            } else {
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                EXPECT_EQ(shell::OpenForm("REGDATI"), nullptr);
                EXPECT_EQ(core::ToRecord(s.CompanyRec), core::ToRecord(stored));
                EXPECT_EQ(Label4(), QString::fromStdString(stored.Name));
            }
            shell::CloseAllForms();
            messages.clear();
        }
}

TEST_F(CompanyData, InTheWorkAreaItStandsCentredAcrossAnEighthFromTheTop) {
    window.resize(1200, 900);
    QApplication::processEvents();
    QWidget *form = shell::ShowForm("REGDATI");
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(sub);
    const QRect free = sub->mdiArea()->viewport()->rect();
    ASSERT_GT(free.height(), sub->height());
    EXPECT_EQ(sub->pos(), QPoint((free.width() - sub->width()) / 2, (free.height() - sub->height()) / 8));
}

}  // namespace
