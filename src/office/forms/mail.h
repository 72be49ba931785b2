// POSTA1, "Invio Email": one message (subject, text, one attachment) handed to the mail program of the
// PC, one message per ticked customer or supplier. The tabs "Testo" and "Nominativi".
#pragma once

#include "office/mail.h"
#include "shell/forms.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace office {

// The open-file dialog of the attachment ("Inserisci allegato"): the chosen path, "" when cancelled.
// Tests replace it (nullptr restores the program's dialog).
using AttachmentDialogHook = std::function<QString()>;
void SetAttachmentDialogHook(AttachmentDialogHook hook);

class POSTA1 : public shell::Form {
    Q_OBJECT
public:
    POSTA1();

    // Fills the list with the parties of the kind, ticking those with an address.
    void LoadMailRecipients(parties::PartyKind kind);
    // "Invia": one hand-off per ticked entry with an address.
    void SendToCheckedRecipients();
    // "...": the attachment's file.
    void ChooseAttachment();
    // "Deseleziona tutto".
    void ClearRecipientChecks();

private:
    QTabWidget *tabs_;            // the tabs "Testo" and "Nominativi"
    QLineEdit *text9_;            // "Oggetto email"
    QTextEdit *textBox1_;         // "Testo email"
    QCheckBox *check1_;           // "Allegato:"
    QLineEdit *text10_;           // the attachment's path
    QPushButton *command6_;       // "..."
    QCheckBox *check9_;           // "Un'email alla volta"
    QRadioButton *option1_;       // "Clienti"
    QRadioButton *option2_;       // "Fornitori"
    QLabel *label3_;              // the header "Nominativo" ... "Email" over the list
    QListWidget *list1_;          // the recipients, a check box on each
    QPushButton *command3_;       // "Deseleziona tutto"
    QPushButton *command1_;       // "Invia"
    QPushButton *command2_;       // "&Annulla"
    std::vector<MailRecipient> recipients_;  // the entries of list1_, in its order
};

}  // namespace office
