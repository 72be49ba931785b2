/*
 * Gives the shell one factory for each master data window, so that a window is built by its name;
 * each factory returns a newly allocated form.
 */
#include "masterdata/forms.h"
#include "masterdata/masterdata.h"
#include "masterdata/tableforms.h"

namespace masterdata {

void RegisterMasterdataForms() {
    shell::RegisterForm("RPC", [] { return new RPC; });
    shell::RegisterForm("VARPC", [] { return new VARPC; });
    shell::RegisterForm("anpc", [] { return new anpc; });
    // The confirmation shows the description typed in the deletion window that opened it.
    shell::RegisterForm("anpc1", [] {
        // The cast gives null when what the shell returns under that name is no anpc, and the
        // confirmation then gets an empty description instead of failing.
        const auto *deletion = qobject_cast<anpc *>(shell::OpenForm("anpc"));
        return new anpc1(deletion ? deletion->description() : QString());
    });
    shell::RegisterForm("vispc", [] { return new vispc; });
    shell::RegisterForm("LISTAPC", [] { return new LISTAPC; });
    shell::RegisterForm("STPC", [] { return new STPC; });
    shell::RegisterForm("rtiva", [] { return new rtiva; });
    shell::RegisterForm("vistiva", [] { return new vistiva; });
    shell::RegisterForm("REGPAG", [] { return new REGPAG; });
}

}  // namespace masterdata
