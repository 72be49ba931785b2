// The protocol change window VARPROT driven as a user drives it: the number typed, "&Varia", the box
// emptied after a change and kept after a refusal.
#include "purchase_fixture.h"
#include "registrations/forms/protocolform.h"
#include "shell/menu.h"

#include <QLabel>

namespace {

using salestest::Message;

// Each test writes its register lines straight into "ia", choosing key and protocol. Date and
// registration number are fixed, so the lines of a test differ in nothing but what a renumbering
// touches.
class ProtocolForm : public salestest::PurchaseFixture {
protected:
    void PutLine(const std::string &key, const char *protocol) {
        core::PurchaseVatLine line;
        line.ProtocolNumber = protocol;
        line.RegistrationDate = "10/02/2024";
        // The date as year, month, day followed by the protocol: "00007" gives "2024021000007". It
        // repeats ProtocolNumber, so a renumbering has to rewrite both fields.
        line.DateProtocolKey = std::string("20240210") + protocol;
        line.RegistrationNumber = "00000042";
        PutRecord("ia", key, line);
    }
};

TEST_F(ProtocolForm, TheMenuOpensItAndVariaFreesTheNumberTyped) {
    PutLine(" 1", "00007");
    PutLine(" 2", "00008");
    shell::DispatchMenuKey("e13");
    auto *form = qobject_cast<registrations::VARPROT *>(shell::OpenForm("VARPROT"));
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->windowTitle(), "Variazione numero di protocollo registro iva acquisti");
    EXPECT_EQ(form->findChild<QLabel *>("Label1")->text(), "Numero di protocollo da rendere libero:");

    Enter(form->text1);
    Type("5");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Protocollo non registrato", 48, "Errore"}}));
    EXPECT_EQ(form->text1->text(), "5");
    messages.clear();

    Enter(form->text1);
    // The 7 is typed without its zeros and must still find "00007". Every line from 7 upwards
    // moves by one, 7 to 8 and 8 to 9, which leaves 7 free.
    Retype("7");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form->text1->text(), "");
    const auto lines = PurchaseLines();
    EXPECT_EQ(lines.at(" 1").ProtocolNumber, "00008");
    EXPECT_EQ(lines.at(" 1").DateProtocolKey, "2024021000008");
    EXPECT_EQ(lines.at(" 2").ProtocolNumber, "00009");
    // Null means that no wait cursor is left on the stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Click(form->Command2);
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("VARPROT"), nullptr);
}

}  // namespace
