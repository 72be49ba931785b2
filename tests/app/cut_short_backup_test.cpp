// A whole-folder backup that meets a work of a company's archives ("Duplica archivi") cut short or under
// way at another workstation: the backup leaves the work's archives out and says so, so that no restore
// of it, with the company list or without it, brings them back as books, and "Nuova azienda" is offered
// nothing of them. And a leftover of a work cut short that a start cannot remove: told at every start, and
// named by the restore it keeps out, until it goes.
#include "moved_books.h"

namespace {

using namespace movedbooks;

const char *const kCopy = "COPIA Azienda di prova";   // the name "Duplica archivi" proposes

// What the whole-folder backup tells of the archives it left out under `code`.
std::string LeftOutCutShortText(const std::string &code) {
    return "Il backup non contiene gli archivi rimasti con il codice azienda " + code +
           " da una creazione interrotta (nuova azienda o duplicazione): non sono archivi di un'azienda dell'elenco "
           "aziende.";
}
std::string LeftOutUnderWayText(const std::string &code) {
    return "Il backup non contiene gli archivi con il codice azienda " + code +
           ": un'altra postazione li sta creando (nuova azienda o duplicazione), e l'azienda non è ancora nell'elenco "
           "aziende. Ripetere il backup quando la creazione sarà terminata.";
}

class CutShort : public MovedBooks {
protected:
    void TearDown() override {
        core::SetLockWaitHook(nullptr);
        isam::faults::RefuseRemoval("");
        MovedBooks::TearDown();
    }

    // Folder `name`, a new installation whose first free code is AD, Azienda di prova keeping its books:
    // nothing of it open.
    void FreshFolder(const std::string &name) {
        two = dir.path() + name + "/";
        std::filesystem::create_directories(two);
        ASSERT_NO_FATAL_FAILURE(Install(two));
        ASSERT_NO_FATAL_FAILURE(KeepBooks());
        isam::VmxCloseAll();
        messages.clear();
    }

    // "Duplica archivi" of Azienda di prova at another workstation on folder two, switched off once ten of
    // its fourteen copies stand under AD: its note and its leftovers stay.
    void DuplicationThereCutShort() {
        testsupport::ChildProcess there([&](const testsupport::Channel &) {
            isam::VmxCloseAll();
            isam::faults::Install();
            if (!Open(two)) ::_exit(3);
            isam::faults::KillAtPlacing(20);
            std::string code, passedOver;
            maintenance::DuplicateCompany(kCopy, code, passedOver);
            ::_exit(5);
        });
        ASSERT_EQ(there.WaitExit(), -1);
        ASSERT_EQ(WorkFiles(two).size(), 1u);
        ASSERT_GE(FilesOf(two, "AD").size(), 27u);
    }

    // "Ripristino archivi" of `zip`, confirmed: it is done and tells nothing more.
    void RestoreDone(const std::string &zip, bool withTheList) {
        Restore(zip, {core::kResultYes}, withTheList);
        ASSERT_EQ(messages.texts().size(), 2u) << messages.texts().back();
        EXPECT_EQ(messages.texts()[1], "Ripristino effettuato");
    }

    // Nothing stands under AD in `folder` and no books are offered; "Nuova azienda" of DUE SRL, first year
    // kYear, through its window, asks and tells nothing and takes AD with archives of its own.
    void NuovaAziendaTakesAD(const std::string &folder) {
        EXPECT_EQ(FilesOf(folder, "AD"), (std::map<std::string, std::string>{}));
        EXPECT_EQ(company::UnlistedBooks(kYear), std::vector<std::string>{});
        messages.clear();
        QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
        TypeInto(Child(apriaz, "text1"), "DUE SRL");
        TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
        Click(apriaz, "command1");
        EXPECT_EQ(shell::OpenForm("APRIAZ"), nullptr);
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        EXPECT_EQ(Listed("AD"), "DUE SRL");
        ExpectNewCompany(folder, "AD", kYear);
    }

