// The report rows: each window adds its own, from the image and the current language.
#include "reportrows.h"

#include "app/core/globals.h"
#include "editors/chinfo.h"
#include "editors/functionsettings.h"
#include "editors/radioinfo.h"

namespace {

template <class TWindow> TWindow* OpenWindow(const std::function<TWindow*()>& provider) {
    return provider ? provider() : nullptr;
}

} // namespace

void CollectReportRows(TfMaindb& db, const TReportSources& sources) {
    db.myAdo.clear();
    db.myMain.clear();
    WithReportWindow(OpenWindow(sources.InfoWindow), [&db](TfInfoMsg& w) { w.AddReportInfo(db.myMain); });
    WithReportWindow(OpenWindow(sources.FunctionWindow), [&db](TfBFunSet& w) { w.AddReportRows(db.myAdo); });
    WithReportWindow(OpenWindow(sources.ChannelTable), [&db](TfChInfo& w) { w.AddReportRows(db.myAdo); });
}
