#include "core/writeback.h"

#include "core/posting.h"

namespace core {

bool SaveParamChanges(const ParamRecord &loaded, const ParamRecord &edited, const ParamSavePositions &at,
                      const std::function<void(ParamRecord &)> &finish, const std::string &savedWords) {
    auto &s = State();
    // Read and written back under the archive's write lock: what another workstation stores meanwhile
    // lands wholly before, and stays where this window changed nothing.
    Posting posting(kWaitLeftText, {"param"});
    OpenParamArchive();
    ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    CheckArchiveStatus(kOpRead, "param", at.read);
    const bool found = s.ArchiveStatus == 0;
    const bool read = found || s.ArchiveStatus == isam::kNotFound;
    // Set whole: nothing of what the run wrote before stays in the write buffer.
    s.ParamRecW = ParamRecord{};
    CopyParamRecord(found ? s.ParamRec : loaded, s.ParamRecW);
    LayChanges(loaded, edited, s.ParamRecW);
    if (finish) finish(s.ParamRecW);
    if (read) {
        ArchivePut(s.hParam, "1", s.ParamRecW, isam::kPutWrite);
        CheckArchiveStatus(kOpWrite, "param", at.write);
    }
    bool stored = false;
    if (read && s.ArchiveStatus == 0) stored = posting.Commit("param", at.write, SavedWork(savedWords));
    else posting.Abandon();
    ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    CheckArchiveStatus(kOpRead, "param", at.readBack);
    CloseParamArchive();
    return stored;
}

}  // namespace core
