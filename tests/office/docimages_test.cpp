// Document image names, the page set of a stored document, and the picture files written and read.
#include "office/docimages.h"
#include "core/state.h"
#include "support.h"

#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using office::DocumentSide;

// Builds the names of document images, counts the stored pages by those names, and writes and
// reads the pictures themselves. A name is the base, which ends in a dash, then the page part and
// the extension; the page set is looked up from the same base and extension, so both sides must
// keep to one scheme. The year and the company in the base come from the program state, which the
// set-up fills. Files go into the fixture's temporary folder, and the tests read them back to see
// what a write has left there.
class DocumentImages : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        SetCompanyYear("2013", "AB");
    }
    static void SetCompanyYear(const std::string &year, const std::string &company) {
        core::State().AccountingYear = year;
        core::State().CompanyCode = company;
    }
    // The default content is no picture: it serves where only the presence of the file matters.
    void Touch(const std::string &name, const std::string &content = "x") {
        std::ofstream(dir.file(name), std::ios::binary) << content;
    }
    static QImage Picture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB888);
        // Red follows x and green follows y, so neighbouring pixels differ and swapped axes would
        // show. Pixel (5, 6) is 35, 30, 90.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x * 7 % 256, y * 5 % 256, 90));
        return image;
    }
    static std::string Cut(const std::string &bytes, double part) {
        // The length is rounded down: half of 101 bytes is 50.
        return bytes.substr(0, static_cast<std::size_t>(bytes.size() * part));
    }
};

TEST_F(DocumentImages, NamesAreMadeOfFolderYearCompanySideNumberPageAndExtension) {
    struct Case {
        std::string folder, year, company;
        DocumentSide side;
        int number, pages, page;
        double format;
        std::string name;
    };
    // A document of one page takes page part 0, a longer one the page number, and one of no pages
    // an empty part. Numbers are padded to six digits, purchases are marked A and sales V. Formats
    // 1, 2 and 3 give .jpg, .bmp and .tif, others no extension. The folder is used exactly as
    // given: spaces stay, and "/" leads to a double slash.
    const Case cases[] = {
        {"F", "2013", "AB", DocumentSide::Purchase, 12, 1, 1, 1, "F/2013AB-A-000012-0.jpg"},
        {"F", "2013", "AB", DocumentSide::Sale, 345, 3, 1, 2, "F/2013AB-V-000345-1.bmp"},
        {"F", "2013", "AB", DocumentSide::Sale, 345, 3, 3, 2, "F/2013AB-V-000345-3.bmp"},
        {"/doc", "2014", "XY", DocumentSide::Purchase, 7, 1, 1, 3, "/doc/2014XY-A-000007-0.tif"},
        {"/", "2014", "XY", DocumentSide::Purchase, 99999, 12, 12, 3, "//2014XY-A-099999-12.tif"},
        {" /home/u/img ", "2013", "AB", DocumentSide::Sale, 1, 1, 1, 0, " /home/u/img /2013AB-V-000001-0"},
        {"F", "2013", "AB", DocumentSide::Sale, 5, 0, 1, 7, "F/2013AB-V-000005-"},
    };
    for (const Case &c : cases) {
        SetCompanyYear(c.year, c.company);
        EXPECT_EQ(office::DocumentImageBaseName(c.folder, c.side, 0, c.number) +
                      office::WrittenPagePart(c.pages, c.page) + office::DocumentImageExtension(c.format),
                  c.name);
    }
    // The third argument takes the first of the six digits: 3 with number 12 gives 300012, where 0
    // gives 000012. A number up to 99999 leaves that digit free.
    EXPECT_EQ(office::DocumentImageBaseName("F", DocumentSide::Purchase, 3, 12), "F/2013AB-A-300012-");
    // Called without an argument, the function takes the format from the parameters record.
    core::State().ParamRec.ImageFormat = 2;
    EXPECT_EQ(office::DocumentImageExtension(), ".bmp");
}

