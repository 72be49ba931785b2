#include "platform/seams.h"

#include <algorithm>

namespace platform {

namespace {

// Never destroyed: pieces made at namespace scope leave it as the program ends, in any order.
std::vector<ProgramWide *> &Pieces() {
    static auto *pieces = new std::vector<ProgramWide *>;
    return *pieces;
}

}  // namespace

ProgramWide::ProgramWide(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {
    Pieces().push_back(this);
}

ProgramWide::~ProgramWide() {
    auto &pieces = Pieces();
    pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
}

const std::vector<ProgramWide *> &ProgramWidePieces() { return Pieces(); }

void RememberProgramWide() {
    for (ProgramWide *piece : Pieces()) piece->Remember();
}

}  // namespace platform
