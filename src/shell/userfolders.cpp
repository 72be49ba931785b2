/*
 * Finds the documents folder and remembers one folder per kind of file in a small text file.
 * Nothing is cached: a lookup reads the whole file, and a change reads it, replaces one entry and
 * writes everything back.
 */
#include "shell/userfolders.h"

#include "core/state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

namespace shell {

namespace {

// The remembered folders, one "kind|folder" a line.
QString StoreFile() {
    const std::string &program = core::State().ProgramPath;
    return program.empty() ? QString() : QDir(QString::fromStdString(program)).filePath("cartelle");
}

QMap<QString, QString> ReadStore() {
    QMap<QString, QString> folders;
    QFile file(StoreFile());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return folders;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype bar = line.indexOf('|');
        // The first bar splits the line, so a folder may contain one but a kind may not. Lines
        // without a bar, or with nothing before it, are dropped.
        if (bar > 0) folders.insert(line.left(bar), line.mid(bar + 1).trimmed());
    }
    return folders;
}

}  // namespace

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder already exists.
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::homePath();
}

QString RememberedFolder(const QString &kind, const QString &fallback) {
    const QString folder = ReadStore().value(kind);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

void RememberFolder(const QString &kind, const QString &folder) {
    const QString store = StoreFile();
    if (store.isEmpty() || folder.isEmpty()) return;
    QMap<QString, QString> folders = ReadStore();
    folders.insert(kind, QDir::cleanPath(QDir(folder).absolutePath()));
    // QSaveFile replaces the old file only at commit, so a failed write leaves the earlier folders
    // intact.
    QSaveFile file(store);
    if (!file.open(QIODevice::WriteOnly)) return;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) file.write((it.key() + '|' + it.value() + '\n').toUtf8());
    file.commit();
}

}  // namespace shell