    // The company codes whose archives the zip holds.
    static std::set<std::string> CodesIn(const std::string &zip) {
        std::set<std::string> codes;
        for (const auto &[code, company] : maintenance::SurveyBackup(zip, true).companies) codes.insert(code);
        return codes;
    }
};

// PC A's "Duplica archivi" is switched off half way; PC B, running since before and mounting the folder
// otherwise, makes the evening's whole-folder backup: it holds nothing of AD, and says why. The next start
// settles the leftovers. That backup restored later, with the company list and without it (each into the
// folder as the start left it), puts nothing back under AD and tells of no books no company lists; "Nuova
// azienda" is then asked nothing and gives DUE SRL archives of its own under AD, none of Azienda di
// prova's invoices.
TEST_F(CutShort, AWholeFolderBackupAtARunningWorkstationLeavesAWorkCutShortOutAndNoRestoreOffersIt) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("sera"));
    ASSERT_TRUE(Open(two));   // PC B, working since before
    ASSERT_NO_FATAL_FAILURE(DuplicationThereCutShort());
    std::string zip;
    {
        const Mount elsewhere(true);
        zip = WholeFolderBackup({"Operazione effettuata", LeftOutCutShortText("AD")});
        EXPECT_EQ(CodesIn(zip), (std::set<std::string>{"AB", "AC"}));
        ASSERT_NO_FATAL_FAILURE(NextStart(two));
    }
    EXPECT_EQ(FilesOf(two, "AD"), (std::map<std::string, std::string>{}));
    isam::VmxCloseAll();
    for (const bool withTheList : {false, true}) {
        SCOPED_TRACE(withTheList ? "with the company list" : "without the company list");
        const std::string folder = dir.path() + (withTheList ? "conelenco/" : "senzaelenco/");
        std::filesystem::copy(two, folder);
        ASSERT_TRUE(Open(folder));
        ASSERT_NO_FATAL_FAILURE(RestoreDone(zip, withTheList));
        ASSERT_NO_FATAL_FAILURE(NuovaAziendaTakesAD(folder));
        isam::VmxCloseAll();
    }
}

// A whole-folder backup here while "Duplica archivi" runs at another workstation, held there once every
// copy stands (before it lists the copy) or as it writes the copy's name (holding the names' lock), then
// let go on. The backup taken first leaves the copies out and says so; taken after the name, it waits for
// the lock and holds the copy whole, listed. Restored with the company list into a new installation, the
// first lists nothing under AD and offers nothing to "Nuova azienda"; the second lists the copy with every
// record of Azienda di prova's year.
TEST_F(CutShort, AWholeFolderBackupWhileADuplicationRunsHoldsTheCopyListedWholeOrNothingOfIt) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("insieme"));
    auto original = Books(two, "AB", kYear);
    original.erase("nx");
    const std::string fresh = two;
    for (const bool listedFirst : {false, true}) {
        SCOPED_TRACE(listedFirst ? "the copy listed first" : "the backup first");
        two = dir.path() + (listedFirst ? "dopo/" : "prima/");
        std::filesystem::copy(fresh, two);
        testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
            isam::faults::Install();
            if (!Open(two)) ::_exit(3);
            isam::faults::CallAtLock(listedFirst ? "dataz.ISD" : "adba.ISD",
                                     listedFirst ? SQLITE_LOCK_RESERVED : SQLITE_LOCK_SHARED, [&w] {
                                         w.Send('H');
                                         if (w.Receive() != 'G') ::_exit(4);
                                     });
            std::string code, passedOver;
            if (maintenance::DuplicateCompany(kCopy, code, passedOver) != maintenance::DuplicateOutcome::Duplicated)
                ::_exit(5);
        });
        ASSERT_TRUE(there.Heard('H'));
        ASSERT_TRUE(Open(two));
        messages.clear();
        int waits = 0;
        core::SetLockWaitHook([&](std::string_view) {
            if (waits++ == 0) there.Say('G');
            return true;
        });
        const std::string zip = WholeFolderBackup(
            listedFirst ? std::vector<std::string>{"Operazione effettuata"}
                        : std::vector<std::string>{"Operazione effettuata", LeftOutUnderWayText("AD")});
        core::SetLockWaitHook(nullptr);
        EXPECT_EQ(waits > 0, listedFirst);
        if (!listedFirst) there.Say('G');
        EXPECT_EQ(there.Told(), std::vector<std::string>{});
        EXPECT_EQ(Listed("AD"), kCopy);
        EXPECT_EQ(CodesIn(zip), listedFirst ? (std::set<std::string>{"AB", "AC", "AD"})
                                            : (std::set<std::string>{"AB", "AC"}));
        isam::VmxCloseAll();
        const std::string restored = dir.path() + (listedFirst ? "dopo-ripristino/" : "prima-ripristino/");
        std::filesystem::create_directories(restored);
        ASSERT_NO_FATAL_FAILURE(Install(restored));
        ASSERT_NO_FATAL_FAILURE(RestoreDone(zip, true));
        if (listedFirst) {
            EXPECT_EQ(Listed("AD"), kCopy);
            auto copy = Books(restored, "AD", kYear);
            copy.erase("nx");
            EXPECT_TRUE(copy == original);
        } else {
            EXPECT_EQ(Listed("AD"), "");
            ASSERT_NO_FATAL_FAILURE(NuovaAziendaTakesAD(restored));
        }
        isam::VmxCloseAll();
    }
}

