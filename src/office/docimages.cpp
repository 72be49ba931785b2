#include "office/docimages.h"

#include "core/state.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace office {

namespace {

// The writer's name of an image format; nullptr for an unknown one.
const char *WriterFormat(double imageFormat) {
    if (imageFormat == 1) return "jpg";
    if (imageFormat == 2) return "bmp";
    if (imageFormat == 3) return "tiff";
    return nullptr;
}

// Whether a picture file holds all its data. The JPEG and BMP readers return what they could read of a
// file that was cut short, so their end is checked here: a JPEG ends with its end-of-image marker, a BMP
// is as long as its pixel data says.
bool Complete(const QByteArray &data, const QByteArray &format) {
    if (format == "jpeg" || format == "jpg") {
        int end = data.size();
        while (end > 0 && data[end - 1] == '\0') --end;  // padding after the marker
        return end >= 2 && static_cast<unsigned char>(data[end - 2]) == 0xFF &&
               static_cast<unsigned char>(data[end - 1]) == 0xD9;
    }
    if (format == "bmp") {
        if (data.size() < 54) return false;
        auto u32 = [&](int at) {
            return static_cast<quint32>(static_cast<unsigned char>(data[at])) |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 1])) << 8 |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 2])) << 16 |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 3])) << 24;
        };
        auto u16 = [&](int at) {
            return static_cast<quint32>(static_cast<unsigned char>(data[at])) |
                   static_cast<quint32>(static_cast<unsigned char>(data[at + 1])) << 8;
        };
        const quint32 offset = u32(10);
        const qint64 width = static_cast<qint32>(u32(18));
        const qint64 height = static_cast<qint32>(u32(22));
        const quint32 bits = u16(28);
        const quint32 compression = u32(30);
        if (compression != 0 && compression != 3) return true;  // compressed: the reader checks the data
        const qint64 rowBytes = ((std::abs(width) * bits + 31) / 32) * 4;
        return static_cast<qint64>(offset) + rowBytes * std::abs(height) <= data.size();
    }
    return true;
}

}  // namespace

std::string DocumentImageBaseName(const std::string &folder, DocumentSide side, int hiddenDigit, int number) {
    const auto &s = core::State();
    char digits[32];
    std::snprintf(digits, sizeof digits, "%d%05d", hiddenDigit, number);
    return folder + "/" + s.AccountingYear + s.CompanyCode + (side == DocumentSide::Purchase ? "-A-" : "-V-") + digits +
           "-";
}

std::string DocumentImageExtension(double imageFormat) {
    if (imageFormat == 1) return ".jpg";
    if (imageFormat == 2) return ".bmp";
    if (imageFormat == 3) return ".tif";
    return "";
}

std::string DocumentImageExtension() { return DocumentImageExtension(core::State().ParamRec.ImageFormat); }

std::string WrittenPagePart(int pages, int currentPage) {
    if (pages == 1) return "0";
    if (pages > 1) return std::to_string(currentPage);
    return "";
}

DocumentPageSet ReadDocumentPageSet(const std::string &baseName, const std::string &extension) {
    const std::string single = baseName + "0" + extension;
    if (FileExists(single)) return {1, single};
    const std::string first = baseName + "1" + extension;
    if (!FileExists(first)) return {};
    int pages = 1;
    while (pages < kMaxDocumentPages && FileExists(baseName + std::to_string(pages + 1) + extension)) ++pages;
    return {pages, first};
}

std::string DocumentFieldsMessage(const std::string &folder, DocumentSide side, int number) {
    if (folder.empty()) return kNoFolder;
    if (number == 0) return side == DocumentSide::Sale ? kNoInvoiceNumber : kNoProtocolNumber;
    return "";
}

bool FileExists(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool FolderExists(const std::string &path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool WriteDocumentImage(const QImage &image, const std::string &file, double imageFormat) {
    const char *format = WriterFormat(imageFormat);
    if (!format || image.isNull()) return false;
    // Written under a temporary name and put in place whole: a save that fails leaves the page stored
    // before as it was, and no half-written file that would count as a stored page.
    QSaveFile out(QString::fromStdString(file));
    if (!out.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&out, format);
    if (imageFormat == 3) writer.setCompression(0);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QImage ReadDocumentImage(const std::string &file) {
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = in.readAll();
    if (data.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage image;
    if (!reader.read(&image) || !Complete(data, format)) return {};
    return image;
}

}  // namespace office
