// The program's settings: the program parameters (ParamRec, key "1" of param) with the network setting
// of the program folder's file rr, the accounting counters of the company year, and the numbered
// register sheets.
#pragma once

#include "core/archives.h"
#include "core/records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace company {

// ---- Parameters

// Reads the parameter record into ParamRec (check 1316); param is open only for the read.
void LoadParameters();

// The save of the parameters window: `edited` is `loaded` (the record as the window read it when it
// opened) with what the window shows set into it. Under param's write lock the record is read afresh
// (check 1316) and copied, its spare fields cleared, and only the fields in which `edited` differs from
// `loaded` are laid over it: what the window does not show (the reminder letter's texts) and what its
// user did not change keep what another workstation may have stored since the window opened. The
// printer font, its size and the lines per page take their defaults when left empty ("Courier New", 10,
// 65); the record is written in one posting (check 1311) and read back into ParamRec (1312). Fields that
// belong together (the printed page, the background, the images, the mail program) are laid together: a
// field of one changed by the user and meanwhile by another workstation to other than the window holds
// refuses the save in words naming what changed ("I parametri di gestione sono stati modificati nel
// frattempo da un'altra postazione (margine alto): non è stato registrato nulla"), nothing written.
// False when so refused; a failure of the archive is reported and answers true, as the window goes on.
// The words name who changed it since the window read `loaded` at `readAt` (core::LandingMark); a
// refusal leaves the record as it stands in `*standing`, for the window to take it up.
bool SaveParameters(const core::ParamRecord &loaded, const core::ParamRecord &edited,
                    std::optional<core::ReadMark> readAt = std::nullopt, core::ParamRecord *standing = nullptr);

// The checks before a save: the network setting needs the data folder on the server, the Thunderbird
// mail client the path of its program. False, with a beep and the message, when one is missing.
bool ParametersComplete(bool network, const std::string &networkFolder, bool thunderbird,
                        const std::string &mailProgram);

// The image setting of the invoices (ImageMode): 1 purchase invoices plus 2 sales invoices, plus 10 when
// the user is asked first; the question counts only with at least one kind of invoice.
struct ImageSetting {
    bool purchase = false;
    bool sales = false;
    bool confirm = false;
};
int ImageModeOf(const ImageSetting &setting);
// The setting a stored ImageMode names: one of 1, 2, 3, 11, 12 and 13; nullopt for any other value.
std::optional<ImageSetting> ImageSettingOf(double mode);

// The data folder on the server that rr names; "" for a single workstation (no file, an empty line or
// "mono").
std::string NetworkDataFolder();

// Rewrites rr: "mono" for a single workstation, else the data folder on the server, quoted (so that a
// comma or a leading blank of its name is kept) and ending with '/'. False, with a beep and the message,
// when the file could not be written or does not read back as written.
bool WriteNetworkSetting(bool network, const std::string &folder);

// ---- Counters of the company year

// The last protocol number of the purchase VAT register (counter "prot1", check 1377); nullopt when the
// counter cannot be read.
std::optional<std::int32_t> LastProtocolNumber();

// The month up to which a VAT register is printed, as its marker counter names it ("regia1" for the
// purchases, "regiv1" for the sales; its text read as a number from 1 to 12): the month's name; "" when
// the text names no month or the counter cannot be read (reported at `position`).
std::string PrintedUpToMonth(const std::string &counter, int position);

// Corrects the last protocol number from `shown` (as the window showed it) to `value`. Under the
// counter's lock, so that a purchase registration of another workstation that is taking the next number
// does not interleave its read and write with this correction; the counter is read as it stands then
// (check 1335), and only a value the user changed is laid over it, its text kept (check 1336): a number
// left as shown keeps what another workstation's registration took meanwhile.
void CorrectLastProtocolNumber(std::int32_t shown, std::int32_t value);

// ---- Numbered register sheets

struct NumberedSheets {
    QString lines[4];  // the four heading lines; the number follows the first
    long first = 0;    // the first and last numbers; an empty field counts as 0
    long last = 0;
    long column = 0;        // the column the number is printed at, after the first line
    long skip = 0;          // blank lines before the first line of each sheet
    bool withYear = false;  // "2017/number" rather than "number"
};

// The checks of the fields: the numbers must be given, the last not below the first, and the column
// beyond the first line's trimmed length. False, with a beep and the message, at the first that fails.
bool CheckNumberedSheets(const NumberedSheets &sheets);

// The pages to print, one per number from the first to the last.
std::vector<QStringList> NumberedSheetPages(const NumberedSheets &sheets);

}  // namespace company
