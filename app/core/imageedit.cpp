// The edit path of the image: apply, compare, mark modified, tell listeners and views.
#include "imageedit.h"

#include "globals.h"
#include "services.h"

#include "model/channel.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<TEditListener*> Listeners;
}

void AddEditListener(TEditListener* listener) {
    Listeners.push_back(listener);
}

void RemoveEditListener(TEditListener* listener) {
    std::erase(Listeners, listener);
}

bool EditImage(const std::function<bool(TRadioImage&)>& change, bool setModified, int refreshKind) {
    const TRadioImage before = ALL.RadioImage;
    if (!change(ALL.RadioImage)) {
        ALL.RadioImage = before;
        return false;
    }
    if (setModified) {
        ALL.Modified = true;
    }
    const auto first = std::mismatch(before.begin(), before.end(), ALL.RadioImage.begin());
    if (first.first != before.end()) {
        const auto last = std::mismatch(before.rbegin(), before.rend(), ALL.RadioImage.rbegin());
        TImageEdit edit;
        edit.Offset = int(first.first - before.begin());
        const int end = ImageSize - int(last.first - before.rbegin());
        edit.Before =
            QByteArray(reinterpret_cast<const char*>(before.data()) + edit.Offset, end - edit.Offset);
        edit.After =
            QByteArray(reinterpret_cast<const char*>(ALL.RadioImage.data()) + edit.Offset, end - edit.Offset);
        for (TEditListener* l : std::vector<TEditListener*>(Listeners)) {
            l->ImageEdited(edit);
        }
    }
    if (refreshKind != NoRefresh) {
        MainServices().RefreshViews(refreshKind);
    }
    return true;
}

bool EditChannelField(int channel, int kind, const QString& text, bool setModified, int refreshKind) {
    return EditImage([&](TRadioImage& image) { return StoreChannelField(image, channel, kind, text); },
                     setModified, refreshKind);
}
