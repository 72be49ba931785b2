// The change window of customers and suppliers.
#pragma once

#include "core/archives.h"
#include "parties/forms/fields.h"
#include "shell/fieldwatch.h"

#include <string>

class QLineEdit;

namespace parties {

// VARCLI and varforn: a customer or supplier chosen in the party field is loaded and rewritten.
class ChangeWindow : public PartyEntryForm {
    Q_OBJECT
public:
    ChangeWindow(const QString &name, PartyKind kind);

    const std::string &loadedCode() const { return loadedCode_; }

    // Leaving the party field, and the choice of the F5 list: loads the party it names, unless it names
    // the party loaded already, whose fields keep what was typed in them.
    void loadPartyForChange();
    // "&Registra".
    void updateParty();

private:
    QLineEdit *text17_;       // the party to change ("Cliente" or "Fornitore")
    std::string loadedCode_;  // the party loaded, "" when none
    core::AccountRecord loaded_;  // the party as stored when it was loaded: the save writes what changed of it
    core::ReadMark readAt_ = 0;   // what this run had landed then
    shell::LoadedValue party_{nullptr};   // the name of the party loaded
};

}  // namespace parties
