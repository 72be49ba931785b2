#include "office/mail.h"

#include "platform/desktop.h"

#include <optional>

namespace office {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

}  // namespace

std::vector<MailRecipient> LoadMailRecipients(parties::PartyKind kind) {
    std::vector<MailRecipient> list;
    parties::ForEachPartyByName(kind, [&list](const core::AccountRecord &party) {
        const QString name = Q(party.Description).left(kRecipientNameWidth);
        MailRecipient entry;
        entry.line = name.leftJustified(kRecipientNameWidth).toStdString() + party.Email;
        entry.address = Q(party.Email).trimmed().toStdString();
        entry.ticked = !entry.address.empty();
        list.push_back(std::move(entry));
    });
    return list;
}

QUrl MailMessageLink(const QUrl &addressLink, const MailMessage &message) {
    QString body = message.body;
    body.replace("\r\n", "\n").replace(u'\r', u'\n').replace("\n", "\r\n");
    const auto item = [](const char *name, const QString &value) {
        return QString(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QUrl link = addressLink;
    link.setQuery(item("subject", message.subject) + u'&' + item("body", body) + u'&' +
                      item("Attach", message.attachment),
                  QUrl::StrictMode);
    return link;
}

QStringList DesktopMailArguments(const QString &address, const MailMessage &message) {
    QStringList arguments{"--subject", message.subject, "--body", message.body};
    if (!message.attachment.isEmpty()) arguments << "--attach" << message.attachment;
    arguments << address;
    return arguments;
}

QStringList ComposeArguments(const QString &address, const MailMessage &message) {
    return {"-compose", "to='" + address + "',subject='" + message.subject + "',body='" + message.body +
                            "',attachment='" + message.attachment + "'"};
}

bool HandOverMail(int mode, const QString &clientPath, const QString &address, const MailMessage &message) {
    const std::optional<QUrl> link = parties::MailLink(address);
    if (!link) return true;
    const QString to = link->path(QUrl::FullyDecoded);
    switch (mode) {
    case kMailLink:
        return platform::OpenWithDesktop(MailMessageLink(*link, message).toString(QUrl::FullyEncoded));
    case kMailDesktopProgram:
        return platform::StartProgram(kDesktopMailProgram, DesktopMailArguments(to, message));
    case kMailClientProgram:
        return !clientPath.isEmpty() && platform::StartProgram(clientPath, ComposeArguments(to, message));
    default:
        return true;
    }
}

}  // namespace office
