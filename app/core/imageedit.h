// The one way the editing windows change the radio image.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "model/image.h"

// Bytes an edit changed: the first changed offset and the bytes before and after, up to the last
// changed offset.
struct TImageEdit {
    int Offset = 0;
    QByteArray Before;
    QByteArray After;
};

// Told of every edit that changed bytes (the place where undo, multi-channel edits and the like
// hook in).
class TEditListener {
public:
    virtual ~TEditListener() = default;
    virtual void ImageEdited(const TImageEdit& edit) = 0;
};

void AddEditListener(TEditListener* listener);
void RemoveEditListener(TEditListener* listener);

// Which main-window refresh follows an edit (the RefreshViews kinds); NoRefresh for none.
constexpr int NoRefresh = -1;

// Runs `change` on ALL.RadioImage. When `change` returns false (input refused) the image is put
// back as it was and nothing else happens. Otherwise: Modified is set when `setModified`, the
// listeners hear of any changed bytes, and MainServices().RefreshViews(refreshKind) follows
// unless it is NoRefresh. Returns what `change` returned.
bool EditImage(const std::function<bool(TRadioImage& image)>& change, bool setModified, int refreshKind);

// StoreChannelField through EditImage.
bool EditChannelField(int channel, int kind, const QString& text, bool setModified, int refreshKind);
