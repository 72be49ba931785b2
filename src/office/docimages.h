// Document images: the picture files of paper purchase and sales documents, one file per page, found again
// by their names alone. A name is the folder, "/", the year and the company, "-A-" (purchase) or "-V-"
// (sale), the hidden digit, the document number in five digits, "-", the page part and the extension of
// the image format of the parameters:
//
//     /home/u/img/2013AB-A-000012-0.jpg      one page
//     /home/u/img/2013AB-V-000345-1.bmp      page 1 of a document of two or more pages
//
// The acquisition window writes pages under these names and the viewer reads them back as a page set.
#pragma once

#include <QImage>

#include <string>

namespace office {

enum class DocumentSide { Purchase, Sale };

// The messages of the image windows.
inline constexpr const char *kNoImageToSave = "Non esiste l'immagine da registrare";
inline constexpr const char *kNoFolder = "Non è stato indicato il percorso";
inline constexpr const char *kNoInvoiceNumber = "Non è stato inserito il numero della fattura";
inline constexpr const char *kNoProtocolNumber = "Non è stato inserito il numero del protocollo";
inline constexpr const char *kFolderMissing = "Il percorso non esiste";
inline constexpr const char *kImageFormatNotSet =
    "Il formato delle immagini non è stato indicato nei parametri. Indicarlo prima di registrare l'immagine.";
inline constexpr const char *kFileExists = "Il file già esiste. Registrare lo stesso?";
inline constexpr const char *kWriteFailed = "Si è verificato un errore nella scrittura del file";
inline constexpr const char *kNoScanner = "Non è stato trovato un device Twain";
inline constexpr const char *kAcquisitionFailed = "Si è verificato un errore nell'acquisizione dell'immagine";
inline constexpr const char *kNotRegistered = "Il file non risulta registrato. Verificare il percorso.";
inline constexpr const char *kCannotRead = "Impossibile leggere il file";

// The most pages of one document.
inline constexpr int kMaxDocumentPages = 99;

// The name up to the page part: the folder text unchanged, "/", AccountingYear and CompanyCode, the side,
// the hidden digit (one digit) and the number (at least five digits), then "-".
std::string DocumentImageBaseName(const std::string &folder, DocumentSide side, int hiddenDigit, int number);

// ".jpg", ".bmp" or ".tif" for the image formats 1, 2 and 3; "" for any other.
std::string DocumentImageExtension(double imageFormat);
// The extension of ParamRec.ImageFormat.
std::string DocumentImageExtension();

// The page part of the page being written: "0" for a document of one page, the page's number for a
// document of more, "" when the number of pages is below 1.
std::string WrittenPagePart(int pages, int currentPage);

// The page set of a stored document: one page when the "0" file exists; else pages 1, 2, ... up to the
// first that is missing (at most 99); none when neither the "0" nor the "1" file exists.
struct DocumentPageSet {
    int pages = 0;          // 0: the document is not registered
    std::string firstFile;  // the file to show first
};
DocumentPageSet ReadDocumentPageSet(const std::string &baseName, const std::string &extension);

// The first of the checks that both windows make of their fields, or "" when all pass: the folder is
// given, and a sale has an invoice number, a purchase a protocol number.
std::string DocumentFieldsMessage(const std::string &folder, DocumentSide side, int number);

bool FileExists(const std::string &path);
bool FolderExists(const std::string &path);

// Writes the picture as a single-page file of 24 bits to the pixel: image format 1 JPEG, 2 BMP, 3 TIFF.
// False when the format is another or the file cannot be written; the file is then as it was before.
bool WriteDocumentImage(const QImage &image, const std::string &file, double imageFormat);

// Reads a picture file; a null picture when the file is no picture, is empty or is cut short.
QImage ReadDocumentImage(const std::string &file);

}  // namespace office
