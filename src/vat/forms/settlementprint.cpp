#include "vat/forms/settlementprint.h"

#include "core/operation.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vat {

namespace {

using Run = std::function<std::optional<std::vector<std::string>>()>;

// Prints the lines of `run` under the hourglass. A run refused at once (no receipts amount to
// ventilate) only shows its message; a run whose reads were left prints nothing.
void PrintRun(bool preview, bool refusedAtOnce, const Run &run) {
    core::Operation op(core::kPrintLeftText);
    if (refusedAtOnce) {
        run();
        return;
    }
    {
        shell::Hourglass busy;
        const auto lines = run();
        if (!lines || op.Left()) return;
        platform::PrintControl &vs = shell::BeginReport(preview);
        for (const std::string &line : *lines) vs.PrintLine(line);
    }
    shell::EndReport();
}

}  // namespace

void PrintVatSettlement(const SettlementSettings &settings) {
    PrintRun(settings.preview, settings.ventilation && !(settings.receiptsAmount > 0),
             [&] { return RunVatSettlement(settings); });
}

void PrintAnnualVatSettlement(const AnnualSettlementSettings &settings) {
    PrintRun(settings.preview, settings.ventilation && !(settings.receiptsAmount > 0),
             [&] { return RunAnnualVatSettlement(settings); });
}

}  // namespace vat