TEST_F(DocumentImages, APageSetIsTheZeroFileOrTheRunOfNumberedPages) {
    struct Case {
        std::set<int> present;
        int pages;
        std::string first;
    };
    std::set<int> all;
    for (int i = 1; i <= 100; ++i) all.insert(i);
    // File 0 alone decides for one page, whatever else is there. Otherwise the count runs from 1
    // to the first gap: {1, 2, 4} gives 2, and {2, 3} gives none because 1 is missing. The count
    // stops at 99 even when 100 files exist.
    const Case cases[] = {
        {{0}, 1, "0"}, {{0, 1, 2}, 1, "0"}, {{1, 2, 4}, 2, "1"}, {{1, 2, 3, 4, 5}, 5, "1"},
        {{1}, 1, "1"}, {{}, 0, ""},         {{2, 3}, 0, ""},     {all, 99, "1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has a folder of its own, so the files of one case are not counted in the next.
        const std::string base = dir.path() + std::to_string(++n) + "/2013AB-V-000345-";
        std::filesystem::create_directory(dir.path() + std::to_string(n));
        for (int page : c.present) std::ofstream(base + std::to_string(page) + ".jpg") << "x";
        std::ofstream(base + "3.bmp") << "x";  // another format's page is not one of the set
        const office::DocumentPageSet set = office::ReadDocumentPageSet(base, ".jpg");
        EXPECT_EQ(set.pages, c.pages) << "case " << n;
        EXPECT_EQ(set.firstFile, c.first.empty() ? "" : base + c.first + ".jpg") << "case " << n;
    }
}

TEST_F(DocumentImages, FieldChecksComeInTheirOrder) {
    using office::DocumentFieldsMessage;
    // Path and number are both missing here, and the path is the one reported. An empty message
    // means that the fields pass.
    EXPECT_EQ(DocumentFieldsMessage("", DocumentSide::Sale, 0), "Non è stato indicato il percorso");
    EXPECT_EQ(DocumentFieldsMessage("/x", DocumentSide::Sale, 0), "Non è stato inserito il numero della fattura");
    EXPECT_EQ(DocumentFieldsMessage("/x", DocumentSide::Purchase, 0), "Non è stato inserito il numero del protocollo");
    EXPECT_EQ(DocumentFieldsMessage("/x", DocumentSide::Purchase, 1), "");
}

TEST_F(DocumentImages, PagesAreWrittenInTwentyFourBitsPerPixelInTheirFormat) {
    const QImage picture = Picture(37, 21);
    for (double format : {1.0, 2.0, 3.0}) {
        const std::string file = dir.file("page" + office::DocumentImageExtension(format));
        ASSERT_TRUE(office::WriteDocumentImage(picture, file, format)) << format;
        QImageReader reader(QString::fromStdString(file));
        // The reader answers with Qt's name for the format, which is "jpeg" or "tiff" and not the
        // extension.
        EXPECT_EQ(reader.format(), format == 1 ? "jpeg" : format == 2 ? "bmp" : "tiff");
        const QImage back = office::ReadDocumentImage(file);
        ASSERT_FALSE(back.isNull()) << format;
        EXPECT_EQ(back.size(), QSize(37, 21));
        EXPECT_FALSE(back.hasAlphaChannel());
        // JPEG is lossy, so a pixel is compared exactly only for BMP and TIFF.
        if (format != 1) {
            EXPECT_EQ(back.pixelColor(5, 6), picture.pixelColor(5, 6)) << format;
        }
    }
    // The BMP header says 24 bits to the pixel.
    const std::string bmp = testsupport::ReadFile(dir.file("page.bmp"));
    // The fields read below end at byte 29: width at 18, height at 22, bits per pixel at 28. They
    // are stored low byte first, and since 37, 21 and 24 are all below 256, one byte of each is
    // enough.
    ASSERT_GE(bmp.size(), 30u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    EXPECT_EQ(static_cast<unsigned char>(bmp[18]), 37);
    EXPECT_EQ(static_cast<unsigned char>(bmp[22]), 21);
    // At least 24, since a reader may hold three colour bytes in a 32-bit pixel.
    EXPECT_GE(QImageReader(QString::fromStdString(dir.file("page.tif"))).read().depth(), 24);
    // A grey or transparent picture is written in colour all the same.
    ASSERT_TRUE(office::WriteDocumentImage(QImage(4, 4, QImage::Format_Grayscale8), dir.file("grey.bmp"), 2));
    // Saved as it is, an 8-bit grey image would have 8 here.
    EXPECT_EQ(static_cast<unsigned char>(testsupport::ReadFile(dir.file("grey.bmp"))[28]), 24);
}

TEST_F(DocumentImages, AnUnknownFormatOrAnUnwritableFolderWritesNothing) {
    // Format 0 has no picture type to write, so the call fails before a file appears.
    EXPECT_FALSE(office::WriteDocumentImage(Picture(3, 3), dir.file("page"), 0));
    EXPECT_FALSE(office::FileExists(dir.file("page")));
    // The folder in the path does not exist, and the write fails.
    EXPECT_FALSE(office::WriteDocumentImage(Picture(3, 3), dir.file("missing/page.jpg"), 1));
    EXPECT_FALSE(office::WriteDocumentImage(QImage(), dir.file("null.jpg"), 1));
}

TEST_F(DocumentImages, AWriteThatFailsLeavesTheStoredPageAndNoFileBehind) {
    // A JPEG cannot be wider than 65,500 pixels: the encoder fails after the file has been opened.
    const QImage tooWide = Picture(70000, 1);
    const std::string stored = dir.file("2013AB-A-000012-0.jpg");
    // A good page is stored first, under the very name that the failing write then uses.
    ASSERT_TRUE(office::WriteDocumentImage(Picture(40, 30), stored, 1));
    const std::string before = testsupport::ReadFile(stored);
    EXPECT_FALSE(office::WriteDocumentImage(tooWide, stored, 1));
    // The old page must survive byte for byte, so an encoder that may fail cannot write straight
    // over it.
    EXPECT_EQ(testsupport::ReadFile(stored), before);
    EXPECT_FALSE(office::ReadDocumentImage(stored).isNull());
    // A new page that fails is not left half written, to be counted as a stored page.
    const std::string fresh = dir.file("2013AB-A-000013-0.jpg");
    EXPECT_FALSE(office::WriteDocumentImage(tooWide, fresh, 1));
    EXPECT_FALSE(office::FileExists(fresh));
    EXPECT_EQ(office::ReadDocumentPageSet(dir.file("2013AB-A-000013-"), ".jpg").pages, 0);
    std::set<std::string> names;
    // The whole folder is listed, so a working file left under some other name would be noticed
    // too.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"2013AB-A-000012-0.jpg"});
}

TEST_F(DocumentImages, FilesThatAreNoPictureEmptyOrCutShortCannotBeRead) {
    const QImage picture = Picture(120, 90);
    for (double format : {1.0, 2.0, 3.0}) {
        const std::string ext = office::DocumentImageExtension(format);
        ASSERT_TRUE(office::WriteDocumentImage(picture, dir.file("whole" + ext), format));
        const std::string bytes = testsupport::ReadFile(dir.file("whole" + ext));
        // Half a file keeps its header, so decoding can begin. The result must still be null and
        // not a picture with its lower part missing.
        Touch("half" + ext, Cut(bytes, 0.5));
        // Even 5% may hold the whole header: the BMP has 54 + 120 * 90 * 3 = 32454 bytes, and 1622
        // of them are kept.
        Touch("head" + ext, Cut(bytes, 0.05));
        Touch("empty" + ext, "");
        Touch("text" + ext, "questa non è un'immagine");
        // The whole file must be readable, or the null results below would prove nothing about the
        // damaged ones.
        EXPECT_FALSE(office::ReadDocumentImage(dir.file("whole" + ext)).isNull()) << ext;
        for (const char *name : {"half", "head", "empty", "text"})
            EXPECT_TRUE(office::ReadDocumentImage(dir.file(name + ext)).isNull()) << name << ext;
    }
    EXPECT_TRUE(office::ReadDocumentImage(dir.file("missing.jpg")).isNull());
}

TEST_F(DocumentImages, ExistenceTestsTellFilesFromFolders) {
    Touch("f.jpg");
    EXPECT_TRUE(office::FileExists(dir.file("f.jpg")));
    // A path that exists is not enough: a folder does not count as a file, nor a file as a folder.
    EXPECT_FALSE(office::FileExists(dir.path()));
    EXPECT_TRUE(office::FolderExists(dir.path()));
    EXPECT_FALSE(office::FolderExists(dir.file("f.jpg")));
    EXPECT_FALSE(office::FolderExists(dir.file("none")));
}

}  // namespace