// Books of 2026 that no company lists, under AD (a company year's backup restored and not taken up yet),
// carried by a whole-folder backup: restored with the company list, then without it, the restore tells
// why no company lists them in words true of that backup.
TEST_F(CutShort, AfterAWholeFolderRestoreTheWordsSayWhyItsBooksAreUnlisted) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("libri"));
    ASSERT_TRUE(Open(two));
    ASSERT_TRUE(company::CreateCompanyYearArchives("AD", kYear).empty());
    const std::string zip = WholeFolderBackup();
    EXPECT_EQ(CodesIn(zip), (std::set<std::string>{"AB", "AC", "AD"}));
    for (const bool withTheList : {true, false}) {
        SCOPED_TRACE(withTheList ? "with the company list" : "without the company list");
        Restore(zip, {core::kResultYes}, withTheList);
        const std::string why = withTheList ? "dell'elenco aziende ripristinato: non erano nell'elenco aziende neanche "
                                              "quando è stato fatto il backup"
                                            : "dell'elenco aziende di questa cartella: l'elenco aziende del backup non è "
                                              "stato ripristinato";
        ASSERT_EQ(messages.texts().size(), 3u) << messages.texts().back();
        EXPECT_EQ(messages.texts()[1], "Ripristino effettuato");
        EXPECT_EQ(messages.messages()[2], (Message{UnlistedText("AD", "anno " + kYear, why), 64, "Attenzione"}));
    }
}

// The leftovers of a duplication cut short, one of which the share will not let the program remove: each
// start removes the others and names that one with what to do, and a restore of a client's books under
// its code is refused in words naming it, at every start. Once the file can be removed, the next start
// removes it and tells nothing, and the restore brings the client's books in whole.
TEST_F(CutShort, ALeftoverThatCannotBeRemovedIsNamedAtEveryStartAndByTheRestoreItKeepsOut) {
    // Ferramenta Rossi Srl, code AD in folder one, backs up its year.
    ASSERT_NO_FATAL_FAILURE(Install(one));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Ferramenta Rossi Srl", kYear));
    ASSERT_EQ(core::State().CompanyCode, "AD");
    ASSERT_NO_FATAL_FAILURE(KeepBooks());
    const std::string client = BackUp("Ferramenta Rossi Srl", kYear);
    const auto clientBooks = Books(one, "AD", kYear);
    ASSERT_NO_FATAL_FAILURE(FreshFolder("bloccato"));
    ASSERT_NO_FATAL_FAILURE(DuplicationThereCutShort());
    const std::string ct = kYear + "adct";   // a copy's name, as the duplication places it
    const std::vector<std::string> ctFiles = {ct + ".ISD", ct + ".ISF", ct + ".ISM"};
    isam::faults::RefuseRemoval(ct + ".ISD");
    const std::string files = ctFiles[0] + ", " + ctFiles[1] + " e " + ctFiles[2];
    const std::string remedy = "Togliere ai file la sola lettura, o chiedere a chi gestisce la cartella condivisa il "
                               "permesso di cancellarli, e avviare di nuovo il programma, che li rimuove";
    const Message atStart{"I file " + files + ", rimasti nella cartella dei dati da una creazione di archivi interrotta "
                          "con il codice azienda AD (nuova azienda o duplicazione), non possono essere rimossi: la "
                          "cartella condivisa non ne permette la cancellazione o la lettura, o i file sono di sola "
                          "lettura. " + remedy + ". Fino ad allora nessun ripristino scrive archivi con il codice "
                          "azienda AD.",
                          48, "Attenzione"};
    const Message refused{"La creazione degli archivi con il codice azienda AD (nuova azienda o duplicazione) è stata "
                          "interrotta, e i file " + files + " che ha lasciato non possono essere rimossi: il ripristino "
                          "non è stato effettuato. " + remedy + "; ripetere allora il ripristino.",
                          48, "Attenzione"};
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Start(two);
        messages.clear();
        app::SettleDataFolderAtStart(two);
        EXPECT_EQ(messages.messages(), std::vector<Message>{atStart});
        EXPECT_EQ(WorkFiles(two).size(), 1u);
        std::vector<std::string> standing;
        for (const auto &[name, bytes] : FilesOf(two, "AD")) standing.push_back(name);
        EXPECT_EQ(standing, ctFiles);
        ASSERT_TRUE(Open(two));
        Restore(client, {core::kResultYes});
        ASSERT_EQ(messages.messages().size(), 2u) << messages.texts().back();
        EXPECT_EQ(messages.messages()[1], refused);
        isam::VmxCloseAll();
    }
    isam::faults::RefuseRemoval("");
    ASSERT_NO_FATAL_FAILURE(NextStart(two));
    EXPECT_EQ(FilesOf(two, "AD"), (std::map<std::string, std::string>{}));
    Restore(client, {core::kResultYes});
    ASSERT_GE(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], "Ripristino effettuato");
    EXPECT_TRUE(Books(two, "AD", kYear) == clientBooks);
}

}  // namespace
