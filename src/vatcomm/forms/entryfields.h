// What the communication's entry dialogs and entry panels share in their fields: the whole-euro amount
// field, the rental choice and the refusal of an entry.
#pragma once

class QComboBox;

namespace shell {
class NumberBox;
}

namespace vatcomm {

// Makes `box` an amount of whole euros: no decimals, 0 to 999,999,999, right-aligned.
void MakeWholeEuroAmount(shell::NumberBox *box);

// Fills `combo` with the rental types, the empty entry first and chosen.
void FillRentalChoice(QComboBox *combo);

// Refuses an entry with `text` (exclamation, the program's title).
void Refuse(const char *text);

}  // namespace vatcomm
