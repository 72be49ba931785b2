// Speed of the print of the official model of the VAT-operations communication: generates a
// communication of 30,000 FE rows and 10,000 DF rows (6,000 quadro pages), prints it into the recorded
// document of the preview, exports that to PDF, and prints the time of each step and the size of the PDF.
// Usage: vatcomm_print [FE rows] [DF rows]
#include "bench_support.h"
#include "vatcomm/forms/modelprintform.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <fstream>

namespace {

// Builds one fixed-length record: 1,897 characters and a closing A, with CR and LF added by
// bytes(), 1,900 bytes in all. Fields are written over blanks, so what isn't set stays blank.
class Record {
public:
    Record(char type, int module) : bytes_(1897, ' ') {
        bytes_[0] = type;
        bytes_ += "A";
        at(2, "RSSMRA80A01H501U");
        char number[16];
        std::snprintf(number, sizeof number, "%08d", module);
        at(18, number);
    }
    // Positions count from 1. The text replaces as many characters as it has, so the length holds
    // as long as the field ends within the record; a later call overwrites an earlier one. Returns
    // the record so that calls can be chained.
    Record &at(std::size_t position, const std::string &text) {
        bytes_.replace(position - 1, text.size(), text);
        return *this;
    }
    void element(const std::string &code, const std::string &value, bool right) {
        // Each element takes the next slot of 24 characters, an 8-character code and a value
        // padded to 16: the first starts at position 90, the second at 114. The value must not
        // exceed 16 characters, or the unsigned padding length wraps round. Up to 75 elements fit,
        // ending at position 1889, before the closing A.
        at(90 + 24 * elements_++,
           code + (right ? std::string(16 - value.size(), ' ') + value : value + std::string(16 - value.size(), ' ')));
    }
    std::string bytes() const { return bytes_ + "\r\n"; }

private:
    std::string bytes_;
    int elements_ = 0;
};

std::string Row(int row) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", row);
    return text;
}

void WriteCommunication(const std::string &path, int feRows, int dfRows) {
    // Binary mode keeps the CR and LF of each record as they are on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    Record a('A', 0);
    // Written from position 1, this covers the code and the number the constructor put at 2 to 25,
    // which this record doesn't keep.
    a.at(1, "A              NSP0001RSSMRA80A01H501U");
    a.at(530, "F10");
    file << a.bytes();
    Record b('B', 1);
    b.at(90, "10000000000000000000000000001000").at(121, "1000100").at(130, "01234567897");
    b.at(221, "ROSSI").at(245, "MARIO").at(265, "M").at(376, "2013");
    file << b.bytes();
    // Runs on through both quadros: with the default counts FE takes modules 1 to 5000 and DF 5001
    // to 6000.
    int module = 1;
    auto quadro = [&](const char *letters, int rows, int perRecord, auto fill) {
        for (int first = 0; first < rows; first += perRecord) {
            Record d('D', module++);
            // The row in the code starts again at 1 in each record, while fill gets the row's
            // index in the whole quadro: with six rows a record, index 7 is row 002 of the second.
            // The last record may be part full, and a quadro of 0 rows writes none.
            for (int r = 0; r < perRecord && first + r < rows; ++r) fill(d, std::string(letters) + Row(r + 1), first + r);
            file << d.bytes();
        }
    };
    quadro("FE", feRows, 6, [](Record &d, const std::string &code, int n) {
        d.element(code + "001", "01234567897", false);
        d.element(code + "008", "15032013", true);
        d.element(code + "009", std::to_string(n + 1), false);
        d.element(code + "010", std::to_string(1000 + n % 50000), true);
        // This value and the one before run in separate cycles, not at a fixed ratio: n = 12000
        // gives 13000 and 220 + 1000 = 1220.
        d.element(code + "011", std::to_string(220 + n % 11000), true);
    });
    quadro("DF", dfRows, 10, [](Record &d, const std::string &code, int n) {
        d.element(code + "001", "RSSMRA80A01H501U", false);
        d.element(code + "002", "01022013", true);
        d.element(code + "003", std::to_string(3600 + n), true);
    });
    Record e('E', 1);
    // The totals must repeat the row counts written above.
    e.element("TA004001", std::to_string(feRows), true);
    e.element("TA008001", std::to_string(dfRows), true);
    file << e.bytes();
    file << Record('Z', 0).bytes();
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int feRows = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int dfRows = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-vatcomm");
    benchsupport::StartYear(folder);
    benchsupport::PrintWithoutPrinters();

    const std::string path = folder + "RSSMRA80A01H501U-2013.spe";
    auto start = benchsupport::Clock::now();
    WriteCommunication(path, feRows, dfRows);
    std::printf("file written:   %.3f s (%lld bytes)\n", benchsupport::Seconds(start),
                static_cast<long long>(QFileInfo(QString::fromStdString(path)).size()));

    // The preview shows when the document is recorded: the PDF is made from it there.
    const QString pdf = QString::fromStdString(folder + "model.pdf");
    double record = 0, export_ = 0;
    int pages = 0;
    bool written = false;
    start = benchsupport::Clock::now();
    // Queued now, but run only once an event loop turns, which is the preview's loop inside
    // PrintCommunicationModel. The time since start is therefore that of the recording. The
    // captured locals are still alive then, as main is waiting in that call.
    QTimer::singleShot(0, [&] {
        record = benchsupport::Seconds(start);
        QWidget *modal = QApplication::activeModalWidget();
        // Without a preview there is nothing to export: written stays false, pages 0, and the
        // program ends with 1.
        if (!modal) return;
        platform::PrintControl &control = shell::PrintPreviewControl();
        pages = control.PageCount();
        const auto exportStart = benchsupport::Clock::now();
        written = control.ExportPdf(pdf);
        export_ = benchsupport::Seconds(exportStart);
        // Ends the preview's loop; until then PrintCommunicationModel doesn't return.
        modal->close();
    });
    vatcomm::PrintCommunicationModel(QString::fromStdString(path), true);

    // Seconds times 1000 over pages: 3 s for 6,000 pages prints 0.500. With no pages the division
    // is skipped.
    std::printf("pages recorded: %d in %.3f s (%.3f s per thousand pages)\n", pages, record,
                pages ? record * 1000 / pages : 0.0);
    std::printf("PDF written:    %s in %.3f s, %lld bytes (%.1f KB per page)\n", written ? "yes" : "NO", export_,
                static_cast<long long>(QFileInfo(pdf).size()), pages ? QFileInfo(pdf).size() / 1024.0 / pages : 0.0);
    return written ? 0 : 1;
}
