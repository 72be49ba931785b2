// The registers' company year (2013) with a chart of customers and suppliers and the communication's seven
// lists, for the tests of the entry dialogs and panels.
#pragma once

#include "vatcomm/forms/register.h"
#include "vatcomm/operationlist.h"

#include "registers_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>

namespace testsupport {

class VatCommFormsTest : public RegistersFixture {
protected:
    void SetUp() override {
        RegistersFixture::SetUp();
        auto &s = core::State();
        s.YearDateMask = "__/__/" + s.AccountingYear;
        s.ParamRec.AutoComplete = 1;
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        vatcomm::RegisterVatCommForms();
        Party("00101", "ROSSI MARIO", "11111111111");
        Party("00102", "ROSSINI SRL", "22222222222");
        Party("00103", "VERDI ANNA", "", "VRDNNA70A41H501X");
        Party("00104", "NERI & FIGLI", "");
        Party("00105", "ALFA STESSA", "01234567897");
        Party("00201", "FORNITORE UNO", "33333333333", "", "f");
        for (vatcomm::Quadro q : vatcomm::kQuadri) lists[q].SetUpListColumns();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        RegistersFixture::TearDown();
    }

    vatcomm::OperationLists lists;
};

}  // namespace testsupport
