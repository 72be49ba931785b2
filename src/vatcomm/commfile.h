// The communication file of the VAT-operations communication: records of 1,900 bytes in Windows-1252 for
// the tax agency's software, in the order A, B, D..., E, Z, each ending "A", CR, LF. The screen's
// "Generazione file" calls WriteCommunicationFile; the rest is its pure part, which tests read byte by
// byte.
#pragma once

#include "vatcomm/operationlist.h"
#include "vatcomm/screendata.h"

#include <optional>
#include <string>

namespace vatcomm {

inline constexpr std::size_t kRecordLength = 1900;

// Rows of one list in one D record, as the model's pages hold them.
int RowsPerDetailRecord(Quadro quadro);

// The folder of the communication files, where "Generazione file" writes them and "Sfoglia" looks for
// them: the program folder's "Spesometro", without a separator at the end.
std::string CommunicationFolder();

// The path of the communication file: in CommunicationFolder, the tax code as typed without blanks at its
// ends, "-", the year and ".spe".
std::string CommunicationFilePath(const ScreenData &data);

// The caption of Label5 on tab 10 before the path.
inline constexpr const char *kOutputFileCaption = "Il file sarà salvato nella cartella: ";

// The caption of Label5 on tab 10 after the tax code is left or the work files are loaded: "Il file sarà
// salvato nella cartella: " and the path; "" when the tax code is empty, and the label is then hidden.
std::string OutputFileHint(const ScreenData &data);

// The checks of the screen before the file is written, in their order: the first failing check's
// message, or nothing.
std::optional<std::string> CheckBeforeWriting(const ScreenData &data);

// The refusal of lists holding a total past the range of amounts (a loaded document's, see
// OutOfRangeAmountText), naming the first such document in the order of the file; nothing when every
// amount is a figure.
std::optional<std::string> CheckAmountsInRange(const OperationLists &lists);

// Records A, B, E and Z (data characters, "A", CR and LF included).
std::string RecordA(const ScreenData &data);
std::string RecordB(const ScreenData &data, const OperationLists &lists);
std::string RecordE(const ScreenData &data, const OperationLists &lists);
std::string RecordZ(int detailRecords);

// The D records of every list that has rows, appended to `file`. Returns the number of D records, or
// nothing with the failure's message in `error` (a right-justified value longer than its 16 characters,
// more than 32,767 modules); `file` then holds the records finished before.
std::optional<int> WriteDetailRecords(const ScreenData &data, const OperationLists &lists, std::string &file,
                                      std::string &error);

// The whole file from the screen and its lists, or why it is not made.
struct CommunicationFile {
    enum class Outcome { Built, CheckFailed, Failed };
    Outcome outcome = Outcome::Built;
    std::string message;  // the failed check's message, or the failure's
    std::string bytes;    // the file, when built
    int detailRecords = 0;
};
CommunicationFile BuildCommunicationFile(const ScreenData &data, const OperationLists &lists);

// "Generazione file": checks (the screen's, then the amounts'), builds and writes the file (the folder "Spesometro" created when missing,
// the file written under a temporary name and renamed over an earlier one), then tells the user. A failed
// check shows its message (style 48); a failure beeps and shows its description titled "Errore", and an
// earlier file stays as it was. Returns the file's full path, for Label999, when the file was written.
std::optional<std::string> WriteCommunicationFile(const ScreenData &data, const OperationLists &lists);

}  // namespace vatcomm
