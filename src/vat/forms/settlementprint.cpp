#include "vat/forms/settlementprint.h"

#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"

namespace vat {

void PrintVatSettlement(const SettlementSettings &settings) {
    if (settings.ventilation && !(settings.receiptsAmount > 0)) {
        RunVatSettlement(settings);   // shows the refusal; nothing else happens
        return;
    }
    {
        shell::Hourglass busy;
        const auto lines = RunVatSettlement(settings);
        if (!lines) return;
        platform::PrintControl &vs = shell::BeginReport(settings.preview);
        for (const std::string &line : *lines) vs.PrintLine(line);
    }
    shell::EndReport();
}

}  // namespace vat
