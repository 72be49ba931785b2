// APANNO, "Apertura archivi nuovo anno": the next accounting year of the current company.
#pragma once

#include "shell/forms.h"

namespace company {

class APANNO : public shell::Form {
    Q_OBJECT
public:
    APANNO();
    void openNewYear();
};

}  // namespace company
