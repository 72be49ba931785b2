// The mark of a registration under revision.
//
// A revision window leaves its registration in the books until its "&Registra", "&Elimina" or close lands
// (one posting that replaces or removes it), so every reading, check and deletion of every workstation
// counts it as it stands. What must not happen meanwhile is a second revision of it, or a payment or
// change of one of its dues, which the window's posting would then undo: the window holds a mark from its
// load to its close, and those roads ask for it.
//
// The mark is a record lock of the year's counters archive pr under a key of its own ("~r" and the
// registration number; "~d" and a digest of the document's side, party, number and date for its dues),
// so that the system drops it when the process ends, whatever the end; within one process a list of the
// marks held tells one window from another. A mark is taken under the posting lock (within a posting that
// writes nothing), and the roads it keeps out ask for it within their postings, so that the load of a
// revision and a payment never cross.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Where a mark stands: nowhere, at another window of this workstation, or at another workstation.
enum class MarkedAt { Nowhere, ThisWorkstation, AnotherWorkstation };

// The words of a place where a mark stands: "in un'altra finestra", "in un'altra postazione".
std::string MarkedAtWords(MarkedAt at);

// The identity of a document by which its dues are marked: the side ('c' customers, 'f' suppliers), the
// party, the document number as the due stores it and the document date (yyyymmdd).
std::string DueDocumentIdentity(bool customers, const std::string &party, const std::string &number,
                                const std::string &dateKey);

class RevisionMark {
public:
    RevisionMark() = default;
    RevisionMark(RevisionMark &&other) noexcept;
    RevisionMark &operator=(RevisionMark &&other) noexcept;
    RevisionMark(const RevisionMark &) = delete;
    RevisionMark &operator=(const RevisionMark &) = delete;
    ~RevisionMark() { Release(); }

    // Marks the registration `registrationNumber` and the documents of its dues (`documents`, identities)
    // of the company year in use. Where a mark of them stands already, nothing is marked and that place is
    // answered (`ofDocument`, when given, tells whether the mark found was a document's rather than the
    // registration's); Nowhere once marked. A counters archive that cannot be opened marks nothing and
    // answers Nowhere: the revision's posting meets that archive again and reports it.
    MarkedAt Take(const std::string &registrationNumber, const std::vector<std::string> &documents,
                  bool *ofDocument = nullptr);
    void Release();
    bool Held() const { return handle_ != 0; }

private:
    std::int32_t handle_ = 0;          // pr of the year, opened for the marks' locks
    std::string path_;                 // its path
    std::vector<std::string> keys_;    // the lock keys held
};

// Where the registration `registrationNumber`, or the document of a due (its identity), of the company
// year in use is under revision.
MarkedAt RegistrationInRevision(const std::string &registrationNumber);
MarkedAt DocumentInRevision(const std::string &identity);
// Where the document of a due of the year in use (its side, party, number and date) is under revision: in
// the year in use, or, for a copy carried from an earlier year (`residualOf`, the due's ResidualOf, names the
// due it came from), in the earlier years from the year of the document's date on, where its revision
// window holds the mark.
MarkedAt DueDocumentInRevision(bool customers, const std::string &party, const std::string &number,
                               const std::string &dateKey, const std::string &residualOf);

}  // namespace core
