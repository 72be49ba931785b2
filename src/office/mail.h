// E-mail to customers and suppliers: the list of recipients read from the chart of accounts, and the
// hand-off of one message to the mail program that the parameters choose.
#pragma once

#include "parties/party.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>
#include <vector>

namespace office {

// The width of the name at the start of a recipient line; the address follows it.
inline constexpr int kRecipientNameWidth = 31;

// One entry of the recipient list.
struct MailRecipient {
    std::string line;     // the name padded or cut to 31 characters, then the address as stored
    std::string address;  // the address as stored, trimmed: what is sent
    bool ticked = false;  // ticked when the list is filled: the trimmed address is not empty
};

// The parties of the kind from pc in name order (index 1); the first read that fails ends the list.
std::vector<MailRecipient> LoadMailRecipients(parties::PartyKind kind);

// What the user wrote: the same for every recipient.
struct MailMessage {
    QString subject;
    QString body;        // line breaks as "\n"
    QString attachment;  // the path of one file, or empty
};

// ParamRec.MailClient: how a message goes to the mail program.
enum MailClientMode { kMailLink = 0, kMailDesktopProgram = 1, kMailClientProgram = 2 };

// Mode 0: "mailto:" with the address, and "subject", "body" (line breaks as CR LF) and "Attach" as
// query items, every one percent-encoded.
QUrl MailMessageLink(const QUrl &addressLink, const MailMessage &message);

// Mode 1: the arguments of the desktop's mail program (xdg-email): the message is shown, not sent.
QStringList DesktopMailArguments(const QString &address, const MailMessage &message);
inline constexpr const char *kDesktopMailProgram = "xdg-email";

// Mode 2: the two arguments of the mail-client program: "-compose" and the message's fields.
QStringList ComposeArguments(const QString &address, const MailMessage &message);

// Hands the message for `address` to the mail program of `mode` (the client program at `clientPath` for
// mode 2). False when the program could not be started; any other mode hands nothing over and is no
// failure. An address that no link may carry (parties::MailLink) is never handed over.
bool HandOverMail(int mode, const QString &clientPath, const QString &address, const MailMessage &message);

}  // namespace office
