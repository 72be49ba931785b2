// Takes the place of the desktop's mail program: records every mailto: link that the program opens.
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QVector>

namespace partytest {

class MailCatcher : public QObject {
    Q_OBJECT
public:
    MailCatcher() { QDesktopServices::setUrlHandler("mailto", this, "open"); }
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler("mailto"); }

    QVector<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.push_back(url); }
};

}  // namespace partytest
