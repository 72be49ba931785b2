// VALL2, "Ricostruzione indici archivi": the indexes of the archives rebuilt, one line per archive.
#pragma once

#include "shell/forms.h"

class QListWidget;

namespace maintenance {

class VALL2 : public shell::Form {
    Q_OBJECT
public:
    VALL2();
    void rebuildIndexes();

private:
    QListWidget *List1;   // one line per archive rebuilt
};

}  // namespace maintenance
